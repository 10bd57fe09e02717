#include "model/lab_state_view.h"

namespace korvane {

namespace {

QString flag(bool on, const char* yes, const char* no) {
    return QString::fromUtf8(on ? yes : no);
}

QString or_dash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString offer_address(const QString& field, const QString& host) {
    const QString own = field.trimmed();
    if (!own.isEmpty()) {
        return own;
    }
    return or_dash(host.trimmed());
}

} // namespace

QString admin_text(AdminState admin) {
    switch (admin) {
    case AdminState::Yes:
        return QStringLiteral("igen");
    case AdminState::No:
        return QStringLiteral("nem");
    case AdminState::Unknown:
        break;
    }
    return QStringLiteral("-");
}

QString lab_adapter_text(const QString& alias) {
    return or_dash(alias);
}

QString dhcp_text(DhcpRunState dhcp, const QString& program) {
    switch (dhcp) {
    case DhcpRunState::Disabled:
        return QStringLiteral("Kikapcsolva");
    case DhcpRunState::Running:
        return QStringLiteral("Fut");
    case DhcpRunState::ServerMissing:
        return QStringLiteral("Hiányzik a ") + program;
    case DhcpRunState::Ended:
        return QStringLiteral("Leállt");
    case DhcpRunState::Stopped:
        break;
    }
    return QStringLiteral("Leállítva");
}

QString backend_text(BackendState backend, const QString& exe) {
    switch (backend) {
    case BackendState::NotApplicable:
        return QStringLiteral("n/a");
    case BackendState::Server:
        return exe;
    case BackendState::None:
        break;
    }
    return QStringLiteral("nincs");
}

CardState admin_card_state(AdminState admin) {
    switch (admin) {
    case AdminState::Yes:
        return CardState::Ok;
    case AdminState::No:
        return CardState::Err;
    case AdminState::Unknown:
        break;
    }
    return CardState::Neutral;
}

CardState lab_adapter_card_state(const QString& alias) {
    return alias.isEmpty() ? CardState::Neutral : CardState::Ok;
}

CardState dhcp_card_state(DhcpRunState dhcp) {
    switch (dhcp) {
    case DhcpRunState::Running:
        return CardState::Ok;
    case DhcpRunState::ServerMissing:
        return CardState::Warn;
    case DhcpRunState::Ended:
        return CardState::Err;
    case DhcpRunState::Stopped:
    case DhcpRunState::Disabled:
        break;
    }
    return CardState::Neutral;
}

CardState backend_card_state(BackendState backend, bool dhcp_checked) {
    if (backend == BackendState::Server) {
        return CardState::Info;
    }
    return dhcp_checked ? CardState::Warn : CardState::Neutral;
}

const std::vector<MainTool>& runtime_panel_tools() {
    static const std::vector<MainTool> tools{
        {"putty", "PuTTY"},
        {"winscp", "WinSCP"},
        {"wireshark", "Wireshark"},
        {"nmap", "Nmap"},
        {"tcpview", "TCPView"},
        {"tftpd64", "Tftpd64"},
        {"opendhcpserver", "Open DHCP Server"},
    };
    return tools;
}

QString dhcp_program_label(bool windows, const QString& server_name) {
    return windows ? QStringLiteral("dhcpsrv.exe") : server_name;
}

QString dhcp_server_missing_text(bool windows, const QString& server_name) {
    if (windows) {
        return QStringLiteral("A host IP be lett állítva, de nincs beállítva az Open DHCP Server "
                              "(dhcpsrv.exe).\n\nEszközkönyvtár fül -> Open DHCP Server -> EXE "
                              "útvonal");
    }
    return QStringLiteral("A host IP be lett állítva, de a(z) %1 nem található.\n\n")
               .arg(server_name) +
           DNSMASQ_INSTALL_HINT;
}

QString dhcp_checkbox_text(const QString& server_name) {
    return QStringLiteral("DHCP backend (%1)").arg(server_name);
}

QString dhcp_checkbox_tooltip(bool windows, const QString& server_name) {
    return windows ? QStringLiteral("Lab indításakor elindítja az Open DHCP Server backendet "
                                    "(dhcpsrv.exe).")
                   : QStringLiteral("Lab indításakor elindítja a(z) %1 DHCP szervert.")
                         .arg(server_name);
}

QString adapter_ip_verdict(const QString& alias, const AdapterCacheView& cache,
                           const QString& expected_host) {
    if (cache.present && !cache.error.isEmpty()) {
        return QStringLiteral("lekérési hiba: ") + cache.error;
    }
    if (alias.isEmpty()) {
        return QStringLiteral("nincs kiválasztva");
    }
    if (cache.addresses.isEmpty()) {
        return QStringLiteral("nincs aktív IPv4 a cache-ben");
    }
    if (!expected_host.isEmpty() && cache.addresses.contains(expected_host)) {
        return QStringLiteral("OK (egyezik a Host IP mezővel)");
    }
    return QStringLiteral("Eltér a beállított Host IP-től");
}

QString runtime_panel_text(const RuntimePanelInput& in) {
    const QString host = in.host_field.trimmed();
    const QString ini_mark = in.ini_exists ? QStringLiteral("[OK]") : QStringLiteral("[hiányzik]");
    const bool own_lease_file = !in.lease_path.isEmpty();
    const QString lease_path = own_lease_file ? in.lease_path : in.ini_path;
    const QString lease_mark =
        !own_lease_file ? ini_mark
                        : (in.lease_exists ? QStringLiteral("[OK]") : QStringLiteral("[hiányzik]"));
    QStringList lines;
    lines << QStringLiteral("Általános")
          << QStringLiteral("• Lab fut: ") + flag(in.lab_running, "igen", "nem");
    if (!in.unfinished_lab.isEmpty()) {
        lines << QStringLiteral("• ") + in.unfinished_lab;
    }
    if (!in.vanished_lab_adapter.isEmpty()) {
        lines << QStringLiteral("• Figyelem: a futó lab adaptere (%1) nincs az adapterlistában "
                                "(kihúzták vagy letiltották?)")
                     .arg(in.vanished_lab_adapter);
    }
    lines << QStringLiteral("• Kiválasztott adapter: ") +
                 (in.alias.isEmpty() ? QStringLiteral("(nincs)") : in.alias)
          << QStringLiteral("• Admin mód: ") + in.admin_value
          << QStringLiteral("• DHCP opció: ") + flag(in.dhcp_checked, "BE", "KI")
          << QStringLiteral("• DHCP Router opció: %1 (%2)")
                 .arg(flag(in.offer_router, "BE", "KI"), offer_address(in.router_field, host))
          << QStringLiteral("• DHCP DNS opció: %1 (%2)")
                 .arg(flag(in.offer_dns, "BE", "KI"), offer_address(in.dns_field, host))
          << QString() << QStringLiteral("Adapter runtime ellenőrzés")
          << QStringLiteral("• Várt Host IP: %1/%2").arg(or_dash(host), QString::number(in.prefix))
          << QStringLiteral("• Adapter link: ") + or_dash(in.link_label);
    if (!in.link_status_raw.isEmpty()) {
        lines << QStringLiteral("• Link státusz (raw): ") + in.link_status_raw;
    }
    if (!in.link_speed.isEmpty()) {
        lines << QStringLiteral("• Link sebesség: ") + in.link_speed;
    }
    lines << QStringLiteral("• Adapter IPv4 cache: ") +
                 (in.cache.addresses.isEmpty() ? QStringLiteral("(nincs)")
                                               : in.cache.addresses.join(QStringLiteral(", ")))
          << QStringLiteral("• Adapter IP validáció: ") +
                 adapter_ip_verdict(in.alias, in.cache, host)
          << QString() << QStringLiteral("DHCP backend")
          << QStringLiteral("• Backend fut: ") + flag(in.backend_running, "igen", "nem")
          << QStringLiteral("• Backend PID: ") +
                 (in.backend_pid ? QString::number(*in.backend_pid) : QStringLiteral("-"))
          << QStringLiteral("• %1: %2")
                 .arg(in.dhcp_program_label, in.dhcp_exe_path.isEmpty()
                                                 ? QStringLiteral("(nincs beállítva)")
                                                 : in.dhcp_exe_path)
          << QStringLiteral("• Runtime INI: %1 %2").arg(in.ini_path, ini_mark)
          << QStringLiteral("• Lease adatforrás: %1 %2").arg(lease_path, lease_mark);
    for (const QString& line : in.port_guard_lines) {
        lines << QStringLiteral("• ") + line;
    }
    lines << QString() << QStringLiteral("Kiosztások")
          << QStringLiteral("• Aktuális sorok száma: %1 db").arg(in.lease_count)
          << QStringLiteral("• DHCP foglalások: %1 db").arg(in.reservation_count)
          << QStringLiteral("• Felderítés (ARP): %1 db").arg(in.discovery_count)
          << QStringLiteral("• Ha 0 db: indítsd a labot és csatlakoztasd a teszt eszközt DHCP "
                            "kliensként")
          << QString() << QStringLiteral("Eszköz státusz (tools)");
    int found = 0;
    for (const ToolStatusLine& tool : in.tools) {
        const bool resolved = !tool.path.isEmpty();
        found += resolved ? 1 : 0;
        lines << QStringLiteral("%1 %2: %3")
                     .arg(resolved ? QStringLiteral("✓") : QStringLiteral("•"), tool.label,
                          resolved ? tool.path : QStringLiteral("nincs"));
    }
    lines
        << QStringLiteral("• Összegzés: %1/%2 fő eszköz elérhető").arg(found).arg(in.tools.size());
    return lines.join(QLatin1Char('\n'));
}

} // namespace korvane
