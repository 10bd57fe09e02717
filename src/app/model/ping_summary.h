#pragma once

#include <QString>
#include <optional>

namespace korvane {

// The totals ping prints after its echoes.
struct PingSummary {
    int transmitted = 0;
    int received = 0;
    std::optional<double> average_ms; // absent without a round-trip line

    bool operator==(const PingSummary&) const = default;
};

// The totals of iputils' summary ("4 packets transmitted, 4 received, …" and "rtt
// min/avg/max/mdev = …"; busybox's "packets received" and "round-trip" read the same). Absent
// when the output has no such count line: a translated ping, or one that failed before sending.
std::optional<PingSummary> parse_ping_summary(const QString& output);

// The log line of a finished quick ping to `ip`: "Ping {ip}: 4/4 válasz, átlag 0.4 ms",
// "Ping {ip}: 0/4 válasz", or, when the output has no summary, the exit code.
QString ping_outcome_line(const QString& ip, int exit_code, const QString& output);
// A quick ping that did not finish (ping missing, timed out), with the runner's error.
QString ping_failure_line(const QString& ip, const QString& error);

} // namespace korvane
