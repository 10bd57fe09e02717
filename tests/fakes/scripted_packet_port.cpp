/*
 * Simulates a packet port in memory, with traffic scripted by the test. open() applies the
 * scripted errors, records the adapter and filter, and gives the background frames to a new
 * channel. The channel records what is sent, asks the answer callback for replies, and delivers
 * frames in receive() once their delay has passed. The functions at the end build DHCP and ARP
 * frames. The port's mutex guards its script and records, while a channel's own queue has no lock.
 * A channel refers to its port, which must outlive it.
 */
#include "fakes/scripted_packet_port.h"

#include "base/error.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>
#include <algorithm>

namespace korvane {

class ScriptedPacketChannel final : public PacketChannel {
public:
    ScriptedPacketChannel(ScriptedPacketPort& owner, const MacBytes& own,
                          const std::vector<ScriptedPacketPort::Arrival>& background)
        : port(owner)
        , own_mac(own) {
        // queue() adds each delay to the clock's reading, so the clock has to run first.
        // Background delays count from the opening of the channel.
        clock.start();
        for (const ScriptedPacketPort::Arrival& arrival : background) {
            queue(arrival);
        }
    }

    void send(const QByteArray& frame) override {
        port.record_send(frame);
        ScriptedPacketPort::Answer answer;
        {
            // The callback is copied under the lock but called without it. The mutex is not
            // recursive, so a callback that used a method of the port, such as sent(), would
            // otherwise deadlock.
            const QMutexLocker lock(&port.mutex);
            answer = port.answer;
        }
        if (answer) {
            for (const ScriptedPacketPort::Arrival& arrival : answer(frame)) {
                queue(arrival);
            }
        }
    }

    void receive(QDeadlineTimer deadline,
                 const std::function<bool(QByteArrayView)>& frame) override {
        while (true) {
            // Takes the first due entry in queue order, not the one with the earliest time. If a
            // frame due at 20 ms was queued before one due at 5 ms and the look happens at 30 ms,
            // the 20 ms frame comes first.
            const auto due = std::find_if(pending.begin(), pending.end(), [this](const Due& d) {
                return d.at_ms <= clock.elapsed();
            });
            if (due != pending.end()) {
                // Copied first, because erase() invalidates `due`.
                const QByteArray bytes = due->frame;
                pending.erase(due);
                // Bytes 6 to 11 of an Ethernet frame are the source address. Frames from the
                // channel's own address are dropped without a callback, and the length check keeps
                // the comparison inside short frames.
                const bool own = bytes.size() >= 12 &&
                                 std::equal(own_mac.begin(), own_mac.end(),
                                            reinterpret_cast<const quint8*>(bytes.data()) + 6);
                // When the callback returns false, the remaining frames stay pending for the next
                // receive().
                if (!own && !frame(bytes)) {
                    return;
                }
                continue;
            }
            // Checked only when nothing is due, so frames already due are still delivered after
            // the deadline.
            if (deadline.hasExpired()) {
                return;
            }
            QThread::msleep(1);
        }
    }

private:
    struct Due {
        qint64 at_ms;
        QByteArray frame;
    };
    void queue(const ScriptedPacketPort::Arrival& arrival) {
        pending.push_back({clock.elapsed() + arrival.delay_ms, arrival.frame});
    }

