#pragma once

#include <QString>

namespace korvane {

// Whether a button's action can run now, and when not, why (its tooltip; empty when it runs or
// when the reason is plain on screen, as a running action).
struct Availability {
    bool enabled = true;
    QString reason;

    bool operator==(const Availability&) const = default;
};

inline const QString NO_ADAPTER_REASON =
    QStringLiteral("Nincs lab adapter kiválasztva: előbb válassz egyet a Lab konfigurációban.");

// "Lab indítása": idle, no lab running and an adapter chosen.
Availability lab_start_availability(bool idle, bool lab_running, const QString& adapter);
// "Lab leállítása": idle, with a lab running.
Availability lab_stop_availability(bool idle, bool lab_running);

// A program only Windows has ("RDP (mstsc)", "OpenVPN GUI"): off Windows disabled, saying so.
Availability windows_program_availability(bool windows, const QString& program);
// Starting a catalog tool from the tool library: the Open DHCP Server (off Windows the lab serves
// with dnsmasq) and the OpenVPN GUI only on Windows; any other tool may be a program of the
// system it runs on.
Availability tool_launch_availability(bool windows, const QString& tool_id);

} // namespace korvane
