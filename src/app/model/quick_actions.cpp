#include "model/quick_actions.h"

#include "base/error.h"
#include "model/ipv4.h"
#include "model/lab_form.h"
#include "model/target_ip.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

const QString WIRESHARK_MISSING = u"Wireshark nincs beállítva az Eszközkönyvtárban."_s;

QString required_wireshark(const std::optional<QString>& wireshark_path) {
    if (!wireshark_path) {
        throw Error(WIRESHARK_MISSING);
    }
    return *wireshark_path;
}

// The lease-based actions: no selection asks for one; anything else must be an address.
template <class Build> LaunchStep on_selected_lease(const QString& selected_ip, Build build) {
    if (selected_ip.trimmed().isEmpty()) {
        return Information{NO_LEASE_SELECTED};
    }
    return build(checked_target_ip(selected_ip));
}

// The device name of one "tshark -D" line: after the list number's ".", before " (".
std::optional<QString> device_of_line(const QString& line) {
    const qsizetype dot = line.indexOf(u'.');
    if (dot < 0) {
        return std::nullopt;
    }
    QString device = line.mid(dot + 1).trimmed();
    const qsizetype paren = device.indexOf(u" ("_s);
    if (paren >= 0) {
        device.truncate(paren);
    }
    device = device.trimmed();
    return device.isEmpty() ? std::nullopt : std::optional(device);
}

// The text between the first "(" and the last ")", absent when the line has no such pair.
std::optional<QString> friendly_name_of_line(const QString& line) {
    const qsizetype open = line.indexOf(u'(');
    const qsizetype close = line.lastIndexOf(u')');
    if (open < 0 || close < open) {
        return std::nullopt;
    }
    return line.mid(open + 1, close - open - 1);
}

} // namespace

QString required_nmap(const std::optional<QString>& nmap_path) {
    if (!nmap_path) {
        throw Error(u"Nmap nincs beállítva az Eszközkönyvtárban."_s);
    }
    return *nmap_path;
}

LaunchPlan putty_ssh_plan(const QString& ip, const QString& log_line) {
    return tool_launch(u"putty"_s, {u"-ssh"_s, ip}, log_line);
}

LaunchPlan winscp_sftp_plan(const QString& ip, const QString& log_line) {
    return tool_launch(u"winscp"_s, {target_url(u"sftp"_s, ip).toString()}, log_line);
}

LaunchPlan remote_desktop_plan(const QString& ip, const QString& log_line) {
    return {.route = LaunchRoute::Program,
            .program = u"mstsc.exe"_s,
            .system_program = true,
            .args = {u"/v:"_s + ip},
            .log_line = log_line};
}

LaunchStep quick_ssh_plan(const QString& selected_ip) {
    return on_selected_lease(
        selected_ip, [](const QString& ip) { return putty_ssh_plan(ip, u"PuTTY SSH: "_s + ip); });
}

LaunchStep quick_sftp_plan(const QString& selected_ip) {
    return on_selected_lease(
        selected_ip, [](const QString& ip) { return winscp_sftp_plan(ip, u"WinSCP: "_s + ip); });
}

LaunchStep quick_ping_plan(const QString& selected_ip, bool windows) {
    return on_selected_lease(selected_ip, [windows](const QString& ip) {
        const QString log_line = u"Ping: "_s + ip;
        if (windows) {
            return console_launch(u"ping.exe"_s, true, {ip, u"-t"_s}, true, log_line);
        }
        return console_launch(u"ping"_s, true, {u"-c"_s, u"4"_s, ip}, false, log_line);
    });
}

LaunchStep quick_rdp_plan(const QString& selected_ip, bool windows) {
    return on_selected_lease(selected_ip, [windows](const QString& ip) {
        if (!windows) {
            throw Error(u"Csak Windows alatt"_s);
        }
        return remote_desktop_plan(ip, u"RDP: "_s + ip);
    });
}

LaunchStep quick_web_plan(const QString& selected_ip) {
    return on_selected_lease(selected_ip, [](const QString& ip) {
        return LaunchPlan{.route = LaunchRoute::Url,
                          .url = target_url(u"http"_s, ip),
                          .log_line = u"Web: "_s + ip};
    });
}

QString lab_subnet(quint32 host, int prefix) {
    const int lab_prefix = clamp_lab_prefix(prefix);
    return network_text(Ipv4Network{network_address(host, lab_prefix), lab_prefix});
}

