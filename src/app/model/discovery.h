#pragma once

#include "base/json.h"
#include "model/ipv4.h"
#include "model/lab_form.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// One device found in the system's ARP table.
struct DiscoveryRow {
    QString source = QStringLiteral("ARP");
    QString hostname; // the ARP table carries no names
    QString ip;
    QString mac; // AA-BB-CC-DD-EE-FF
    QString vendor;
    QString last_seen; // time of the run that produced the row

    bool operator==(const DiscoveryRow&) const = default;
};

// The record of diagnostic exports: source, hostname, ip, mac, vendor, last_seen.
Json discovery_row_to_json(const DiscoveryRow& row);

inline constexpr int SWEEP_MAX_ADDRESSES = 512;

// The lab subnet (host bits cleared) when the whole lab form validates; absent otherwise.
std::optional<Ipv4Network> discovery_network(const LabFormValues& form);

// The pool addresses from start to end inside the network, ascending, at most 512. Empty without
// a network or when either pool text is no IPv4 address.
QStringList discovery_sweep_range(const std::optional<Ipv4Network>& network,
                                  const QString& pool_start, const QString& pool_end);

// What one discovery run works with, fixed when the run starts: later form edits change nothing.
struct DiscoveryPlan {
    std::optional<Ipv4Network> network;
    QStringList sweep; // empty unless the run sweeps
};
DiscoveryPlan discovery_plan(const LabFormValues& form, bool ping_sweep);

// `arp -a` output (any language, CR LF or LF, several interface sections) → one row per address
// and MAC, sorted by address. Lines whose first field is no IPv4 address drop out, so localized
// headers need no rule; the broadcast MAC, the unresolved 00-00-00-00-00-00 and malformed MACs
// are skipped; with a network, addresses outside it are skipped. Rows carry no vendor or time.
std::vector<DiscoveryRow> parse_windows_arp(const QString& text,
                                            const std::optional<Ipv4Network>& network);

// `ip -j neigh show dev {if}` output → one row per IPv4 neighbour with a MAC, by the same rules
// and order as the ARP rows; neighbours whose resolution failed drop out. Throws Error when the
// text is no JSON.
std::vector<DiscoveryRow> parse_ip_neigh(const QString& text,
                                         const std::optional<Ipv4Network>& network);

// Rows as the discovery table keeps them: tidy MAC, vendor looked up when empty, `now` as the
// time last seen.
std::vector<DiscoveryRow> stamp_discovery_rows(std::vector<DiscoveryRow> rows, const QString& now);

// Arguments after the program for one ping of the sweep (program: ping.exe of the system folder).
QStringList ping_sweep_arguments(const QString& address);
// The same off Windows (program: ping): one echo, numeric, 80 ms for the answer as on Windows
// (iputils takes fractions of a second; a silent address would otherwise hold its slot 1 s).
QStringList linux_ping_sweep_arguments(const QString& address);
inline constexpr int PING_TIMEOUT_S = 2;
inline constexpr int ARP_TIMEOUT_S = 10;
inline constexpr int PING_SWEEP_PARALLEL = 32;

// The bounded-parallel sweep: hands out addresses in range order while fewer than `parallel`
// pings run, and counts the runs that finished (whatever ping answered); a run that failed to
// start or timed out is not counted. The caller starts what next_address() gives and reports
// every end with ping_ended().
class PingSweep {
public:
    explicit PingSweep(QStringList addresses, int parallel = PING_SWEEP_PARALLEL);

    enum class Outcome { Finished, Failed };

    // The next address to ping now; absent when the range is spent or `parallel` pings run.
    std::optional<QString> next_address();
    void ping_ended(Outcome outcome);

    bool done() const { return started_ == addresses_.size() && running_ == 0; }
    int finished_count() const { return finished_; }
    int running() const { return running_; }

private:
    QStringList addresses_;
    int parallel_;
    qsizetype started_ = 0;
    int running_ = 0;
    int finished_ = 0;
};

} // namespace korvane
