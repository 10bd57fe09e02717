#include "model/mac_registry.h"

#include "model/mac_address.h"

#include <QFile>

namespace korvane {

namespace {

constexpr int MAC_BITS = 48;

std::unordered_map<quint64, QString>* kind_of(qsizetype digits,
                                              std::unordered_map<quint64, QString>& by_24,
                                              std::unordered_map<quint64, QString>& by_28,
                                              std::unordered_map<quint64, QString>& by_36) {
    switch (digits) {
    case 6:
        return &by_24;
    case 7:
        return &by_28;
    case 9:
        return &by_36;
    default:
        return nullptr;
    }
}

std::optional<QString> find(const std::unordered_map<quint64, QString>& kind, quint64 mac,
                            int bits) {
    const auto found = kind.find(mac >> (MAC_BITS - bits));
    return found == kind.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

MacRegistry MacRegistry::from_text(QStringView text) {
    static constexpr QStringView header = u"# mac-registry ";
    MacRegistry registry;
    for (QStringView line : text.tokenize(u'\n')) {
        if (line.startsWith(header)) {
            registry.data_date = line.mid(header.size()).trimmed().toString();
            continue;
        }
        const qsizetype tab = line.indexOf(u'\t');
        const QStringView name = tab < 0 ? QStringView() : line.mid(tab + 1).trimmed();
        bool hex = false;
        const quint64 prefix = line.left(tab).toULongLong(&hex, 16);
        auto* kind = kind_of(tab, registry.by_24_bits, registry.by_28_bits, registry.by_36_bits);
        if (kind && hex && !name.isEmpty()) {
            kind->try_emplace(prefix, name.toString());
        }
    }
    return registry;
}

std::optional<QString> MacRegistry::organisation(quint64 mac) const {
    if (std::optional<QString> name = find(by_36_bits, mac, 36)) {
        return name;
    }
    if (std::optional<QString> name = find(by_28_bits, mac, 28)) {
        return name;
    }
    return find(by_24_bits, mac, 24);
}

qsizetype MacRegistry::size() const {
    return qsizetype(by_24_bits.size() + by_28_bits.size() + by_36_bits.size());
}

const MacRegistry& builtin_mac_registry() {
    static const MacRegistry registry = [] {
        QFile file(QStringLiteral(":/ieee/mac_registry.qz"));
        if (!file.open(QIODevice::ReadOnly)) {
            return MacRegistry();
        }
        return MacRegistry::from_text(QString::fromUtf8(qUncompress(file.readAll())));
    }();
    return registry;
}

std::optional<quint64> mac_value(const QString& mac) {
    try {
        bool hex = false;
        const quint64 value = normalize_mac(mac).remove(u'-').toULongLong(&hex, 16);
        return hex ? std::optional(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace korvane
