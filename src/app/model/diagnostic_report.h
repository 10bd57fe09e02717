#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The checklist block a report opens with, chosen by the payload's `report_template`.
enum class ReportTemplate { RouterRecovery, Esp32NetTest, General };

// The template an id names, compared trimmed and in lower case; unknown and empty ids give
// the general one.
ReportTemplate report_template_for_id(const QString& template_id);

QStringList report_template_block(const QString& template_id, const Json& payload);

// The plain-text report: fourteen sections, lines joined by "\n", ending in one "\n".
QString diag_payload_to_text(const Json& payload);
// One line of HTML5 wrapping the text report in a `pre` element.
QString diag_payload_to_html(const Json& payload);

// & < > " and ' as character references.
QString html_escape(const QString& text);

} // namespace korvane
