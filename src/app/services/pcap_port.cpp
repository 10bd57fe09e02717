#include "base/error.h"
#include "services/packet_port.h"
#include "services/pcap_api.h"

#include <QThread>
#include <algorithm>

#if !defined(_WIN32)
#include <poll.h>
#endif

namespace korvane {

namespace {

constexpr int SNAPLEN = 2048;
constexpr int READ_TIMEOUT_MS = 10;
constexpr quint32 NETMASK_UNKNOWN = 0xffffffff;
// How long one wait for a frame lasts at most, so that the deadline is met closely.
constexpr qint64 WAIT_SLICE_MS = 20;

QString pcap_text(const char* text) {
    return QString::fromLocal8Bit(text ? text : "");
}

// pcap_if's name is the alias on Linux; Npcap names its devices \Device\NPF_{GUID} and gives
// the driver's description instead.
QByteArray device_name(const PcapApi& api, const PacketAdapter& adapter) {
    char errbuf[PCAP_ERRBUF_SIZE] = {};
    pcap_if_t* devices = nullptr;
    if (api.findalldevs(&devices, errbuf) != 0) {
        throw Error(QStringLiteral("Csomagrögzítés: az eszközlista nem olvasható: %1")
                        .arg(pcap_text(errbuf)));
    }
    QByteArray by_description;
    for (pcap_if_t* device = devices; device; device = device->next) {
        const QString name = pcap_text(device->name);
        if (name == adapter.alias) {
            by_description = device->name;
            break;
        }
        if (by_description.isEmpty() && !adapter.description.isEmpty() &&
            pcap_text(device->description) == adapter.description) {
            by_description = device->name;
        }
    }
    api.freealldevs(devices);
    if (by_description.isEmpty()) {
        throw Error(
            QStringLiteral("Csomagrögzítés: a(z) %1 adapter nem található.").arg(adapter.alias));
    }
    return by_description;
}

class PcapChannel final : public PacketChannel {
public:
    PcapChannel(const PcapApi& pcap_api, pcap_t* pcap_handle, const MacBytes& own_mac)
        : api(pcap_api)
        , handle(pcap_handle)
        , own(own_mac) {}
    ~PcapChannel() override { api.close(handle); }
    PcapChannel(const PcapChannel&) = delete;
    PcapChannel& operator=(const PcapChannel&) = delete;

    void send(const QByteArray& frame) override {
        if (api.sendpacket(handle, reinterpret_cast<const unsigned char*>(frame.constData()),
                           int(frame.size())) != 0) {
            throw Error(QStringLiteral("Csomagrögzítés: a keret nem küldhető: %1")
                            .arg(pcap_text(api.geterr(handle))));
        }
    }

    // Non-blocking reads and our own deadline: with nothing arriving, a blocking read never
    // returns on Linux, whatever its time-out.
    void receive(QDeadlineTimer deadline,
                 const std::function<bool(QByteArrayView)>& frame) override {
        while (true) {
            pcap_pkthdr* header = nullptr;
            const unsigned char* data = nullptr;
            const int got = api.next_ex(handle, &header, &data);
            if (got == 1) {
                const QByteArrayView bytes(reinterpret_cast<const char*>(data),
                                           qsizetype(header->caplen));
                if (!from_own_mac(bytes) && !frame(bytes)) {
                    return;
                }
                continue;
            }
            if (got != 0) {
                throw Error(QStringLiteral("Csomagrögzítés: olvasási hiba: %1")
                                .arg(pcap_text(api.geterr(handle))));
            }
            if (deadline.hasExpired()) {
                return;
            }
            wait_for_frame(std::min(deadline.remainingTime(), WAIT_SLICE_MS));
        }
    }

private:
    bool from_own_mac(QByteArrayView bytes) const {
        return bytes.size() >= 12 && std::equal(own.begin(), own.end(),
                                                reinterpret_cast<const quint8*>(bytes.data()) + 6);
    }

    void wait_for_frame(qint64 ms) const {
#if !defined(_WIN32)
        if (const int fd = api.get_selectable_fd ? api.get_selectable_fd(handle) : -1; fd >= 0) {
            pollfd wanted{fd, POLLIN, 0};
            ::poll(&wanted, 1, int(ms));
            return;
        }
#endif
        QThread::msleep(std::max<qint64>(1, std::min<qint64>(ms, 2)));
    }

    const PcapApi& api;
    pcap_t* handle;
    MacBytes own;
};

class PcapPort final : public PacketPort {
public:
    explicit PcapPort(bool windows_capture_allowed)
        : api(load_pcap_api(windows_capture_allowed, why)) {}

    QString unavailable_reason() const override { return why; }

    std::unique_ptr<PacketChannel> open(const PacketAdapter& adapter,
                                        const QString& filter) override {
        if (!api) {
            throw Error(QStringLiteral("Csomagrögzítés nem érhető el: %1").arg(why));
        }
        char errbuf[PCAP_ERRBUF_SIZE] = {};
        pcap_t* handle = api->create(device_name(*api, adapter).constData(), errbuf);
        if (!handle) {
            throw Error(QStringLiteral("Csomagrögzítés: %1").arg(pcap_text(errbuf)));
        }
        // The channel closes the handle from here on, also when a step below fails.
        auto channel = std::make_unique<PcapChannel>(*api, handle, adapter.mac);
        api->set_snaplen(handle, SNAPLEN);
        api->set_promisc(handle, 0);
        api->set_timeout(handle, READ_TIMEOUT_MS);
        api->set_immediate_mode(handle, 1);
        if (const int activated = api->activate(handle); activated < 0) {
            const QString text = pcap_text(api->geterr(handle));
            throw Error(activated == PCAP_ERROR_PERM_DENIED
                            ? QStringLiteral("Csomagrögzítés: nincs jogosultság (CAP_NET_RAW): %1")
                                  .arg(text)
                            : QStringLiteral("Csomagrögzítés: %1").arg(text));
        }
        if (api->setnonblock(handle, 1, errbuf) != 0) {
            throw Error(QStringLiteral("Csomagrögzítés: %1").arg(pcap_text(errbuf)));
        }
        set_filter(handle, filter);
        return channel;
    }

private:
    void set_filter(pcap_t* handle, const QString& filter) const {
        bpf_program program{};
        const QByteArray expression = filter.toLatin1();
        if (api->compile(handle, &program, expression.constData(), 1, NETMASK_UNKNOWN) != 0) {
            throw Error(QStringLiteral("Csomagrögzítés: hibás szűrő (%1): %2")
                            .arg(filter, pcap_text(api->geterr(handle))));
        }
        const int set = api->setfilter(handle, &program);
        api->freecode(&program);
        if (set != 0) {
            throw Error(QStringLiteral("Csomagrögzítés: a szűrő nem állítható be: %1")
                            .arg(pcap_text(api->geterr(handle))));
        }
    }

    QString why;
    const PcapApi* api;
};

} // namespace

std::unique_ptr<PacketPort> make_packet_port(bool windows_capture_allowed) {
    return std::make_unique<PcapPort>(windows_capture_allowed);
}

} // namespace korvane
