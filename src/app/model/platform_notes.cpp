#include "model/platform_notes.h"

namespace korvane {

using namespace Qt::StringLiterals;

const QString OFF_WINDOWS_START_UP_NOTE =
    u"Figyelem: Linuxon a lab (ip, dnsmasq), a kiosztások és a felderítés működik; csak Windows "
    u"alatt: RDP, Open DHCP Server (dhcpsrv.exe), OpenVPN GUI és folyamatkezelés (tasklist, "
    u"taskkill), diagnosztikai parancsok (ipconfig, route print) és a .exe eszközök."_s;

QString ovpn_client_intro(bool windows) {
    const QString listing =
        u"Biztonságos kliens menedzsment: a tipikus OpenVPN config mappákból listázza a .ovpn "
        u"fájlokat"_s;
    if (windows) {
        return listing + u", és megmutatja fut-e OpenVPN folyamat. A \"Visszavonás\" a futó "
                         u"openvpn.exe folyamat(ok) leállítását jelenti (taskkill)."_s;
    }
    // The process look-up and stop run tasklist and taskkill, which only Windows has.
    return listing + u". A futó OpenVPN folyamatok keresése és a \"Visszavonás\" (leállítás) "
                     u"csak Windows alatt működik; Linuxon a kapcsolatot a rendszer "
                     u"(NetworkManager / systemctl) kezeli."_s;
}

QString diagnostic_zip_contents_note(bool windows) {
    if (windows) {
        return u"Tartalmaz: rendszerinfo, route print, ipconfig, aktív profil állapot, naplók, "
               u"beállítások."_s;
    }
    // The command outputs (ipconfig, route print, netsh) are gathered on Windows only.
    return u"Tartalmaz: rendszerinfo, aktív profil állapot, naplók, beállítások. Parancskimenet "
           u"(ipconfig, route print) csak Windows alatt kerül bele."_s;
}

} // namespace korvane