    ScriptedPacketPort& port;
    MacBytes own_mac;
    QElapsedTimer clock;
    std::vector<Due> pending;
};

QString ScriptedPacketPort::unavailable_reason() const {
    const QMutexLocker lock(&mutex);
    return reason;
}

std::unique_ptr<PacketChannel> ScriptedPacketPort::open(const PacketAdapter& adapter,
                                                        const QString& filter) {
    std::vector<Arrival> frames;
    {
        const QMutexLocker lock(&mutex);
        // Both errors are thrown before anything is recorded, so opened() lists successful opens
        // only.
        if (!reason.isEmpty()) {
            throw Error(reason);
        }
        if (!open_error.isEmpty()) {
            throw Error(open_error);
        }
        opened_adapters.push_back(adapter);
        filter_text = filter;
        // The channel works on this copy; a later set_background() reaches only channels opened
        // after it.
        frames = background;
    }
    return std::make_unique<ScriptedPacketChannel>(*this, adapter.mac, frames);
}

void ScriptedPacketPort::set_unavailable(const QString& text) {
    const QMutexLocker lock(&mutex);
    reason = text;
}

// Channels read the callback on each send, so a change also applies to those already open.
void ScriptedPacketPort::set_answer(Answer value) {
    const QMutexLocker lock(&mutex);
    answer = std::move(value);
}

void ScriptedPacketPort::set_background(std::vector<Arrival> frames) {
    const QMutexLocker lock(&mutex);
    background = std::move(frames);
}

void ScriptedPacketPort::set_open_error(const QString& error) {
    const QMutexLocker lock(&mutex);
    open_error = error;
}

std::vector<QByteArray> ScriptedPacketPort::sent() const {
    const QMutexLocker lock(&mutex);
    return sent_frames;
}

std::vector<PacketAdapter> ScriptedPacketPort::opened() const {
    const QMutexLocker lock(&mutex);
    return opened_adapters;
}

QString ScriptedPacketPort::last_filter() const {
    const QMutexLocker lock(&mutex);
    return filter_text;
}

void ScriptedPacketPort::record_send(const QByteArray& frame) {
    const QMutexLocker lock(&mutex);
    sent_frames.push_back(frame);
}

// A `discover` that cannot be parsed still yields an offer, with transaction id 0 and a default
// client address.
QByteArray offer_to(const QByteArray& discover, const MacBytes& server_mac, quint32 server,
                    quint32 offered) {
    const std::optional<DhcpFrame> request = parse_dhcp_frame(discover);
    DhcpMessage offer;
    offer.op = 2;
    offer.xid = request ? request->message.xid : 0;
    offer.yiaddr = offered;
    offer.chaddr = request ? request->source_mac : MacBytes{};
    offer.options[DHCP_OPTION_MESSAGE_TYPE] = QByteArray(1, char(DhcpMessageType::Offer));
    offer.options[DHCP_OPTION_SERVER_ID] =
        QByteArray::fromHex(QByteArray::number(server, 16).rightJustified(8, '0'));
    const QByteArray udp =
        build_ipv4_udp({server, 0xffffffff, DHCP_SERVER_PORT, DHCP_CLIENT_PORT, build_dhcp(offer)});
    return build_ethernet({BROADCAST_MAC, server_mac, ETHERTYPE_IPV4, udp});
}

QByteArray arp_reply_to(const QByteArray& probe, const MacBytes& mac, quint32 address) {
    const std::optional<EthernetFrame> frame = parse_ethernet(probe);
    // If the probe cannot be parsed, the reply goes to the broadcast address instead of the asker.
    const MacBytes asker = frame ? frame->source : BROADCAST_MAC;
    const ArpPacket reply{ArpPacket::Reply, mac, address, asker, 0};
    return build_ethernet({asker, mac, ETHERTYPE_ARP, build_arp(reply)});
}

QByteArray request_naming(const MacBytes& client, quint32 server, quint32 requested) {
    const auto address = [](quint32 value) {
        return QByteArray::fromHex(QByteArray::number(value, 16).rightJustified(8, '0'));
    };
    DhcpMessage request;
    // A fixed transaction id, not one taken from an offer.
    request.xid = 99;
    request.chaddr = client;
    request.options[DHCP_OPTION_MESSAGE_TYPE] = QByteArray(1, char(DhcpMessageType::Request));
    request.options[DHCP_OPTION_SERVER_ID] = address(server);
    request.options[DHCP_OPTION_REQUESTED_ADDRESS] = address(requested);
    // The source address is 0 because the client has no address of its own yet.
    const QByteArray udp =
        build_ipv4_udp({0, 0xffffffff, DHCP_CLIENT_PORT, DHCP_SERVER_PORT, build_dhcp(request)});
    return build_ethernet({BROADCAST_MAC, client, ETHERTYPE_IPV4, udp});
}

} // namespace korvane
