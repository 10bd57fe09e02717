#pragma once

#include "base/json.h"
#include "model/adapter_list_entry.h"
#include "model/card_state.h"

#include <QString>
#include <optional>

namespace korvane {

// The link state of the selected adapter as the "Link állapot" card shows it.
struct AdapterLinkInfo {
    QString label;
    CardState state = CardState::Neutral;
    QString status_raw;
    QString speed;
    bool problem = true; // false only when the link is up
};

// The link state as the preflight reads it; is_up is absent when it is unknown.
struct AdapterLinkSummary {
    std::optional<bool> is_up;
    QString summary;
    QString status_raw;
    QString speed;
};

// Both classify the adapter's stored list entry (its status and link speed); nullptr means no
// adapter is selected.
AdapterLinkInfo adapter_link_info(const AdapterListEntry* entry);
// The record form: label, state, status_raw, speed, problem, all texts.
Json adapter_link_json(const AdapterLinkInfo& link);
AdapterLinkSummary adapter_link_summary(const AdapterListEntry* entry);

// The question asked before a changing action when the link looks bad, and the status text it
// shows (also used in the log line when the user goes on anyway).
QString link_question_status(const AdapterLinkInfo& link);
QString link_confirmation_question(const QString& alias, const AdapterLinkInfo& link,
                                   const QString& action_label);

} // namespace korvane
