#pragma once

#include <QString>
#include <vector>

namespace korvane {

// One IPv4 address of one interface, with that interface's lowest-metric default gateway
// (empty when it has none), as the machine-wide address query reports it.
struct InterfaceAddressRow {
    QString alias;
    QString ip;
    int prefix = 0;
    QString gateway;
};

// One network of another adapter, compared against the planned lab network. All fields are text.
struct OtherAdapterNetwork {
    QString alias;
    QString ip;
    QString prefix;
    QString network; // "a.b.c.d/p", host bits cleared
    QString status;
    QString gateway;
};

} // namespace korvane
