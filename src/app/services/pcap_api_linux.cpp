#include "services/pcap_api.h"

#include <QFile>
#include <QRegularExpression>

namespace korvane {

namespace {

constexpr int CAP_NET_RAW_BIT = 13;

// Capture needs CAP_NET_RAW; the lab itself runs with CAP_NET_ADMIN alone, so this is checked
// on its own.
bool has_cap_net_raw() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    static const QRegularExpression effective(QStringLiteral("^CapEff:\\s*([0-9a-fA-F]+)$"),
                                              QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = effective.match(QString::fromLatin1(status.readAll()));
    bool ok = false;
    const qulonglong caps = match.hasMatch() ? match.captured(1).toULongLong(&ok, 16) : 0;
    return ok && (caps >> CAP_NET_RAW_BIT) & 1U;
}

PcapApi linked_api() {
    PcapApi api;
    api.create = pcap_create;
    api.set_snaplen = pcap_set_snaplen;
    api.set_promisc = pcap_set_promisc;
    api.set_timeout = pcap_set_timeout;
    api.set_immediate_mode = pcap_set_immediate_mode;
    api.activate = pcap_activate;
    api.setnonblock = pcap_setnonblock;
    api.compile = pcap_compile;
    api.setfilter = pcap_setfilter;
    api.freecode = pcap_freecode;
    api.next_ex = pcap_next_ex;
    api.sendpacket = pcap_sendpacket;
    api.geterr = pcap_geterr;
    api.close = pcap_close;
    api.findalldevs = pcap_findalldevs;
    api.freealldevs = pcap_freealldevs;
    api.get_selectable_fd = pcap_get_selectable_fd;
    return api;
}

} // namespace

const PcapApi* load_pcap_api(bool /*windows_capture_allowed*/, QString& why) {
    if (!has_cap_net_raw()) {
        why = QStringLiteral("a csomagrögzítéshez CAP_NET_RAW jogosultság kell");
        return nullptr;
    }
    static const PcapApi api = linked_api();
    why.clear();
    return &api;
}

} // namespace korvane
