#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <unordered_map>

namespace korvane {

// The IEEE's MAC address assignments: organisation names by 24-bit (MA-L), 28-bit (MA-M) and
// 36-bit (MA-S, IAB) prefix, read from the compact text scripts/make-mac-registry writes:
//
//     # mac-registry 2022-08-27
//     B827EB<TAB>Raspberry Pi Foundation
//
// A line that is not a 6, 7 or 9 digit hex assignment with a name is skipped; of a prefix listed
// twice the first line wins.
class MacRegistry {
public:
    static MacRegistry from_text(QStringView text);

    // The owner of the longest listed prefix of the 48-bit address: 36, then 28, then 24 bits.
    std::optional<QString> organisation(quint64 mac) const;
    // The date the header names; empty when it names none.
    const QString& date() const { return data_date; }
    qsizetype size() const;

private:
    QString data_date;
    std::unordered_map<quint64, QString> by_24_bits;
    std::unordered_map<quint64, QString> by_28_bits;
    std::unordered_map<quint64, QString> by_36_bits;
};

// The registry built into the program (data/ieee/mac_registry.qz), read on the first call from
// any thread; empty when the built-in data cannot be read.
const MacRegistry& builtin_mac_registry();

// The 48-bit value of a MAC in any form normalize_mac takes; none when it does not normalise.
std::optional<quint64> mac_value(const QString& mac);

} // namespace korvane
