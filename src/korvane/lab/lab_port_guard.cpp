#include "lab/lab_port_guard.h"

#include "base/error.h"

#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

namespace korvane {

quint32 random_xid() {
    return QRandomGenerator::global()->generate();
}

LabPortGuard::LabPortGuard(std::shared_ptr<PacketPort> packet_port, GuardTiming timing,
                           QObject* parent)
    : QObject(parent)
    , port(std::move(packet_port))
    , guard_timing(timing) {
    // A check before serving and a round while serving may overlap; nothing else runs here.
    pool.setMaxThreadCount(2);
    serving_timer.setInterval(guard_timing.serving_interval_ms);
    connect(&serving_timer, &QTimer::timeout, this, &LabPortGuard::serving_round);
}

LabPortGuard::~LabPortGuard() {
    stop_round->store(true);
    closing->store(true);
    pool.waitForDone();
}

QString LabPortGuard::unavailable_reason() const {
    return port ? port->unavailable_reason() : QStringLiteral("nincs csomagport");
}

// Runs `work` (which returns GuardFindings and may throw) on the guard's pool; `done` gets the
// outcome here on the GUI thread.
template <typename Work, typename Done> void LabPortGuard::on_worker(Work work, Done done) {
    auto* watcher = new QFutureWatcher<GuardOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&pool, [work = std::move(work)]() -> GuardOutcome {
        try {
            return {work(), QString()};
        } catch (const std::exception& error) {
            return {std::nullopt, error_text(error)};
        }
    }));
}

std::optional<GuardFindings> LabPortGuard::fresh_verdict(const QString& alias, quint32 host,
                                                         bool dhcp) const {
    const auto found = verdicts.find(alias);
    if (found == verdicts.end()) {
        return std::nullopt;
    }
    const Verdict& verdict = found->second;
    if (verdict.host != host || (dhcp && !verdict.findings.dhcp_checked) ||
        verdict.age.elapsed() > guard_timing.verdict_max_age_ms) {
        return std::nullopt;
    }
    return verdict.findings;
}

void LabPortGuard::check(const IsolationCheckRequest& request,
                         std::function<void(const GuardOutcome&)> done) {
    const QString alias = request.adapter.alias;
    const quint32 host = request.host.value_or(0);
    // A check of the same adapter and host joins one in flight that covers it.
    for (bool dhcp : {true, false}) {
        const auto running = in_flight.find({alias, host, dhcp});
        if (running != in_flight.end() && (dhcp || !request.dhcp)) {
            running->second.push_back(std::move(done));
            return;
        }
    }
    const CheckKey key{alias, host, request.dhcp};
    in_flight[key].push_back(std::move(done));
    std::shared_ptr<PacketPort> shared = port;
    on_worker(
        [shared, request, stop = closing] { return run_isolation_check(*shared, request, *stop); },
        [this, key](const GuardOutcome& outcome) {
            const auto running = in_flight.find(key);
            const Waiting waiting = std::move(running->second);
            in_flight.erase(running);
            if (outcome.findings) {
                Verdict& verdict = verdicts[std::get<0>(key)];
                verdict = {std::get<1>(key), *outcome.findings, {}};
                verdict.age.start();
            }
            for (const auto& then : waiting) {
                if (then) {
                    then(outcome);
                }
            }
        });
}

void LabPortGuard::forget(const QString& alias) {
    verdicts.erase(alias);
}

void LabPortGuard::start_serving(const PacketAdapter& adapter, const OwnPort& own) {
    stop_serving();
    serving_adapter = adapter;
    serving_own = own;
    ++serving_lab;
    reported_servers.clear();
    stop_round = std::make_shared<std::atomic_bool>(false);
    serving_timer.start();
    serving_round();
}

void LabPortGuard::stop_serving() {
    serving_timer.stop();
    serving_adapter.reset();
    stop_round->store(true);
    round_running = false;
}

void LabPortGuard::serving_round() {
    if (!serving_adapter || round_running) {
        return;
    }
    round_running = true;
    std::shared_ptr<PacketPort> shared = port;
    // The round listens until shortly before the next one is due.
    const int window = std::max(
        100, std::min(guard_timing.offer_window_ms, guard_timing.serving_interval_ms - 100));
    on_worker(
        [shared, adapter = *serving_adapter, own = serving_own, window, stop = stop_round] {
            return run_serving_check(*shared, adapter, own, random_xid(), window, *stop);
        },
        [this, lab = serving_lab](const GuardOutcome& outcome) { serving_finished(lab, outcome); });
}

void LabPortGuard::serving_finished(quint64 lab, const GuardOutcome& outcome) {
    if (lab != serving_lab || !serving_adapter) {
        return;
    }
    round_running = false;
    if (!outcome.findings) {
        Q_EMIT serving_failed(outcome.error);
        return;
    }
    for (const OtherDhcpServer& server : outcome.findings->servers) {
        if (reported_servers.insert(server.address).second) {
            Q_EMIT other_server_heard(server);
        }
    }
}

} // namespace korvane
