/*
 * Renders a diagnostic payload as a Hungarian plain-text report, and as a single HTML page that
 * wraps the same text. The text is gathered in one list of lines: the section functions append to
 * it in the order they are called, and the list is joined at the end. A change to a section
 * therefore reaches both formats. Values are read by key with a fallback for missing ones, so an
 * incomplete payload still gives a full set of headings. The quick summary and the checklist are
 * worked out from the payload during rendering and are not stored in it.
 */
#include "model/diagnostic_report.h"

#include "model/device_views.h"
#include "model/diagnostic_payload.h"

namespace korvane {

namespace {

// Limits the printed rows only; the section's heading still gives the full count.
constexpr int DISCOVERY_LINE_LIMIT = 200;

// Both the text printed for a missing value and the marker first_text tests for, so a stored value
// of "-" counts as missing there.
const QString DASH = QStringLiteral("-");

// Texts as they stand; anything else as compact JSON with non-ASCII kept, null as "null".
QString value_text(const Json& value) {
    // Texts are taken out directly, since dump() would put quotes around them and escape
    // characters inside.
    if (value.is_string()) {
        return qs(value.get<std::string>());
    }
    // An indent of -1 keeps the value on one line. The replace handler puts U+FFFD in place of
    // invalid UTF-8; the default handler would throw and the whole report would be lost.
    return qs(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The value of `key`, "-" when it is missing, null or empty.
QString or_dash(const Json& object, const char* key) {
    const Json* value = json_member(object, key);
    // Null is caught before value_text, which would print it as the word "null".
    if (!value || value->is_null()) {
        return DASH;
    }
    // Only an empty text turns into the dash. A number 0 gives "0" and false gives "false", so
    // real values are not hidden.
    const QString text = value_text(*value);
    return text.isEmpty() ? DASH : text;
}

// The value of `key` as it stands, "-" only when it is missing.
QString as_it_stands(const Json& object, const char* key) {
    const Json* value = json_member(object, key);
    // Null is shown as "-" just like a missing key. An empty text stays empty, which is the
    // difference from or_dash: the column in the row is then blank.
    return value && !value->is_null() ? value_text(*value) : DASH;
}

// The first of `keys` with a non-empty text, else "-".
QString first_text(const Json& object, std::initializer_list<const char*> keys) {
    // The order of the keys is the order of preference: with an empty adapter_alias and an
    // adapter_label of "Ethernet 2", the label is shown.
    for (const char* key : keys) {
        const QString text = or_dash(object, key);
        if (text != DASH) {
            return text;
        }
    }
    return DASH;
}

QString yes_no(bool value) {
    return value ? QStringLiteral("igen") : QStringLiteral("nem");
}

QString on_off(bool value) {
    return value ? QStringLiteral("BE") : QStringLiteral("KI");
}

// Not escaped here, because the plain text uses it as it is; the HTML page escapes it before use.
QString report_title(const Json& payload) {
    const QString name = json_text(json_object(payload, "app"), "name");
    return QStringLiteral("%1 – Lab diagnosztikai riport")
        .arg(name.isEmpty() ? QStringLiteral("Korvane") : name);
}

// The port when it is a number or the text of one; 0 otherwise.
qint64 port_of(const Json& ui) {
    if (const std::optional<qint64> port = json_integer(ui, "preset_target_port")) {
        return *port;
    }
    // toLongLong() gives 0 unless the whole text is a number, so both an empty text and "69/udp"
    // end as 0, which the callers take as no port.
    return json_text(ui, "preset_target_port").trimmed().toLongLong();
}

QString target_line(const QString& address, qint64 port) {
    QString line = QStringLiteral("Preset cél IP/port: %1").arg(address.isEmpty() ? DASH : address);
    if (port != 0) {
        line += QStringLiteral("/%1").arg(port);
    }
    return line;
}

// The general list stands after the switch, so a value outside the enumerators still gets a list.
// With no default label, a compiler can warn when a new template is added without a case.
QStringList checklist(ReportTemplate kind) {
    switch (kind) {
    case ReportTemplate::RouterRecovery:
        return {QStringLiteral("• DHCP fut? (kiosztások frissítése)"),
                QStringLiteral("• TFTP kérés látszik? (Wireshark: udp.port==69 or bootp)"),
                QStringLiteral("• Tftpd64 fut és a könyvtár jó? (firmware fájl pontos névvel)"),
                QStringLiteral("• Router recovery mód tényleg aktív? (gomb/LED mintázat)"),
                QStringLiteral("• TCPView: van-e gyanús listen/connection a hoston?")};
    case ReportTemplate::Esp32NetTest:
        return {QStringLiteral("• DHCP kap-e címet?"),
                QStringLiteral("• mDNS/Bonjour látszik? (udp.port==5353)"),
                QStringLiteral("• HTTP/Web UI elérhető? (80/443)"),
                QStringLiteral("• MQTT látszik? (1883/8883)"),
                QStringLiteral("• Nmap: nyitott portok a cél IP-n (a preset port listával)")};
    case ReportTemplate::General:
        break;
    }
    return {QStringLiteral("• Lab fut? (host IP / adapter)"),
            QStringLiteral("• Kiosztások / felderítés van?"),
            QStringLiteral("• Alap toolok elérhetők? (PuTTY/Wireshark/Nmap)")};
}

// Follows the same pattern as checklist; a new template needs a case in both, or it gets the
// general title or list.
QString template_title(ReportTemplate kind) {
    switch (kind) {
    case ReportTemplate::RouterRecovery:
        return QStringLiteral("Sablon: Router recovery riport");
    case ReportTemplate::Esp32NetTest:
        return QStringLiteral("Sablon: ESP32 hálózati teszt riport");
    case ReportTemplate::General:
        break;
    }
    return QStringLiteral("Sablon: Általános lab riport");
}

void add_summary(QStringList& lines, const Json& payload) {
    // Worked out afresh from the payload, so the status printed here agrees with the sections
    // below it.
    const DiagnosticSummary summary = diagnostic_summary(payload);
    lines << QStringLiteral("=== GYORS ÖSSZEFOGLALÓ ===")
          << QStringLiteral("Státusz: %1").arg(summary.status);
    // The marker tells the kinds apart in plain text: "+" for what is in order, "!" for warnings,
    // "•" for tips.
    for (const QString& highlight : summary.highlights) {
        lines << QStringLiteral("+ %1").arg(highlight);
    }
    for (const QString& warning : summary.warnings) {
        lines << QStringLiteral("! %1").arg(warning);
    }
    for (const QString& tip : summary.tips) {
        lines << QStringLiteral("• %1").arg(tip);
    }
    // The empty line at the end separates this section from the next. Each section function closes
    // the same way, so none has to know what follows it.
    lines << QString()
          << QStringLiteral(
                 "Megjegyzés: a riport helyi IP/MAC címeket és gépinformációkat tartalmazhat.")
          << QString();
}

// The payload's "executable" is not printed in this section.
void add_system(QStringList& lines, const Json& payload) {
    const Json system = json_object(payload, "system");
    lines << QStringLiteral("=== RENDSZER ===")
          << QStringLiteral("Platform: %1").arg(or_dash(system, "platform"))
          << QStringLiteral("Futtatókörnyezet: %1").arg(or_dash(system, "runtime"))
          << QStringLiteral("Admin UI állapot: %1").arg(or_dash(system, "admin_ui")) << QString();
}

// Joins two sections of the payload: what is running comes from "lab", what was set comes from
// "ui_config". The counts stored in "lab" are not printed; the list sections count their own
// entries.
void add_lab(QStringList& lines, const Json& payload) {
    const Json lab = json_object(payload, "lab");
    const Json ui = json_object(payload, "ui_config");
    // Where a line has two values they go into one arg() call, which fills both places in a single
    // pass. Chained calls would search the first value again and could replace a "%2" inside it.
    lines << QStringLiteral("=== LAB ÁLLAPOT ===")
          << QStringLiteral("Lab fut: %1").arg(yes_no(json_truthy(lab, "running", false)))
          << QStringLiteral("DHCP backend fut: %1")
                 .arg(yes_no(json_truthy(lab, "dhcp_backend_running", false)))
          << QStringLiteral("DHCP backend PID: %1").arg(or_dash(lab, "dhcp_backend_pid"))
          << QStringLiteral("Preset: %1").arg(or_dash(ui, "preset"))
          << QStringLiteral("Adapter: %1").arg(first_text(ui, {"adapter_alias", "adapter_label"}))
          << QStringLiteral("Host hálózat: %1 / %2")
                 .arg(or_dash(ui, "host_ip"), or_dash(ui, "prefix"))
          << QStringLiteral("DHCP pool: %1 - %2")
                 .arg(or_dash(ui, "pool_start"), or_dash(ui, "pool_end"))
          << QStringLiteral("DHCP opció: %1").arg(on_off(json_truthy(ui, "dhcp_enabled", false)))
          << QStringLiteral("Router opció: %1 (%2)")
                 .arg(on_off(json_truthy(ui, "dhcp_offer_router", false)),
                      or_dash(ui, "dhcp_router_ip"))
          << QStringLiteral("DNS opció: %1 (%2)")
                 .arg(on_off(json_truthy(ui, "dhcp_offer_dns", false)), or_dash(ui, "dhcp_dns_ip"))
          << QStringLiteral("Session cél IP: %1").arg(or_dash(ui, "session_target_ip"))
          << QStringLiteral("Effektív cél IP: %1").arg(or_dash(ui, "effective_target_ip"))
          << QString();
}

void add_live_state(QStringList& lines, const Json& live) {
    // An empty map means that no live state was recorded, and the section then says nothing about
    // it.
    if (live.empty()) {
        return;
    }
    const QString error = json_text(live, "error");
    // A failed query prints its error and nothing more, so addresses that may stand beside it are
    // not shown as current.
    if (!error.isEmpty()) {
        lines << QStringLiteral("Élő IPv4 lekérdezés hiba: %1").arg(error);
        return;
    }
    const Json ips = json_array(live, "ips");
    if (!ips.empty()) {
        lines << QStringLiteral("Élő IPv4 címek: %1").arg(ipv4_address_texts(ips).join(u", "));
    }
    const QString gateway = json_text(live, "gateway");
    if (!gateway.isEmpty()) {
        lines << QStringLiteral("Átjáró: %1").arg(gateway);
    }
    QStringList dns;
    // Entries need not be texts: value_text prints any other kind as JSON.
    for (const Json& server : json_array(live, "dns")) {
        dns << value_text(server);
    }
    if (!dns.isEmpty()) {
        lines << QStringLiteral("DNS: %1").arg(dns.join(u", "));
    }
}

void add_adapter(QStringList& lines, const Json& payload) {
    const Json adapter = json_object(payload, "adapter");
    const Json link = json_object(adapter, "link");
    lines << QStringLiteral("=== ADAPTER / LINK ===")
          << QStringLiteral("Link állapot: %1").arg(or_dash(link, "label"));
    // The raw status and the speed get a line only when they are known, while the link label above
    // is printed with a dash when missing.
    const QString status_raw = json_text(link, "status_raw");
    if (!status_raw.isEmpty()) {
        lines << QStringLiteral("Raw státusz: %1").arg(status_raw);
    }
    const QString speed = json_text(link, "speed");
    if (!speed.isEmpty()) {
        lines << QStringLiteral("Link sebesség: %1").arg(speed);
    }
    add_live_state(lines, json_object(adapter, "live_ipv4_state"));
    const Json cache = json_object(adapter, "runtime_state_cache");
    // The cache is printed key by key without knowing its fields, so a state map and a recorded
    // error both fit. A nested list or map appears as compact JSON on its key's line.
    if (!cache.empty()) {
        lines << QStringLiteral("Runtime cache:");
        for (const auto& [key, value] : cache.items()) {
            lines << QStringLiteral("  - %1: %2").arg(qs(key), value_text(value));
        }
    }
    lines << QString();
}

// dnsmasq's Unix seconds as a date a person reads; the Windows server's text as it stands.
QString lease_expiry(const Json& lease) {
    // A missing end stays "-" and is not handed to lease_expiry_text. An end stored as a number is
    // turned into text here first.
    const QString expires = or_dash(lease, "expires");
    return expires == DASH
               ? expires
               : lease_expiry_text(expires, json_truthy(lease, "expires_unix_time", false));
}

void add_leases(QStringList& lines, const Json& payload) {
    const Json leases = json_array(payload, "leases");
    // The heading counts all entries of the list, also those that are not maps and get no line
    // below.
    lines << QStringLiteral("=== KIOSZTÁSOK (%1 db) ===").arg(leases.size());
    for (const Json& lease : leases) {
        if (lease.is_object()) {
            // Address and MAC keep an empty text as a blank column, while a missing host name or
            // lease end is shown as "-".
            lines << QStringLiteral("- %1 | %2 | %3 | %4")
                         .arg(as_it_stands(lease, "ip"), as_it_stands(lease, "mac"),
                              or_dash(lease, "hostname"), lease_expiry(lease));
        }
    }
    if (leases.empty()) {
        lines << QStringLiteral("(nincs lease)");
    }
    lines << QString();
}

void add_discovery(QStringList& lines, const Json& payload) {
    const Json rows = json_array(payload, "discovery");
    const qsizetype count = static_cast<qsizetype>(rows.size());
    lines << QStringLiteral("=== FELDERÍTÉS / ARP (%1 db) ===").arg(count);
    // The template argument is spelled out because count and the limit have different types, and
    // std::min cannot deduce one type from both.
    for (qsizetype i = 0; i < std::min<qsizetype>(count, DISCOVERY_LINE_LIMIT); ++i) {
        const Json& row = rows[static_cast<std::size_t>(i)];
        if (row.is_object()) {
            lines << QStringLiteral("- %1 | %2 | %3")
                         .arg(as_it_stands(row, "ip"), as_it_stands(row, "mac"),
                              first_text(row, {"hostname", "name"}));
        } else {
            // A row that is not a map is still printed as it is, where the lease and reservation
            // sections leave such entries out.
            lines << QStringLiteral("- %1").arg(value_text(row));
        }
    }
    // With 250 rows the heading says 250, 200 lines follow and this one reports the remaining 50.
    // Exactly 200 rows need no such line.
    if (count > DISCOVERY_LINE_LIMIT) {
        lines << QStringLiteral("... (%1 további sor)").arg(count - DISCOVERY_LINE_LIMIT);
    }
    if (count == 0) {
        lines << QStringLiteral("(nincs felderítési adat)");
    }
    lines << QString();
}

// Laid out like the lease section but without an end time, as a reservation is read here with
// address, MAC and host name alone.
void add_reservations(QStringList& lines, const Json& payload) {
    const Json reservations = json_array(payload, "reservations");
    lines << QStringLiteral("=== DHCP FOGLALÁSOK (%1 db) ===").arg(reservations.size());
    for (const Json& reservation : reservations) {
        if (reservation.is_object()) {
            lines << QStringLiteral("- %1 | %2 | %3")
                         .arg(as_it_stands(reservation, "ip"), as_it_stands(reservation, "mac"),
                              or_dash(reservation, "hostname"));
        }
    }
    if (reservations.empty()) {
        lines << QStringLiteral("(nincs foglalás)");
    }
    lines << QString();
}

void add_sessions(QStringList& lines, const Json& payload) {
    const Json sessions = json_object(payload, "sessions");
    // The count is the payload's own figure and is not compared with the names listed below. The
    // selected session's data is not printed, only its name.
    lines << QStringLiteral("=== SESSIONÖK ===")
          << QStringLiteral("Darab: %1").arg(json_integer(sessions, "count").value_or(0))
          << QStringLiteral("Kiválasztott: %1").arg(or_dash(sessions, "selected_name"));
    const Json names = json_array(sessions, "names");
    if (!names.empty()) {
        lines << QStringLiteral("Nevek:");
        // The names keep the payload's order; build_lab_diagnostic_payload has already sorted
        // them.
        for (const Json& name : names) {
            lines << QStringLiteral("- %1").arg(value_text(name));
        }
    }
    lines << QString();
}

void add_tools(QStringList& lines, const Json& payload) {
    const Json tools = json_object(payload, "tools");
    // Both figures are taken from the payload and not counted again from the items, so they agree
    // with the line in the quick summary.
    lines << QStringLiteral("=== TOOL ÁLLAPOT (%1/%2) ===")
                 .arg(json_integer(tools, "ready_count").value_or(0))
                 .arg(json_integer(tools, "total_count").value_or(0));
    for (const Json& tool : json_array(tools, "items")) {
        if (!tool.is_object()) {
            continue;
        }
        const bool exists = json_truthy(tool, "exists", false);
        const QString path = json_text(tool, "path");
        // Each tool gives two lines, the mark with name and id, then the path. A tool without a
        // name shows its id in both places.
        lines << QStringLiteral("%1 %2 [%3]")
                     .arg(exists ? QStringLiteral("✓") : QStringLiteral("•"),
                          first_text(tool, {"name", "id"}), json_text(tool, "id"))
              << QStringLiteral("  Útvonal: %1")
                     .arg(path.isEmpty() ? QStringLiteral("(hiányzik)") : path);
        // The default folder is given only for a tool that was not found, where it tells the
        // reader which folder belongs to it.
        if (!exists) {
            lines << QStringLiteral("  Tools mappa: %1").arg(or_dash(tool, "default_dir"));
        }
    }
    lines << QString();
}

void add_paths(QStringList& lines, const Json& payload) {
    lines << QStringLiteral("=== FÁJLUTAK ===");
    // items() merely refers to the object it walks, so the section is held in a variable that
    // outlives the loop; calling items() on a temporary could leave the loop reading a destroyed
    // object.
    const Json paths = json_object(payload, "paths");
    for (const auto& [key, value] : paths.items()) {
        lines << QStringLiteral("- %1: %2").arg(qs(key), value_text(value));
    }
    lines << QString();
}

void add_panels(QStringList& lines, const Json& payload) {
    // Heading and payload key side by side, in printing order; a new panel needs one more pair
    // here and its text in the payload.
    static const std::pair<const char*, const char*> panels[] = {
        {"RUNTIME PANEL", "runtime_panel_text"},
        {"WORKFLOW PANEL", "workflow_panel_text"},
        {"VARÁZSLÓ PANEL", "wizard_panel_text"},
        {"SESSION PANEL", "session_panel_text"},
    };
    const Json texts = json_object(payload, "panels");
    for (const auto& [title, key] : panels) {
        const QString text = json_text(texts, key).trimmed();
        // fromUtf8 is needed because a title holds accented letters in a plain char array. An
        // empty panel keeps its heading and says "(üres)", so it can be told from a section that
        // was left out.
        lines << QStringLiteral("=== %1 ===").arg(QString::fromUtf8(title))
              << (text.isEmpty() ? QStringLiteral("(üres)") : text) << QString();
    }
}

void add_log_tail(QStringList& lines, const Json& payload) {
    const Json tail = json_array(json_object(payload, "panels"), "log_tail");
    // The number is that of the lines really present, so a short log does not claim the full tail
    // length.
    lines << QStringLiteral("=== NAPLÓ (utolsó %1 sor) ===").arg(tail.size());
    for (const Json& line : tail) {
        lines << value_text(line);
    }
    if (tail.empty()) {
        lines << QStringLiteral("(nincs napló)");
    }
    lines << QString();
}

// Placed inside the page itself, so the saved report needs no second file. "pre-wrap" keeps the
// report's line breaks while still folding long lines to the width of the window.
const QString HTML_STYLE = QStringLiteral(
    "body{background:#0b1220;color:#e5e7eb;font-family:Consolas,\"Cascadia "
    "Mono\",monospace;margin:0;padding:16px;}"
    ".card{background:#111827;border:1px solid "
    "#334155;border-radius:12px;padding:14px;max-width:1400px;margin:0 auto;}"
    "h1{font-family:Segoe UI,Arial,sans-serif;font-size:20px;margin:0 0 10px 0;color:#dbeafe;}"
    ".meta{font-family:Segoe UI,Arial,sans-serif;color:#cbd5e1;margin-bottom:12px;}"
    "pre{white-space:pre-wrap;word-break:break-word;line-height:1.38;font-size:13px;margin:0;}");

} // namespace

// Ignores case and surrounding blanks, so " Router-Recovery " finds its template. Any id not
// listed, the empty one included, gives General instead of an error.
ReportTemplate report_template_for_id(const QString& template_id) {
    const QString id = template_id.trimmed().toLower();
    if (id == QLatin1String("router_recovery") || id == QLatin1String("router-recovery") ||
        id == QLatin1String("router")) {
        return ReportTemplate::RouterRecovery;
    }
    if (id == QLatin1String("esp32_net_test") || id == QLatin1String("esp32") ||
        id == QLatin1String("esp32-net")) {
        return ReportTemplate::Esp32NetTest;
    }
    return ReportTemplate::General;
}

QStringList report_template_block(const QString& template_id, const Json& payload) {
    const ReportTemplate kind = report_template_for_id(template_id);
    const Json ui = json_object(payload, "ui_config");
    const QString address = json_text(ui, "preset_target_ip").trimmed();
    const qint64 port = port_of(ui);

    QStringList lines{template_title(kind),
                      QStringLiteral("Preset: %1").arg(or_dash(ui, "preset"))};
    // The general report leaves this line out when neither an address nor a port is set. The two
    // special templates print it even then, with a dash, because their checks are about that
    // target.
    if (kind != ReportTemplate::General || !address.isEmpty() || port != 0) {
        lines << target_line(address, port);
    }
    // Appending a QStringList to another adds its entries one by one, so each check becomes a line
    // of its own.
    lines << QStringLiteral("Effektív cél IP: %1").arg(or_dash(ui, "effective_target_ip"))
          << QStringLiteral("Checklist:") << checklist(kind);
    return lines;
}

// The order of the calls below is the order of the sections in the report. The payload is only
// read, so the same one can be rendered again as HTML.
QString diag_payload_to_text(const Json& payload) {
    const Json app = json_object(payload, "app");
    QStringList lines{
        report_title(payload), QStringLiteral("Verzió: %1").arg(or_dash(app, "version")),
        QStringLiteral("Export ideje: %1").arg(or_dash(payload, "exported_at")), QString()};
    add_summary(lines, payload);
    // The template id has to be put into the payload before this call; without it the block falls
    // back to the general template.
    lines << QStringLiteral("=== RIPORT SABLON ===")
          << report_template_block(json_text(payload, "report_template"), payload) << QString();
    add_system(lines, payload);
    add_lab(lines, payload);
    add_adapter(lines, payload);
    add_leases(lines, payload);
    add_discovery(lines, payload);
    add_reservations(lines, payload);
    add_sessions(lines, payload);
    add_tools(lines, payload);
    add_paths(lines, payload);
    add_panels(lines, payload);
    add_log_tail(lines, payload);
    // The last entry is the empty line that closes the log section, so the text ends with one line
    // break.
    return lines.join(u'\n');
}

QString html_escape(const QString& text) {
    QString escaped;
    // Room for one eighth more than the input, which spares most regrowing when few characters
    // need escaping; the string still grows beyond it when needed.
    escaped.reserve(text.size() + text.size() / 8);
    // Each character is looked at once, so the ampersands of the inserted entities are not escaped
    // again. a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&#x27;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString diag_payload_to_html(const Json& payload) {
    const Json app = json_object(payload, "app");
    // Escaped once and used twice, as %1 stands both in the page title and in the heading.
    const QString title = html_escape(report_title(payload));
    // All five values go into one arg() call, which replaces the places in a single pass. With
    // chained calls, a "%5" inside the report, say in a log line, would be taken for a
    // placeholder. The page declares UTF-8, so it has to be saved in that encoding for the
    // accented letters to come out right.
    return QStringLiteral("<!doctype html><html lang=\"hu\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1</title><style>%2</style></head><body><div class=\"card\">"
                          "<h1>%1</h1><div class=\"meta\">Verzió: %3 &nbsp;•&nbsp; Export: %4</div>"
                          "<pre>%5</pre></div></body></html>")
        .arg(title, HTML_STYLE, html_escape(or_dash(app, "version")),
             html_escape(or_dash(payload, "exported_at")),
             html_escape(diag_payload_to_text(payload)));
}

} // namespace korvane
