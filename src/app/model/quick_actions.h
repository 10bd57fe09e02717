#pragma once

#include "model/launch_plan.h"

#include <QList>
#include <QString>
#include <optional>

namespace korvane {

// The quick actions on the selected lease, the lab adapter and the lab subnet. Each builder
// checks its inputs and names the start; a fault throws Error with the text of the warning box.
// Every target passes checked_target_ip first.

inline const QString NO_LEASE_SELECTED = QStringLiteral("Válassz ki egy lease sort.");

LaunchStep quick_ssh_plan(const QString& selected_ip);
LaunchStep quick_sftp_plan(const QString& selected_ip);
// Windows: a continuous ping in a console that stays open; elsewhere four echoes, since a
// detached ping without a console would run unseen for ever.
LaunchStep quick_ping_plan(const QString& selected_ip, bool windows);
LaunchStep quick_rdp_plan(const QString& selected_ip, bool windows);
// The device's web page (plain HTTP) in the desktop's browser.
LaunchStep quick_web_plan(const QString& selected_ip);
LaunchStep quick_nmap_ports_plan(const QString& selected_ip,
                                 const std::optional<QString>& nmap_path, bool windows);
// Ping sweep of the lab subnet computed from the host IP field and the prefix.
LaunchPlan quick_nmap_sweep_plan(const std::optional<QString>& nmap_path, const QString& host_field,
                                 int prefix, bool windows);
LaunchPlan quick_tftpd64_plan();
LaunchPlan quick_tcpview_plan();

// "a.b.c.d/p" of the network host/prefix lies in, the prefix held to the lab form's range.
QString lab_subnet(quint32 host, int prefix);
// The resolved Nmap path; throws Error when Nmap is not set up.
QString required_nmap(const std::optional<QString>& nmap_path);
// Nmap ping sweep of a network in CIDR form, with the given log line.
LaunchPlan nmap_sweep_plan(const QString& nmap_path, const QString& network, bool windows,
                           const QString& log_line);
// Nmap port scan of a checked address.
LaunchPlan nmap_port_scan_plan(const QString& nmap_path, const QString& ports, const QString& ip,
                               bool windows, const QString& log_line);

// PuTTY against a checked address; SFTP in WinSCP against a checked address.
LaunchPlan putty_ssh_plan(const QString& ip, const QString& log_line);
LaunchPlan winscp_sftp_plan(const QString& ip, const QString& log_line);
// Remote Desktop (Windows only) against a checked address.
LaunchPlan remote_desktop_plan(const QString& ip, const QString& log_line);

// --- Wireshark on the lab adapter ---

// The tshark program whose "-D" list names the capture device: beside Wireshark, only on
// Windows and only with an adapter selected; absent when no lookup is made. Whether the file
// exists is the caller's to check.
std::optional<QString> tshark_for_capture_lookup(const QString& wireshark_path,
                                                 const QString& alias, bool windows);

// The capture device of the adapter from "tshark -D" output ("1. \Device\NPF_{…} (Ethernet)").
// Only lines with "(" and ")" count; the friendly name runs from the first "(" to the last ")".
// Only a friendly name equal to the alias (ignoring case) counts: one that merely contains it
// names another adapter ("Ethernet 2" for "Ethernet"), possibly the uplink. The device is the
// text between the list number's "." and " ("; absent when that cut fails or nothing matches.
std::optional<QString> capture_device_for_alias(const QString& tshark_output, const QString& alias);

// "host {ip}", or with the ports (digits only, 1–65535, each once, ascending)
// "host {ip} or (port 22 or port 80)".
QString workflow_capture_filter(const QString& ip, const QList<int>& capture_ports);

// With a device: Wireshark itself capturing on it at once; without: Wireshark through the tool
// manager. A Wireshark that does not resolve throws.
LaunchPlan quick_wireshark_plan(const std::optional<QString>& wireshark_path,
                                const std::optional<QString>& device, const QString& alias);
// Capture at once with the filter for the target and the preset's ports ("-i" only with a
// device). An empty target is the plain quick_wireshark_plan.
LaunchPlan quick_wireshark_target_filter_plan(const std::optional<QString>& wireshark_path,
                                              const std::optional<QString>& device,
                                              const QString& alias, const QString& target,
                                              const QList<int>& capture_ports);

} // namespace korvane
