#include "services/isolation_check.h"

namespace korvane {

namespace {

// Listens in short slices until the deadline, so that a stop is heard soon.
void listen(PacketChannel& channel, int window_ms, const std::atomic_bool& stop,
            const std::function<bool(QByteArrayView)>& frame) {
    const QDeadlineTimer deadline(window_ms);
    bool more = true;
    while (more && !deadline.hasExpired() && !stop.load()) {
        channel.receive(QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), 200)),
                        [&](QByteArrayView bytes) {
                            more = frame(bytes) && !stop.load();
                            return more;
                        });
    }
}

} // namespace

GuardFindings run_isolation_check(PacketPort& port, const IsolationCheckRequest& request,
                                  const std::atomic_bool& stop) {
    GuardFindings findings;
    if (!request.dhcp && !request.host) {
        return findings;
    }
    const std::unique_ptr<PacketChannel> channel = port.open(request.adapter, GUARD_FILTER);
    // Both go out first and their answers are read together: the offers take longest.
    if (request.dhcp) {
        channel->send(dhcp_discover_frame(request.adapter.mac, request.xid));
        findings.dhcp_checked = true;
    }
    if (request.host) {
        channel->send(arp_probe_frame(request.adapter.mac, *request.host));
        findings.host_probed = true;
    }
    const std::optional<quint32> xid =
        request.dhcp ? std::optional<quint32>(request.xid) : std::nullopt;
    listen(*channel, request.dhcp ? request.offer_window_ms : request.probe_window_ms, stop,
           [&](QByteArrayView frame) {
               read_guard_frame(frame, request.own, xid, request.host, findings);
               // Without the DHCP check the probe's answer is all there is to wait for.
               return request.dhcp || !findings.host_user;
           });
    return findings;
}

GuardFindings run_serving_check(PacketPort& port, const PacketAdapter& adapter, const OwnPort& own,
                                quint32 xid, int window_ms, const std::atomic_bool& stop) {
    GuardFindings findings;
    const std::unique_ptr<PacketChannel> channel = port.open(adapter, GUARD_FILTER);
    channel->send(dhcp_discover_frame(adapter.mac, xid));
    findings.dhcp_checked = true;
    listen(*channel, window_ms, stop, [&](QByteArrayView frame) {
        read_guard_frame(frame, own, std::nullopt, std::nullopt, findings);
        return true;
    });
    return findings;
}

} // namespace korvane
