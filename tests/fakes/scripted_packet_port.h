#pragma once

#include "services/packet_port.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <functional>
#include <vector>

namespace korvane {

// A packet port whose wire is a script: every frame sent goes to `answer`, whose frames arrive
// after their delays; `background` frames arrive by themselves once a channel is open. It keeps
// the port's promises (frames from the adapter's own MAC never arrive, receive() returns by its
// deadline) and records what was opened and sent. Safe to use from the guard's worker.
class ScriptedPacketPort : public PacketPort {
public:
    struct Arrival {
        int delay_ms = 0; // after the frame that drew it was sent (or after the open)
        QByteArray frame;
    };
    using Answer = std::function<std::vector<Arrival>(const QByteArray& sent)>;

    QString unavailable_reason() const override;
    std::unique_ptr<PacketChannel> open(const PacketAdapter& adapter,
                                        const QString& filter) override;

    void set_unavailable(const QString& reason);
    void set_answer(Answer answer);
    // Every channel opened from now on hears these.
    void set_background(std::vector<Arrival> frames);
    // open() throws this text; empty: it succeeds.
    void set_open_error(const QString& error);

    std::vector<QByteArray> sent() const;
    std::vector<PacketAdapter> opened() const;
    QString last_filter() const;

private:
    friend class ScriptedPacketChannel;
    void record_send(const QByteArray& frame);

    mutable QMutex mutex;
    QString reason;
    QString open_error;
    Answer answer;
    std::vector<Arrival> background;
    std::vector<QByteArray> sent_frames;
    std::vector<PacketAdapter> opened_adapters;
    QString filter_text;
};

// An answer frame: a DHCPOFFER of `server` (its MAC and address, option 54) to the DISCOVER
// `discover`, offering `offered`.
QByteArray offer_to(const QByteArray& discover, const MacBytes& server_mac, quint32 server,
                    quint32 offered);
// An ARP reply of `mac` for `address` to whoever sent the probe `probe`.
QByteArray arp_reply_to(const QByteArray& probe, const MacBytes& mac, quint32 address);
// A client's SELECTING-state REQUEST for `requested` naming `server`.
QByteArray request_naming(const MacBytes& client, quint32 server, quint32 requested);

} // namespace korvane
