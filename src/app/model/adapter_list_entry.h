#pragma once

#include "base/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// One adapter as the system lists it (on Windows one object of Get-NetAdapter). Its JSON form
// keeps the keys Windows names, in Windows' order: Name, InterfaceDescription, Status, MacAddress,
// InterfaceIndex, LinkSpeed.
struct AdapterListEntry {
    // Every member has an initializer, so that an entry built by name may leave any out.
    QString name = {};               // the alias: the adapter's identity everywhere
    QString description = {};        // the driver's description
    QString status = {};             // as the system reports it; adapter_link classifies it
    std::optional<QString> mac = {}; // absent when the system lists none (Windows writes null)
    qint64 index = 0;                // the list is sorted by it
    QString link_speed = {};         // may be empty

    // Every key, in the order above; an absent MAC is null.
    Json to_json() const;
    // Tolerant: a missing key or a value of the wrong type takes the default.
    static AdapterListEntry from_json(const Json& value);

    bool operator==(const AdapterListEntry&) const = default;
};

// The listed adapter named exactly `alias`; absent for an empty alias or one the list lacks.
std::optional<AdapterListEntry> find_listed_adapter(const std::vector<AdapterListEntry>& list,
                                                    const QString& alias);

} // namespace korvane