LaunchPlan nmap_sweep_plan(const QString& nmap_path, const QString& network, bool windows,
                           const QString& log_line) {
    return console_launch(nmap_path, false, {u"-sn"_s, network}, windows, log_line);
}

LaunchPlan nmap_port_scan_plan(const QString& nmap_path, const QString& ports, const QString& ip,
                               bool windows, const QString& log_line) {
    return console_launch(nmap_path, false, {u"-Pn"_s, u"-T4"_s, u"-p"_s, ports, ip}, windows,
                          log_line);
}

LaunchStep quick_nmap_ports_plan(const QString& selected_ip,
                                 const std::optional<QString>& nmap_path, bool windows) {
    return on_selected_lease(selected_ip, [&](const QString& ip) {
        return nmap_port_scan_plan(required_nmap(nmap_path), u"1-1000"_s, ip, windows,
                                   u"Nmap portscan: "_s + ip);
    });
}

LaunchPlan quick_nmap_sweep_plan(const std::optional<QString>& nmap_path, const QString& host_field,
                                 int prefix, bool windows) {
    const QString nmap = required_nmap(nmap_path);
    const QString host = host_field.trimmed();
    const std::optional<quint32> address = parse_ipv4(host);
    if (!address) {
        throw Error(invalid_ipv4_message(host));
    }
    const QString network = lab_subnet(*address, prefix);
    return nmap_sweep_plan(nmap, network, windows, u"Nmap sweep: "_s + network);
}

LaunchPlan quick_tftpd64_plan() {
    return tool_launch(u"tftpd64"_s, {}, u"Tftpd64 indítva"_s);
}

LaunchPlan quick_tcpview_plan() {
    return tool_launch(u"tcpview"_s, {}, u"TCPView indítva"_s);
}

std::optional<QString> tshark_for_capture_lookup(const QString& wireshark_path,
                                                 const QString& alias, bool windows) {
    if (!windows || alias.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(wireshark_path).dir().filePath(u"tshark.exe"_s);
}

std::optional<QString> capture_device_for_alias(const QString& tshark_output,
                                                const QString& alias) {
    const QString wanted = alias.trimmed();
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    for (QString line : tshark_output.split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const std::optional<QString> friendly = friendly_name_of_line(line);
        if (friendly && friendly->trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            return device_of_line(line);
        }
    }
    return std::nullopt;
}

QString workflow_capture_filter(const QString& ip, const QList<int>& capture_ports) {
    QList<int> ports;
    for (const int port : capture_ports) {
        if (port >= 1 && port <= 65535 && !ports.contains(port)) {
            ports.append(port);
        }
    }
    if (ports.isEmpty()) {
        return u"host "_s + ip;
    }
    std::sort(ports.begin(), ports.end());
    QStringList terms;
    for (const int port : ports) {
        terms << u"port "_s + QString::number(port);
    }
    return u"host %1 or (%2)"_s.arg(ip, terms.join(u" or "_s));
}

LaunchPlan quick_wireshark_plan(const std::optional<QString>& wireshark_path,
                                const std::optional<QString>& device, const QString& alias) {
    const QString wireshark = required_wireshark(wireshark_path);
    if (!device) {
        return tool_launch(u"wireshark"_s, {}, u"Wireshark indítva"_s);
    }
    return {.route = LaunchRoute::Program,
            .program = wireshark,
            .args = {u"-i"_s, *device, u"-k"_s},
            .log_line = u"Wireshark indítva (adapter: %1)"_s.arg(alias)};
}

LaunchPlan quick_wireshark_target_filter_plan(const std::optional<QString>& wireshark_path,
                                              const std::optional<QString>& device,
                                              const QString& alias, const QString& target,
                                              const QList<int>& capture_ports) {
    if (target.trimmed().isEmpty()) {
        return quick_wireshark_plan(wireshark_path, device, alias);
    }
    const QString wireshark = required_wireshark(wireshark_path);
    const QString ip = checked_target_ip(target);
    const QString filter = workflow_capture_filter(ip, capture_ports);
    QStringList args;
    if (device) {
        args << u"-i"_s << *device;
    }
    args << u"-k"_s << u"-f"_s << filter;
    return {.route = LaunchRoute::Program,
            .program = wireshark,
            .args = args,
            .log_line = u"Wireshark indítva preset szűrővel: %1  [%2]"_s.arg(ip, filter)};
}

} // namespace korvane
