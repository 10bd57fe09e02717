/*
 * Turns registry texts into one hash map of numeric prefixes per registry kind and finds the owner
 * of a 48-bit address by trying its longest prefix first. The compact built-in text is read
 * leniently, skipping what does not fit, while a downloaded CSV is refused as a whole at its first
 * bad row. A CSV yields a registry with one kind filled, which replace_kind can merge into
 * another. The registry in use sits behind one atomic shared pointer: readers take their own
 * reference, so a swap never pulls the data from under a running lookup.
 */
#include "model/mac_registry.h"

#include "base/error.h"
#include "model/mac_address.h"

#include <QFile>
#include <atomic>

namespace korvane {

namespace {

constexpr int MAC_BITS = 48;
constexpr int BITS_PER_DIGIT = 4;

// The lookup order: the longest prefixes first, and of two kinds of one length the first listed.
constexpr std::array<MacRegistryKind, 4> LOOKUP_ORDER{MacRegistryKind::MaS, MacRegistryKind::Iab,
                                                      MacRegistryKind::MaM, MacRegistryKind::MaL};

// The match is exact, case included. An unknown heading gives none, which makes from_text skip the
// lines under it until the next known one.
std::optional<MacRegistryKind> section_kind(QStringView name) {
    static constexpr std::array<std::pair<QStringView, MacRegistryKind>, 4> sections{{
        {u"MA-L", MacRegistryKind::MaL},
        {u"MA-M", MacRegistryKind::MaM},
        {u"MA-S", MacRegistryKind::MaS},
        {u"IAB", MacRegistryKind::Iab},
    }};
    for (const auto& [section, kind] : sections) {
        if (name == section) {
            return kind;
        }
    }
    return std::nullopt;
}

// A prefix of exactly the kind's length in hex digits.
std::optional<quint64> assignment(QStringView text, MacRegistryKind kind) {
    bool hex = false;
    const quint64 prefix = text.toULongLong(&hex, 16);
    // "B827EB" is 6 digits of 4 bits, 24 in all, so it fits MA-L and no other kind. The sign test
    // is needed because the number parser accepts a plus, and "+B827E" also has six characters.
    const bool fits = hex && text.size() * BITS_PER_DIGIT == mac_registry_bits(kind) &&
                      !text.startsWith(u'+') && !text.startsWith(u'-');
    return fits ? std::optional(prefix) : std::nullopt;
}

// Compares the whole name, so a company whose name merely begins with "Private" still counts as an
// owner. Expects spaces already simplified.
bool is_owner(const QString& name) {
    return !name.isEmpty() &&
           name.compare(QLatin1String("IEEE Registration Authority"), Qt::CaseInsensitive) != 0 &&
           name.compare(QLatin1String("Private"), Qt::CaseInsensitive) != 0;
}

// The fields of one CSV line (RFC 4180 quoting, no line breaks inside a field); none when a quote
// is left open.
std::optional<QStringList> csv_fields(QStringView line) {
    // Starting with one empty field makes the count one more than the separating commas: "a,,b"
    // gives three fields, the middle one empty.
    QStringList fields(1);
    bool quoted = false;
    for (qsizetype at = 0; at < line.size(); ++at) {
        const QChar c = line[at];
        // A doubled quote inside a quoted field stands for one quote character. This must be
        // tested before the lone quote below, which would otherwise close the field.
        if (quoted && c == u'"' && at + 1 < line.size() && line[at + 1] == u'"') {
            fields.back() += u'"';
            ++at;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields.append(QString());
        } else {
            fields.back() += c;
        }
    }
    return quoted ? std::nullopt : std::optional(fields);
}

// Holds null until use_mac_registry stores something. The atomic lets one thread swap the registry
// while others load it.
std::atomic<std::shared_ptr<const MacRegistry>>& chosen_registry() {
    static std::atomic<std::shared_ptr<const MacRegistry>> chosen;
    return chosen;
}

} // namespace

// Each length must stay a multiple of 4, because assignment compares it with a count of whole hex
// digits.
int mac_registry_bits(MacRegistryKind kind) {
    switch (kind) {
    case MacRegistryKind::MaL:
        return 24;
    case MacRegistryKind::MaM:
        return 28;
    case MacRegistryKind::MaS:
    case MacRegistryKind::Iab:
        return 36;
    }
    return 24;
}

QString mac_registry_file_name(MacRegistryKind kind) {
    switch (kind) {
    case MacRegistryKind::MaL:
        return QStringLiteral("oui.csv");
    case MacRegistryKind::MaM:
        return QStringLiteral("mam.csv");
    case MacRegistryKind::MaS:
        return QStringLiteral("oui36.csv");
    case MacRegistryKind::Iab:
        return QStringLiteral("iab.csv");
    }
    return {};
}

MacRegistry MacRegistry::from_text(QStringView text) {
    static constexpr QStringView header = u"# mac-registry ";
    static constexpr QStringView section = u"## ";
    MacRegistry registry;
    std::optional<MacRegistryKind> kind;
    for (QStringView line : text.tokenize(u'\n')) {
        if (line.startsWith(header)) {
            registry.data_date = line.mid(header.size()).trimmed().toString();
        } else if (line.startsWith(section)) {
            kind = section_kind(line.mid(section.size()).trimmed());
        } else if (kind) {
            // A line without a tab gets an empty name and is dropped below, even when its text is
            // a valid prefix.
            const qsizetype tab = line.indexOf(u'\t');
            const QString name = tab < 0 ? QString() : line.mid(tab + 1).trimmed().toString();
            if (const std::optional<quint64> prefix = assignment(line.left(tab), *kind);
                prefix && !name.isEmpty()) {
                registry.names(*kind).try_emplace(*prefix, name);
            }
        }
    }
    // Built after the loop, when the date is known. Kinds without a section get the same source
    // text.
    const QString source = QStringLiteral("beépített, %1").arg(registry.data_date);
    registry.sources.fill(source);
    return registry;
}

MacRegistry MacRegistry::from_ieee_csv(QStringView text, MacRegistryKind kind) {
    MacRegistry registry;
    int line_number = 0;
    for (QStringView line : text.tokenize(u'\n')) {
        ++line_number;
        line = line.trimmed();
        // Trimming has already removed the carriage return of a CRLF file. Blank lines are skipped
        // but still counted, so the number in an error matches the one an editor shows.
        if (line.isEmpty() || (line_number == 1 && line.startsWith(u"Registry,"))) {
            continue;
        }
        const std::optional<QStringList> fields = csv_fields(line);
        const std::optional<quint64> prefix = fields && fields->size() >= 3
                                                  ? assignment(fields->at(1).trimmed(), kind)
                                                  : std::nullopt;
        if (!prefix) {
            throw Error(QStringLiteral("hibás sor: %1").arg(line_number));
        }
        // A row without a real owner must still parse, but is not stored, so a lookup can fall
        // through to a shorter prefix.
        const QString name = fields->at(2).simplified();
        if (is_owner(name)) {
            registry.names(kind).try_emplace(*prefix, name);
        }
    }
    if (registry.size(kind) == 0) {
        throw Error(QStringLiteral("nincs benne kiosztás"));
    }
    return registry;
}

std::optional<QString> MacRegistry::organisation(quint64 mac) const {
    for (MacRegistryKind kind : LOOKUP_ORDER) {
        const Names& listed = names(kind);
        // The shift leaves just the prefix: for MA-L, B827EB123456 >> 24 is B827EB. A value above
        // 48 bits keeps its extra high bits and matches nothing.
        if (const auto found = listed.find(mac >> (MAC_BITS - mac_registry_bits(kind)));
            found != listed.end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

qsizetype MacRegistry::size() const {
    qsizetype total = 0;
    for (MacRegistryKind kind : MAC_REGISTRY_KINDS) {
        total += size(kind);
    }
    return total;
}

qsizetype MacRegistry::size(MacRegistryKind kind) const {
    return qsizetype(names(kind).size());
}

// The kind's old names go entirely, even when `other` has none for it. The date stays that of this
// registry.
void MacRegistry::replace_kind(MacRegistryKind kind, const MacRegistry& other,
                               const QString& source) {
    names(kind) = other.names(kind);
    sources[size_t(kind)] = source;
}

const QString& MacRegistry::source(MacRegistryKind kind) const {
    return sources[size_t(kind)];
}

const MacRegistry& builtin_mac_registry() {
    // Built once, and a failed read is kept too: later calls return the same empty registry
    // without trying again.
    static const MacRegistry registry = [] {
        QFile file(QStringLiteral(":/ieee/mac_registry.qz"));
        if (!file.open(QIODevice::ReadOnly)) {
            return MacRegistry();
        }
        return MacRegistry::from_text(QString::fromUtf8(qUncompress(file.readAll())));
    }();
    return registry;
}

std::shared_ptr<const MacRegistry> active_mac_registry() {
    if (std::shared_ptr<const MacRegistry> chosen = chosen_registry().load()) {
        return chosen;
    }
    // The built-in one lives as long as the program: no ownership to share.
    return {std::shared_ptr<const MacRegistry>(), &builtin_mac_registry()};
}

// Storing null brings the built-in registry back.
void use_mac_registry(std::shared_ptr<const MacRegistry> registry) {
    chosen_registry().store(std::move(registry));
}

std::optional<quint64> mac_value(const QString& mac) {
    try {
        bool hex = false;
        const quint64 value = normalize_mac(mac).remove(u'-').toULongLong(&hex, 16);
        return hex ? std::optional(value) : std::nullopt;
    } catch (const std::exception&) {
        // An address normalize_mac rejects by throwing becomes none here, so callers need no
        // handler of their own.
        return std::nullopt;
    }
}

} // namespace korvane
