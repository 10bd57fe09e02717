#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

class QTcpSocket;

namespace korvane {

struct PortScanResult {
    QString target;
    QList<quint16> open_ports; // in probe order
};

// Probes TCP ports of one IPv4 address, all at the same time under one deadline: a completed
// connection counts as open, a refusal, an error or the deadline as closed. Nothing is sent or
// read. A target that is no IPv4 address opens no socket and asks no name server.
class PortScan : public QObject {
    Q_OBJECT

public:
    explicit PortScan(QObject* parent = nullptr);

    // Returns at once; finished() always follows later from the event loop, never inside start().
    // Refused (false) while a scan runs.
    bool start(const QString& target, const QList<quint16>& ports,
               std::chrono::milliseconds deadline);
    bool running() const { return running_; }

Q_SIGNALS:
    // Emitted once per scan. Delete the scan from a slot with deleteLater() only.
    void finished(const korvane::PortScanResult& result);

private:
    void probe_settled(size_t index, bool open);
    void finish();

    struct Probe {
        quint16 port = 0;
        QTcpSocket* socket = nullptr;
        bool settled = false;
        bool open = false;
    };

    QString target_;
    std::vector<Probe> probes_;
    QTimer deadline_;
    bool running_ = false;
};

// The quick list of the device page (22, 23, 53, … in that order) with the 0.25 s deadline.
// `on_done` runs from the event loop in `context`'s thread. The scan is a child of `context` and
// deletes itself after `on_done`; deleting it (or `context`) first cancels it without a call.
PortScan* mini_portscan(const QString& target, QObject* context,
                        std::function<void(const PortScanResult&)> on_done);

} // namespace korvane

Q_DECLARE_METATYPE(korvane::PortScanResult)
