#pragma once

#include "model/isolation_guard.h"
#include "services/isolation_check.h"
#include "services/packet_port.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace korvane {

// What one check gave: its findings, or why there are none.
struct GuardOutcome {
    std::optional<GuardFindings> findings;
    QString error; // set when findings is absent
};

// The isolation guard over the packet port: checks before serving, their verdicts kept per
// adapter, and the look-out while a lab serves. Its frames are read on a worker of its own (a
// check listens for seconds), never on the GUI thread; results arrive on the GUI thread.
class LabPortGuard : public QObject {
    Q_OBJECT

public:
    LabPortGuard(std::shared_ptr<PacketPort> port, GuardTiming timing, QObject* parent = nullptr);
    ~LabPortGuard() override;

    // Empty when the port can be used; otherwise why not.
    QString unavailable_reason() const;
    const GuardTiming& timing() const { return guard_timing; }

    // A verdict for this adapter and host that is young enough and covers the DHCP check when
    // `dhcp` asks for it, with no link drop since.
    std::optional<GuardFindings> fresh_verdict(const QString& alias, quint32 host, bool dhcp) const;
    // Runs the check (or joins the same one in flight) and keeps its verdict; `done` gets the
    // outcome on the GUI thread, unless the guard is gone.
    void check(const IsolationCheckRequest& request, std::function<void(const GuardOutcome&)> done);
    bool checking() const { return !in_flight.empty(); }
    // A link drop makes the adapter's verdict useless.
    void forget(const QString& alias);

    // Every serving_interval_ms a DISCOVER and the frames it and others draw; each new server is
    // announced once per lab with other_server_heard.
    void start_serving(const PacketAdapter& adapter, const OwnPort& own);
    void stop_serving();
    bool serving() const { return serving_adapter.has_value(); }
    // One round now (the link came up during the lab); skipped while one runs.
    void serving_round();

Q_SIGNALS:
    void other_server_heard(const OtherDhcpServer& server);
    void serving_failed(const QString& error);

private:
    struct Verdict {
        quint32 host = 0;
        GuardFindings findings;
        QElapsedTimer age;
    };
    // Checks in flight by adapter, host and whether they include the DHCP check.
    using CheckKey = std::tuple<QString, quint32, bool>;
    using Waiting = std::vector<std::function<void(const GuardOutcome&)>>;
    template <typename Work, typename Done> void on_worker(Work work, Done done);
    void serving_finished(quint64 lab, const GuardOutcome& outcome);

    std::shared_ptr<PacketPort> port;
    GuardTiming guard_timing;
    std::map<QString, Verdict> verdicts;
    std::map<CheckKey, Waiting> in_flight;
    std::optional<PacketAdapter> serving_adapter;
    OwnPort serving_own;
    QTimer serving_timer;
    bool round_running = false;
    quint64 serving_lab = 0; // counts the labs, so a round of an earlier one is dropped
    std::set<quint32> reported_servers;
    std::shared_ptr<std::atomic_bool> stop_round = std::make_shared<std::atomic_bool>(false);
    // Set when the guard goes: a check before serving stops listening.
    std::shared_ptr<std::atomic_bool> closing = std::make_shared<std::atomic_bool>(false);
    QThreadPool pool;
};

// A random transaction id for a DISCOVER.
quint32 random_xid();

} // namespace korvane
