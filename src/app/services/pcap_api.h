#pragma once

#include <QString>
#include <QtGlobal>

#if defined(_WIN32)
// The few pcap types the program uses, declared by hand as the pcap API defines them, so the
// Windows build needs no capture SDK: wpcap.dll is loaded at run time from an installed Npcap.
struct pcap;
using pcap_t = pcap;
struct bpf_insn;
struct bpf_program {
    unsigned int bf_len;
    bpf_insn* bf_insns;
};
struct PcapTimeval {
    long tv_sec;
    long tv_usec;
};
struct pcap_pkthdr {
    PcapTimeval ts;
    quint32 caplen;
    quint32 len;
};
struct pcap_if {
    pcap_if* next;
    char* name;
    char* description;
    void* addresses;
    quint32 flags;
};
using pcap_if_t = pcap_if;
inline constexpr int PCAP_ERRBUF_SIZE = 256;
inline constexpr int PCAP_ERROR_PERM_DENIED = -8;
#else
#include <pcap.h>
#endif

namespace korvane {

// The pcap functions the packet port calls, as one table: filled from the linked libpcap on
// Linux and from wpcap.dll's exports on Windows.
struct PcapApi {
    pcap_t* (*create)(const char* device, char* errbuf) = nullptr;
    int (*set_snaplen)(pcap_t*, int) = nullptr;
    int (*set_promisc)(pcap_t*, int) = nullptr;
    int (*set_timeout)(pcap_t*, int) = nullptr;
    int (*set_immediate_mode)(pcap_t*, int) = nullptr;
    int (*activate)(pcap_t*) = nullptr;
    int (*setnonblock)(pcap_t*, int, char* errbuf) = nullptr;
    int (*compile)(pcap_t*, bpf_program*, const char*, int, quint32 netmask) = nullptr;
    int (*setfilter)(pcap_t*, bpf_program*) = nullptr;
    void (*freecode)(bpf_program*) = nullptr;
    int (*next_ex)(pcap_t*, pcap_pkthdr**, const unsigned char**) = nullptr;
    int (*sendpacket)(pcap_t*, const unsigned char*, int) = nullptr;
    char* (*geterr)(pcap_t*) = nullptr;
    void (*close)(pcap_t*) = nullptr;
    int (*findalldevs)(pcap_if_t**, char* errbuf) = nullptr;
    void (*freealldevs)(pcap_if_t*) = nullptr;
    // Linux only: a descriptor to wait on while nothing arrives; null where there is none.
    int (*get_selectable_fd)(pcap_t*) = nullptr;
};

// The table, or why there is none: `why` gets one line for the user (no Npcap, no CAP_NET_RAW,
// Windows capture turned off). Loaded once per process; the table stays valid until exit.
const PcapApi* load_pcap_api(bool windows_capture_allowed, QString& why);

} // namespace korvane
