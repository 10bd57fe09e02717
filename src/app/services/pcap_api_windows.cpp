#include "services/pcap_api.h"

#include <QDir>
#include <windows.h>

namespace korvane {

namespace {

template <typename Function> bool bind(HMODULE module, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return slot != nullptr;
}

struct LoadedApi {
    PcapApi api;
    QString why; // empty when every function was found
};

// Only by full path from the system folder: the program runs elevated from folders a user may
// write to, and a wpcap.dll beside it must never be picked up. LOAD_WITH_ALTERED_SEARCH_PATH
// makes its Packet.dll come from the same Npcap folder.
LoadedApi load_npcap() {
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {{}, QStringLiteral("a rendszermappa nem olvasható")};
    }
    const QString path = QDir::toNativeSeparators(QString::fromWCharArray(system, int(length)) +
                                                  QStringLiteral("/Npcap/wpcap.dll"));
    HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(path.utf16()), nullptr,
                                    LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        return {{}, QStringLiteral("az Npcap nincs telepítve (%1)").arg(path)};
    }
    PcapApi api;
    const bool complete =
        bind(module, "pcap_create", api.create) &&
        bind(module, "pcap_set_snaplen", api.set_snaplen) &&
        bind(module, "pcap_set_promisc", api.set_promisc) &&
        bind(module, "pcap_set_timeout", api.set_timeout) &&
        bind(module, "pcap_set_immediate_mode", api.set_immediate_mode) &&
        bind(module, "pcap_activate", api.activate) &&
        bind(module, "pcap_setnonblock", api.setnonblock) &&
        bind(module, "pcap_compile", api.compile) &&
        bind(module, "pcap_setfilter", api.setfilter) &&
        bind(module, "pcap_freecode", api.freecode) && bind(module, "pcap_next_ex", api.next_ex) &&
        bind(module, "pcap_sendpacket", api.sendpacket) &&
        bind(module, "pcap_geterr", api.geterr) && bind(module, "pcap_close", api.close) &&
        bind(module, "pcap_findalldevs", api.findalldevs) &&
        bind(module, "pcap_freealldevs", api.freealldevs);
    if (!complete) {
        FreeLibrary(module);
        return {{}, QStringLiteral("az Npcap wpcap.dll-je hiányos (%1)").arg(path)};
    }
    return {api, QString()};
}

} // namespace

const PcapApi* load_pcap_api(bool windows_capture_allowed, QString& why) {
    if (!windows_capture_allowed) {
        why = QStringLiteral("a Windows csomagrögzítés (Npcap) nincs bekapcsolva a beállításokban");
        return nullptr;
    }
    static const LoadedApi loaded = load_npcap();
    why = loaded.why;
    return loaded.why.isEmpty() ? &loaded.api : nullptr;
}

} // namespace korvane
