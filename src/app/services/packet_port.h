#pragma once

#include "model/frames.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <memory>

namespace korvane {

// The lab adapter as the packet port needs it: the alias (the device name on Linux), the
// driver's description and the MAC (how Npcap's devices are matched on Windows).
struct PacketAdapter {
    QString alias;
    QString description;
    MacBytes mac{};
};

// An open capture on one adapter. Blocking calls: run them on a worker, never on the GUI thread.
class PacketChannel {
public:
    virtual ~PacketChannel() = default;
    // Throws Error when the frame could not be sent.
    virtual void send(const QByteArray& frame) = 0;
    // Hands every frame that matches the channel's filter to `frame` until the deadline passes
    // or `frame` returns false. Frames whose source is the adapter's own MAC never arrive here:
    // not every capture can tell sent frames from received ones. Throws Error on a read failure.
    virtual void receive(QDeadlineTimer deadline,
                         const std::function<bool(QByteArrayView frame)>& frame) = 0;
};

// Frames on the lab port below IP. Throws Error from open() when the adapter cannot be opened.
class PacketPort {
public:
    virtual ~PacketPort() = default;
    // Empty when the port can open adapters; otherwise one line saying why not (no Npcap, no
    // CAP_NET_RAW, capture turned off in the settings).
    virtual QString unavailable_reason() const = 0;
    // `filter` is a BPF expression (pcap-filter syntax).
    virtual std::unique_ptr<PacketChannel> open(const PacketAdapter& adapter,
                                                const QString& filter) = 0;
};

// The system's port: libpcap on Linux, an installed Npcap on Windows (only when
// `windows_capture_allowed`, the user's choice in the settings). Never null; a port that cannot
// work says why through unavailable_reason().
std::unique_ptr<PacketPort> make_packet_port(bool windows_capture_allowed);

} // namespace korvane
