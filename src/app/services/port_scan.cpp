#include "services/port_scan.h"

#include "model/ipv4.h"
#include "model/mini_portscan.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <algorithm>

namespace korvane {

PortScan::PortScan(QObject* parent)
    : QObject(parent) {
    deadline_.setSingleShot(true);
    // A coarse timer may fire 5 % early and cut a probe short.
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, &PortScan::finish);
}

bool PortScan::start(const QString& target, const QList<quint16>& ports,
                     std::chrono::milliseconds deadline) {
    if (running_) {
        return false;
    }
    running_ = true;
    target_ = target;
    probes_.clear();
    // Parsed here, before any socket: a host name must never reach a resolver.
    const std::optional<quint32> address = parse_ipv4(target.trimmed());
    if (!address || ports.isEmpty()) {
        deadline_.start(0);
        return true;
    }
    probes_.reserve(static_cast<size_t>(ports.size()));
    for (const quint16 port : ports) {
        auto* socket = new QTcpSocket(this);
        // A configured application proxy would probe the proxy instead of the device.
        socket->setProxy(QNetworkProxy::NoProxy);
        probes_.push_back(Probe{port, socket});
    }
    for (size_t i = 0; i < probes_.size(); ++i) {
        QTcpSocket* socket = probes_[i].socket;
        connect(socket, &QTcpSocket::connected, this, [this, i] { probe_settled(i, true); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, i] { probe_settled(i, false); });
    }
    deadline_.start(deadline);
    for (const Probe& probe : probes_) {
        probe.socket->connectToHost(QHostAddress(*address), probe.port);
    }
    return true;
}

void PortScan::probe_settled(size_t index, bool open) {
    Probe& probe = probes_[index];
    if (probe.settled) {
        return;
    }
    probe.settled = true;
    probe.open = open;
    const bool all_settled =
        std::all_of(probes_.begin(), probes_.end(), [](const Probe& p) { return p.settled; });
    if (all_settled) {
        // Not from inside the socket's own signal; restarting the one timer also means one finish.
        deadline_.start(0);
    }
}

void PortScan::finish() {
    if (!running_) {
        return;
    }
    deadline_.stop();
    PortScanResult result{target_, {}};
    for (const Probe& probe : probes_) {
        if (probe.open) {
            result.open_ports << probe.port;
        }
        probe.socket->disconnect(this);
        probe.socket->abort();
        probe.socket->deleteLater();
    }
    probes_.clear();
    running_ = false;
    Q_EMIT finished(result);
}

PortScan* mini_portscan(const QString& target, QObject* context,
                        std::function<void(const PortScanResult&)> on_done) {
    auto* scan = new PortScan(context);
    QObject::connect(scan, &PortScan::finished, context,
                     [scan, on_done = std::move(on_done)](const PortScanResult& result) {
                         scan->deleteLater();
                         on_done(result);
                     });
    scan->start(target, mini_portscan_ports(), std::chrono::milliseconds(MINI_PORTSCAN_TIMEOUT_MS));
    return scan;
}

} // namespace korvane
