#include "model/ping_summary.h"

#include <QRegularExpression>
#include <QStringList>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

std::optional<double> average_of_line(const QString& line) {
    static const QRegularExpression rtt(
        uR"(^(?:rtt|round-trip) min/avg/max(?:/\w+)? = [0-9.]+/([0-9.]+)/)"_s);
    const QRegularExpressionMatch match = rtt.match(line);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double average = match.captured(1).toDouble(&ok);
    return ok ? std::optional(average) : std::nullopt;
}

// Sub-millisecond answers are the usual case on a lab cable; one decimal would show them all
// as 0.0.
QString milliseconds_text(double ms) {
    return QString::number(ms, 'f', ms < 0.1 ? 3 : 1);
}

} // namespace

std::optional<PingSummary> parse_ping_summary(const QString& output) {
    static const QRegularExpression counts(
        uR"(^(\d+) packets transmitted, (\d+) (?:packets )?received\b)"_s);
    std::optional<PingSummary> summary;
    for (const QString& raw : output.split(u'\n')) {
        const QString line = raw.trimmed();
        if (const QRegularExpressionMatch match = counts.match(line); match.hasMatch()) {
            bool transmitted_ok = false;
            bool received_ok = false;
            const int transmitted = match.captured(1).toInt(&transmitted_ok);
            const int received = match.captured(2).toInt(&received_ok);
            if (!transmitted_ok || !received_ok) {
                return std::nullopt;
            }
            summary = PingSummary{transmitted, received, std::nullopt};
        } else if (summary && !summary->average_ms) {
            summary->average_ms = average_of_line(line);
        }
    }
    return summary;
}

QString ping_outcome_line(const QString& ip, int exit_code, const QString& output) {
    const std::optional<PingSummary> summary = parse_ping_summary(output);
    if (!summary) {
        return u"Ping %1: nincs összesítés (kilépési kód: %2)"_s.arg(ip).arg(exit_code);
    }
    QString line =
        u"Ping %1: %2/%3 válasz"_s.arg(ip).arg(summary->received).arg(summary->transmitted);
    if (summary->received > 0 && summary->average_ms) {
        line += u", átlag %1 ms"_s.arg(milliseconds_text(*summary->average_ms));
    }
    return line;
}

QString ping_failure_line(const QString& ip, const QString& error) {
    return u"Ping %1: %2"_s.arg(ip, error);
}

} // namespace korvane
