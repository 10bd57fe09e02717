/*
 * Checks how a payload becomes a report for a person to read, and under which path and format it
 * is exported. diag_payload_to_text writes sections under "=== TITLE ===" headings, and
 * diag_payload_to_html puts the same text, escaped, into a single page. Two fixtures pin the
 * complete text, while many other tests pass a small payload and look at one section through
 * section(). That helper relies on an empty line closing a section.
 */
#include "fakes/diagnostic_samples.h"
#include "fakes/json_compare.h"
#include "fakes/test_environment.h"
#include "model/diagnostic_export_rules.h"
#include "model/diagnostic_payload.h"
#include "model/diagnostic_report.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

// The macro has to be a string literal, since "/" is joined to it at compile time. A fixture must
// be saved as UTF-8, or its accented letters won't match.
QString fixture(const QString& name) {
    return QString::fromUtf8(read_bytes(QStringLiteral(KORVANE_FIXTURES_DIR "/") + name));
}

// The payload builder doesn't write report_template, so the key is added here; operator[] on a
// non-const Json creates it.
Json full_payload() {
    Json payload = build_lab_diagnostic_payload(full_diagnostic_input());
    payload["report_template"] = "router_recovery";
    return payload;
}

Json parse(const QString& text) {
    return Json::parse(text.toStdString());
}

// The lines of one "=== TITLE... ===" section of a text report, without the closing empty line.
QStringList section(const QString& report, const QString& title_start) {
    const QStringList lines = report.split(u'\n');
    // Titles such as "TOOL ÁLLAPOT (1/1)" contain parentheses, so the title is escaped before it
    // goes into the pattern. The ".*" lets "KIOSZTÁSOK" match a longer heading, and the first
    // match wins.
    const qsizetype start = lines.indexOf(
        QRegularExpression(u"^=== "_s + QRegularExpression::escape(title_start) + u".* ===$"_s));
    if (start < 0) {
        return {};
    }
    // The report ends with a line break, so split() leaves an empty last item and the last section
    // has an end too. With the heading at 10 and the empty line at 14, mid(11, 3) returns items 11
    // to 13. An empty line inside a body would cut the section short.
    const qsizetype end = lines.indexOf(QString(), start);
    return lines.mid(start + 1, end - start - 1);
}

} // namespace

class TestDiagnosticReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "full" is a marker, not JSON, because that payload is built in code. The {} row makes sure
    // that a report still comes out when every section is missing.
    void text_report_fixtures_data() {
        QTest::addColumn<QString>("payload"); // "full" or a JSON text
        QTest::addColumn<QString>("fixture_name");
        QTest::newRow("full payload") << u"full"_s << u"diagnostic_report_full.txt"_s;
        QTest::newRow("empty payload") << u"{}"_s << u"diagnostic_report_empty.txt"_s;
    }

    void text_report_fixtures() {
        QFETCH(QString, payload);
        QFETCH(QString, fixture_name);
        const Json source = payload == QLatin1String("full") ? full_payload() : parse(payload);
        const QString report = diag_payload_to_text(source);
        QCOMPARE(report, fixture(fixture_name));
        QVERIFY(report.endsWith(u"\n"_s) && !report.endsWith(u"\n\n"_s));
    }

    // Ids are trimmed and compared without regard to case, and some short or hyphenated forms are
    // accepted. A space inside is not: "router recovery" falls back to the general template, just
    // as an empty id does.
    void template_ids_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        const QString router = u"Sablon: Router recovery riport"_s;
        const QString esp32 = u"Sablon: ESP32 hálózati teszt riport"_s;
        const QString general = u"Sablon: Általános lab riport"_s;
        QTest::newRow("router_recovery") << u"router_recovery"_s << router;
        QTest::newRow("router-recovery") << u"router-recovery"_s << router;
        QTest::newRow("' Router '") << u" Router "_s << router;
        QTest::newRow("esp32_net_test upper case") << u"ESP32_NET_TEST"_s << esp32;
        QTest::newRow("esp32") << u"esp32"_s << esp32;
        QTest::newRow("esp32-net") << u"esp32-net"_s << esp32;
        QTest::newRow("general") << u"general"_s << general;
        QTest::newRow("empty") << QString() << general;
        QTest::newRow("unknown") << u"router recovery"_s << general;
    }

    // The id is passed once directly and once through report_template, so both ways must read it
    // alike. value(0) gives an empty string for an empty list, so a missing section fails the
    // comparison instead of crashing.
    void template_ids() {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QCOMPARE(report_template_block(id, full_payload()).value(0), title);
        Json payload = full_payload();
        payload["report_template"] = ss(id);
        QCOMPARE(section(diag_payload_to_text(payload), u"RIPORT SABLON"_s).value(0), title);
    }

    // The general template prints the target line if there is an address or a port: " " with port
    // 0 gives no line, and port 8080 alone gives "-/8080". A port may also come as text, such as
    // "22".
    void template_target_line_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("ui_config");
        QTest::addColumn<QStringList>("expected");
        const QStringList general_checks{u"Checklist:"_s, u"• Lab fut? (host IP / adapter)"_s,
                                         u"• Kiosztások / felderítés van?"_s,
                                         u"• Alap toolok elérhetők? (PuTTY/Wireshark/Nmap)"_s};
        QTest::newRow("general without a target")
            << u"general"_s << uR"({"preset": "Router", "preset_target_ip": " ",
                                    "preset_target_port": 0})"_s
            << QStringList{u"Sablon: Általános lab riport"_s, u"Preset: Router"_s,
                           u"Effektív cél IP: -"_s} +
                   general_checks;
        QTest::newRow("general with only a port")
            << u"general"_s
            << uR"({"preset_target_port": 8080, "effective_target_ip": "10.0.0.9"})"_s
            << QStringList{u"Sablon: Általános lab riport"_s, u"Preset: -"_s,
                           u"Preset cél IP/port: -/8080"_s, u"Effektív cél IP: 10.0.0.9"_s} +
                   general_checks;
        QTest::newRow("general with an address and a port given as text")
            << u"general"_s
            << uR"({"preset_target_ip": " 10.0.0.5 ", "preset_target_port": "22"})"_s
            << QStringList{u"Sablon: Általános lab riport"_s, u"Preset: -"_s,
                           u"Preset cél IP/port: 10.0.0.5/22"_s, u"Effektív cél IP: -"_s} +
                   general_checks;
        QTest::newRow("esp32 always has the target line")
            << u"esp32"_s << uR"({"preset": "ESP32", "preset_target_port": ""})"_s
            << QStringList{u"Sablon: ESP32 hálózati teszt riport"_s,
                           u"Preset: ESP32"_s,
                           u"Preset cél IP/port: -"_s,
                           u"Effektív cél IP: -"_s,
                           u"Checklist:"_s,
                           u"• DHCP kap-e címet?"_s,
                           u"• mDNS/Bonjour látszik? (udp.port==5353)"_s,
                           u"• HTTP/Web UI elérhető? (80/443)"_s,
                           u"• MQTT látszik? (1883/8883)"_s,
                           u"• Nmap: nyitott portok a cél IP-n (a preset port listával)"_s};
    }

    void template_target_line() {
        QFETCH(QString, id);
        QFETCH(QString, ui_config);
        QFETCH(QStringList, expected);
        // An initializer list of pairs that start with a string becomes a Json object, so this
        // payload is a map with the single key ui_config.
        QCOMPARE(report_template_block(id, Json{{"ui_config", parse(ui_config)}}), expected);
    }

    // Both sides of the limit of 200 are covered: 205 rows give 200 lines plus one that counts the
    // other 5, and exactly 200 rows give no extra line.
    void discovery_rows_are_capped_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last_line");
        QTest::newRow("205 rows") << 205 << u"... (5 további sor)"_s;
        QTest::newRow("200 rows") << 200 << u"- 10.0.0.200 | 02-00-00-00-00-C8 | -"_s;
    }

    void discovery_rows_are_capped() {
        QFETCH(int, count);
        QFETCH(QString, last_line);
        Json rows = Json::array();
        for (int i = 1; i <= count; ++i) {
            // The last MAC byte is the row number in hexadecimal, padded to two digits, so row 200
            // ends in C8. Counts up to 255 keep address and MAC well formed. The rows hold no
            // name, hence the "-" at the end of a line.
            rows.push_back(
                Json{{"ip", ss(u"10.0.0.%1"_s.arg(i))},
                     {"mac", ss(u"02-00-00-00-00-%1"_s.arg(i, 2, 16, QChar(u'0')).toUpper())}});
        }
        const QString report = diag_payload_to_text(Json{{"discovery", rows}});
        // The heading carries the full count, 205, not the number of lines shown. The size is
        // checked before back() is called, because back() needs a list that isn't empty.
        const QStringList lines = section(report, u"FELDERÍTÉS / ARP (%1 db)"_s.arg(count));
        QCOMPARE(lines.size(), count > 200 ? 201 : count);
        QCOMPARE(lines.value(199), u"- 10.0.0.200 | 02-00-00-00-00-C8 | -"_s);
        QCOMPARE(lines.back(), last_line);
    }

    // A person reads dnsmasq's Unix seconds as a local date; the payload keeps the raw value.
    void lease_ends_are_readable_data() {
        QTest::addColumn<QString>("expires");
        QTest::addColumn<bool>("unix_time");
        QTest::addColumn<QString>("shown");
        // fromSecsSinceEpoch() gives local time, so the expected text is computed on the machine
        // that runs the test; a fixed text would fail in another time zone.
        const QString dnsmasq_end =
            QDateTime::fromSecsSinceEpoch(1799083333).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        QTest::newRow("dnsmasq seconds") << u"1799083333"_s << true << dnsmasq_end;
        // Zero seconds means a lease without an end, not a date in 1970. An empty text gives "-"
        // even with the flag set, so it has to be told apart from 0.
        QTest::newRow("dnsmasq infinite") << u"0"_s << true << u"korlátlan"_s;
        QTest::newRow("Windows server text")
            << u"2024-05-06 08:00:00"_s << false << u"2024-05-06 08:00:00"_s;
        // These are the same digits as in the first row, but with the flag off they are shown
        // unchanged: the flag decides, not the look of the text.
        QTest::newRow("Windows server number") << u"1799083333"_s << false << u"1799083333"_s;
        QTest::newRow("none") << QString() << true << u"-"_s;
    }

    void lease_ends_are_readable() {
        QFETCH(QString, expires);
        QFETCH(bool, unix_time);
        QFETCH(QString, shown);
        DiagnosticInput input = full_diagnostic_input();
        // The cells are in the order host, IP, MAC, end, while the report line starts with IP and
        // MAC and puts the host third.
        input.lease_table = {{u"cam"_s, u"10.77.77.110"_s, u"AA-BB-CC-00-11-22"_s, expires}};
        input.lease_end_is_unix_time = unix_time;
        const Json payload = build_lab_diagnostic_payload(input);
        QCOMPARE(payload["leases"][0].value("expires", ""), expires.toStdString());
        const QString line = u"- 10.77.77.110 | AA-BB-CC-00-11-22 | cam | "_s + shown;
        QCOMPARE(section(diag_payload_to_text(payload), u"KIOSZTÁSOK"_s), QStringList{line});
        QVERIFY(diag_payload_to_html(payload).contains(html_escape(line)));
    }

    // A found tool takes two lines and a missing one three, because the tools folder is printed
    // just for a missing tool. The id stands in for an empty or absent name.
    void tool_lines_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("found: two lines")
            << uR"({"id": "nmap", "name": "Nmap", "path": "C:\\T\\nmap.exe", "exists": true,
                    "default_dir": "C:\\T"})"_s
            << QStringList{u"✓ Nmap [nmap]"_s, u"  Útvonal: C:\\T\\nmap.exe"_s};
        QTest::newRow("missing: three lines")
            << uR"({"id": "nmap", "name": "", "path": "", "exists": false,
                    "default_dir": "C:\\tools\\nmap"})"_s
            << QStringList{u"• nmap [nmap]"_s, u"  Útvonal: (hiányzik)"_s,
                           u"  Tools mappa: C:\\tools\\nmap"_s};
        QTest::newRow("missing without a folder")
            << uR"({"id": "x"})"_s
            << QStringList{u"• x [x]"_s, u"  Útvonal: (hiányzik)"_s, u"  Tools mappa: -"_s};
        // An item that is plain text is skipped, yet the heading still says 1/1, because the
        // counts are read from the payload and not worked out from the items.
        QTest::newRow("not a map") << u"\"nmap\""_s << QStringList{};
    }

    void tool_lines() {
        QFETCH(QString, row);
        QFETCH(QStringList, expected);
        // Json::array() is spelled out so that one row becomes a list with one item; bare braces
        // around a single Json could be taken as a copy of it.
        const Json payload{
            {"tools",
             {{"ready_count", 1}, {"total_count", 1}, {"items", Json::array({parse(row)})}}}};
        QCOMPARE(section(diag_payload_to_text(payload), u"TOOL ÁLLAPOT (1/1)"_s), expected);
    }

    void panel_texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("only spaces") << u"   \n  "_s << QStringList{u"(üres)"_s};
        // The text is trimmed as a whole, not line by line: the first line loses its indent, while
        // the second keeps its two leading spaces.
        QTest::newRow("trimmed, inner lines kept")
            << u"\n  Cél: 10.0.0.9\n  Port: 22  \n"_s
            << QStringList{u"Cél: 10.0.0.9"_s, u"  Port: 22"_s};
    }

    void panel_texts() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QString report =
            diag_payload_to_text(Json{{"panels", {{"session_panel_text", ss(text)}}}});
        QCOMPARE(section(report, u"SESSION PANEL"_s), expected);
        QCOMPARE(section(report, u"RUNTIME PANEL"_s), QStringList{u"(üres)"_s});
    }

    void adapter_section_data() {
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("live read failed")
            << uR"({"link": {"label": "Nincs kábel / nincs link", "status_raw": "Disconnected"},
                    "live_ipv4_state": {"error": "Időtúllépés", "ips": [{"IPAddress": "1.2.3.4"}]}})"_s
            << QStringList{u"Link állapot: Nincs kábel / nincs link"_s,
                           u"Raw státusz: Disconnected"_s,
                           u"Élő IPv4 lekérdezés hiba: Időtúllépés"_s};
        QTest::newRow("live state without addresses, gateway or DNS")
            << uR"({"live_ipv4_state": {"alias": "E", "gateway": null, "dns": [], "ips": []}})"_s
            << QStringList{u"Link állapot: -"_s};
        // Texts are printed bare and other types as compact JSON, with ő left unescaped. A null or
        // an empty text still gets its line here, unlike in the live state, where empty values are
        // left out. The lines follow the key order of the record.
        QTest::newRow("cache values that are not texts")
            << uR"({"runtime_state_cache": {"alias": "Labor hálózat", "index": 12, "up": true,
                    "dns": ["ő.example", "10.0.0.1"], "ips": [{"IPAddress": "10.0.0.2",
                    "PrefixLength": 24}], "gateway": null, "ratio": 0.5, "error": ""}})"_s
            << QStringList{u"Link állapot: -"_s,
                           u"Runtime cache:"_s,
                           u"  - alias: Labor hálózat"_s,
                           u"  - index: 12"_s,
                           u"  - up: true"_s,
                           u"  - dns: [\"ő.example\",\"10.0.0.1\"]"_s,
                           u"  - ips: [{\"IPAddress\":\"10.0.0.2\",\"PrefixLength\":24}]"_s,
                           u"  - gateway: null"_s,
                           u"  - ratio: 0.5"_s,
                           u"  - error: "_s};
        QTest::newRow("cache error record")
            << uR"({"runtime_state_cache": {"alias": "E", "error": "Hozzáférés megtagadva"}})"_s
            << QStringList{u"Link állapot: -"_s, u"Runtime cache:"_s, u"  - alias: E"_s,
                           u"  - error: Hozzáférés megtagadva"_s};
        // With a null cache the "Runtime cache:" line goes as well, not just the entries under it.
        QTest::newRow("null cache")
            << uR"({"runtime_state_cache": null})"_s << QStringList{u"Link állapot: -"_s};
    }

    void adapter_section() {
        QFETCH(QString, adapter);
        QFETCH(QStringList, expected);
        QCOMPARE(section(diag_payload_to_text(Json{{"adapter", parse(adapter)}}), u"ADAPTER"_s),
                 expected);
    }

    // The page is spelled out in full, so a change to its markup or styles has to be made here
    // too. Its body is the text report after html_escape(), inside a pre element that keeps line
    // breaks and spacing.
    void html_report_wraps_the_text() {
        const Json payload = full_payload();
        const QString html = diag_payload_to_html(payload);
        const QString text = diag_payload_to_text(payload);
        const QString title = u"Korvane – Lab diagnosztikai riport"_s;
        const QString head =
            u"<!doctype html><html lang=\"hu\"><head><meta charset=\"utf-8\"><meta "
            u"name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>"_s +
            title +
            u"</title><style>"
            u"body{background:#0b1220;color:#e5e7eb;font-family:Consolas,\"Cascadia "
            u"Mono\",monospace;margin:0;padding:16px;}"
            u".card{background:#111827;border:1px solid "
            u"#334155;border-radius:12px;padding:14px;max-width:1400px;margin:0 auto;}"
            u"h1{font-family:Segoe UI,Arial,sans-serif;font-size:20px;margin:0 0 10px "
            u"0;color:#dbeafe;}"
            u".meta{font-family:Segoe UI,Arial,sans-serif;color:#cbd5e1;margin-bottom:12px;}"
            u"pre{white-space:pre-wrap;word-break:break-word;line-height:1.38;font-size:13px;"
            u"margin:0;}</style></head><body><div class=\"card\"><h1>"_s +
            title +
            u"</h1><div class=\"meta\">Verzió: v4.3.5 &nbsp;•&nbsp; Export: 2024-05-06 "
            u"07:08:09</div><pre>"_s;
        QCOMPARE(html, head + html_escape(text) + u"</pre></div></body></html>"_s);
        // One line: the only line breaks are those of the text inside `pre`.
        QCOMPARE(html.count(u'\n'), text.count(u'\n'));
    }

    // The text report shows the name unchanged, and the page shows it as entities. Written raw
    // into the page, "<cam>" would be read as a tag and vanish from view.
    void host_name_with_angle_brackets() {
        const Json payload = full_payload();
        const QString text = diag_payload_to_text(payload);
        const QString html = diag_payload_to_html(payload);
        QVERIFY(text.contains(u"- 10.66.66.130 | aa-bb-cc-00-11-44 | <cam> & 'x' \"y\"\n"_s));
        QVERIFY(html.contains(
            u"- 10.66.66.130 | aa-bb-cc-00-11-44 | &lt;cam&gt; &amp; &#x27;x&#x27; &quot;y&quot;\n"_s));
        QVERIFY(!html.contains(u"<cam>"_s));
    }

    // Title and meta line are built apart from the report text, so they need escaping of their
    // own. A missing version or export time is shown as "-".
    void title_and_meta_are_escaped() {
        const Json payload{{"app", {{"name", "K<&>"}, {"version", "v'1\""}}},
                           {"exported_at", "<now>"}};
        const QString html = diag_payload_to_html(payload);
        QVERIFY(html.contains(u"<title>K&lt;&amp;&gt; – Lab diagnosztikai riport</title>"_s));
        QVERIFY(html.contains(u"<h1>K&lt;&amp;&gt; – Lab diagnosztikai riport</h1>"_s));
        QVERIFY(html.contains(
            u"<div class=\"meta\">Verzió: v&#x27;1&quot; &nbsp;•&nbsp; Export: &lt;now&gt;</div>"_s));
        QVERIFY(diag_payload_to_html(Json::object())
                    .contains(u"<div class=\"meta\">Verzió: - &nbsp;•&nbsp; Export: -</div>"_s));
    }

    // The ampersand must not be replaced after the other characters: "<" would become "&lt;" and
    // then "&amp;lt;". Escaping twice changes the text again, so a value should go through it
    // once.
    void html_escape_table_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all five") << u"a&b<c>d\"e'f"_s << u"a&amp;b&lt;c&gt;d&quot;e&#x27;f"_s;
        QTest::newRow("already escaped is escaped again") << u"&amp;"_s << u"&amp;amp;"_s;
        QTest::newRow("non-ASCII and line breaks untouched") << u"ő – •\n✓"_s << u"ő – •\n✓"_s;
    }

    void html_escape_table() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(html_escape(text), expected);
    }

    // An extension of .txt or .html, whatever its case, is kept and decides the format, even
    // against the filter. Otherwise the filter decides, and its extension replaces the last one or
    // is added: "a.tar.gz" with the text filter becomes "a.tar.txt".
    void extension_rule_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("html");
        const QString text_filter = u"Szöveg riport (*.txt)"_s;
        const QString html_filter = u"HTML riport (*.html)"_s;
        QTest::newRow("none + HTML filter")
            << u"/r/lab_report"_s << html_filter << u"/r/lab_report.html"_s << true;
        QTest::newRow("none + text filter")
            << u"/r/lab_report"_s << text_filter << u"/r/lab_report.txt"_s << false;
        QTest::newRow(".log + text filter")
            << u"/r/a.log"_s << text_filter << u"/r/a.txt"_s << false;
        QTest::newRow(".log + HTML filter")
            << u"/r/a.log"_s << html_filter << u"/r/a.html"_s << true;
        QTest::newRow(".HTML kept") << u"/r/a.HTML"_s << text_filter << u"/r/a.HTML"_s << true;
        QTest::newRow(".Txt kept") << u"/r/a.Txt"_s << html_filter << u"/r/a.Txt"_s << false;
        QTest::newRow("only the last extension")
            << u"/r/a.tar.gz"_s << text_filter << u"/r/a.tar.txt"_s << false;
        // The dot is looked for in the file name alone; a search through the whole path would cut
        // it at "r.v2".
        QTest::newRow("dot in a folder name")
            << u"C:/r.v2/report"_s << html_filter << u"C:/r.v2/report.html"_s << true;
        QTest::newRow("leading dot is no extension")
            << u"/r/.report"_s << text_filter << u"/r/.report.txt"_s << false;
        QTest::newRow("trailing dot") << u"/r/a."_s << text_filter << u"/r/a.txt"_s << false;
        QTest::newRow(".htm is another extension")
            << u"/r/a.htm"_s << html_filter << u"/r/a.html"_s << true;
    }

    void extension_rule() {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, path);
        QFETCH(bool, html);
        const ReportExportTarget target = report_export_target(chosen, filter);
        QCOMPARE(target.path, path);
        QCOMPARE(target.html, html);
        // renamed records that the path differs from the chosen one: it is true when a.log becomes
        // a.txt and false when a.HTML is kept.
        QCOMPARE(target.renamed, path != chosen);
        QCOMPARE(report_export_kind(target), html ? u"HTML"_s : u"TXT"_s);
    }

    void export_texts() {
        // Windows file names can't contain colons, so these become hyphens, and the space becomes
        // an underscore.
        QCOMPARE(export_file_stamp(u"2024-05-06 07:08:09"_s), u"2024-05-06_07-08-09"_s);
        const ReportExportTarget target{u"/r/a.html"_s, true, false};
        // Without a template the message says "Általános"; a given id is shown as it is, not as
        // the template's title.
        QCOMPARE(report_export_done_message(target, std::nullopt),
                 u"Lab diagnosztikai riport export kész (HTML).\nSablon: Általános\n\n/r/a.html"_s);
        QCOMPARE(report_export_done_message(target, u"esp32_net_test"_s),
                 u"Lab diagnosztikai riport export kész (HTML).\nSablon: esp32_net_test\n\n"
                 u"/r/a.html"_s);
        // A missing id and a blank one both turn into "general", while a real id passes through
        // unchanged.
        QCOMPARE(report_export_template_id(std::nullopt), u"general"_s);
        QCOMPARE(report_export_template_id(u"  "_s), u"general"_s);
        QCOMPARE(report_export_template_id(u"router_recovery"_s), u"router_recovery"_s);
    }
};

QTEST_GUILESS_MAIN(TestDiagnosticReport)
#include "test_diagnostic_report.moc"
