#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

namespace korvane {

// The IEEE's four MAC assignment registries: MA-L (24-bit prefixes), MA-M (28-bit), MA-S and
// IAB (36-bit).
enum class MacRegistryKind { MaL, MaM, MaS, Iab };
inline constexpr std::array<MacRegistryKind, 4> MAC_REGISTRY_KINDS{
    MacRegistryKind::MaL, MacRegistryKind::MaM, MacRegistryKind::MaS, MacRegistryKind::Iab};

// The prefix length in bits and the IEEE's file name of a kind ("oui.csv", "mam.csv",
// "oui36.csv", "iab.csv").
int mac_registry_bits(MacRegistryKind kind);
QString mac_registry_file_name(MacRegistryKind kind);

// Organisation names by MAC prefix, one map per registry kind, each with the text that says where
// it came from. The compact text scripts/make-mac-registry writes:
//
//     # mac-registry 2022-08-27
//     ## MA-L
//     B827EB<TAB>Raspberry Pi Foundation
//
// A line that is not an assignment of its section's length with a name is skipped; of a prefix
// listed twice the first line wins.
class MacRegistry {
public:
    static MacRegistry from_text(QStringView text);
    // One registry kind from the IEEE's CSV ("Registry,Assignment,Organization Name,…"). Rows
    // owned by "IEEE Registration Authority" or "Private" are no owners. Throws Error naming the
    // first line that does not fit, or when no row does.
    static MacRegistry from_ieee_csv(QStringView text, MacRegistryKind kind);

    // The owner of the longest listed prefix of the 48-bit address: 36, then 28, then 24 bits.
    std::optional<QString> organisation(quint64 mac) const;
    // The date the compact text's header names; empty when it names none.
    const QString& date() const { return data_date; }
    qsizetype size() const;
    qsizetype size(MacRegistryKind kind) const;

    // Takes `kind` (its names and its source text) from `other`.
    void replace_kind(MacRegistryKind kind, const MacRegistry& other, const QString& source);
    // Where each kind came from, as the Info page names it.
    const QString& source(MacRegistryKind kind) const;

private:
    using Names = std::unordered_map<quint64, QString>;
    Names& names(MacRegistryKind kind) { return kinds[size_t(kind)]; }
    const Names& names(MacRegistryKind kind) const { return kinds[size_t(kind)]; }

    QString data_date;
    std::array<Names, 4> kinds;
    std::array<QString, 4> sources;
};

// The registry built into the program (data/ieee/mac_registry.qz), read on the first call from
// any thread; empty when the built-in data cannot be read.
const MacRegistry& builtin_mac_registry();
// The registry vendor lookups use: the built-in one until use_mac_registry hands another.
std::shared_ptr<const MacRegistry> active_mac_registry();
void use_mac_registry(std::shared_ptr<const MacRegistry> registry);

// The 48-bit value of a MAC in any form normalize_mac takes; none when it does not normalise.
std::optional<quint64> mac_value(const QString& mac);

} // namespace korvane
