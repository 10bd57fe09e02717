/*
 * Checks the rules that decide whether a lab may start, with plain values and no window or real
 * adapter. The report cases begin with an input that passes, change what they are about and
 * compare the errors, warnings or lines that build_lab_preflight returns, so an extra finding
 * fails a case as surely as a missing one. preflight_dialog then turns a report into a dialog
 * kind, a text and a flag for going on. The remaining cases cover what feeds those rules: the two
 * notions of a private address, the adapter's JSON state and the networks of the other adapters.
 */
#include "model/ipv4.h"
#include "model/lab_preflight.h"

#include <QTest>
#include <algorithm>

using namespace korvane;

namespace {

// A lab port that passes every check.
PreflightInput clean_input() {
    PreflightInput input;
    input.alias = QStringLiteral("Ethernet 2");
    input.link.is_up = true;
    input.link.summary = QStringLiteral("Kapcsolat OK (1 Gbps)");
    input.dhcp_executable_exists = true;
    return input;
}

// Fills in only the name and the network, which is all the overlap check needs for its verdict and
// its message.
OtherAdapterNetwork other(const char* alias, const char* network) {
    OtherAdapterNetwork row;
    row.alias = QString::fromUtf8(alias);
    row.network = QString::fromUtf8(network);
    return row;
}

qsizetype count_starting_with(const QStringList& lines, const QString& marker) {
    return std::count_if(lines.begin(), lines.end(),
                         [&marker](const QString& line) { return line.startsWith(marker); });
}

const QString HOST_IN_POOL =
    QStringLiteral("A Host IP beleesik a DHCP pool tartományba (ütközésveszély).");
const QString NETWORK_OR_BROADCAST =
    QStringLiteral("A host/pool mezők hálózati vagy broadcast címet tartalmaznak.");
const QString DHCP_MISSING = QStringLiteral("DHCP backend be van kapcsolva, de az Open DHCP "
                                            "Server nincs beállítva az Eszközkönyvtárban.");
const QString POOL_NOT_PRIVATE =
    QStringLiteral("A DHCP tartomány legyen privát tartományban (10.x / 172.16-31.x / 192.168.x).");

} // namespace

class TestLabPreflight : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void no_adapter_gives_exactly_two_lines() {
        PreflightInput input = clean_input();
        // An alias made of spaces counts as no selection.
        input.alias = QStringLiteral("  ");
        const PreflightReport report = build_lab_preflight(input);
        QVERIFY(!report.ok);
        QCOMPARE(report.errors, QStringList{QStringLiteral("Nincs kiválasztva lab adapter.")});
        // The report stops at once: although the form is valid, no network, pool or guard bullet
        // follows the error.
        QCOMPARE(report.lines, (QStringList{QStringLiteral("Lab előellenőrzés"),
                                            QStringLiteral("✗ Nincs kiválasztva lab adapter.")}));
        // The two flags are show, then confirm. This pair is the preflight button's case, where
        // the result is displayed but nothing waits for a confirmation.
        const PreflightDialog dialog =
            preflight_dialog(report, true, false, QStringLiteral("Előellenőrzés"));
        QCOMPARE(dialog.kind, PreflightDialog::Kind::Warning);
        QCOMPARE(dialog.text, QStringLiteral("Az előellenőrzés hibát talált.\n\n"
                                             "Nincs kiválasztva lab adapter."));
        QVERIFY(!dialog.proceed);
    }

    void form_error_becomes_the_single_error_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("message");
        // The form's address parser refuses an octet such as 01, while is_private_ipv4 accepts
        // leading zeros.
        QTest::newRow("leading zero")
            << QStringLiteral("10.66.66.01") << QStringLiteral("Érvénytelen IPv4 cím: 10.66.66.01");
        // The input must come back unchanged inside the message. It holds a text direction
        // character and a %1, which a later arg() call on the finished message would replace.
        QTest::newRow("any text") << QStringLiteral("'; rm -rf / \u202e%1")
                                  << QStringLiteral("Érvénytelen IPv4 cím: '; rm -rf / \u202e%1");
        QTest::newRow("other network") << QStringLiteral("10.1.1.1")
                                       << QStringLiteral("A DHCP pool legyen ugyanabban a "
                                                         "hálózatban mint a host IP");
    }

    void form_error_becomes_the_single_error() {
        QFETCH(QString, host);
        QFETCH(QString, message);
        PreflightInput input = clean_input();
        input.form.host_ip = host;
        const PreflightReport report = build_lab_preflight(input);
        QVERIFY(!report.ok);
        QCOMPARE(report.errors, QStringList{message});
        // The visible line gets a prefix that the errors list does not carry. The report also ends
        // here, without even the adapter bullet.
        QCOMPARE(report.lines, (QStringList{QStringLiteral("Lab előellenőrzés"),
                                            QStringLiteral("✗ Konfiguráció hiba: ") + message}));
    }

    void clean_lab_port_passes() {
        const PreflightReport report = build_lab_preflight(clean_input());
        QVERIFY(report.ok);
        QVERIFY(report.warnings.isEmpty());
        // The order is part of the contract: title, four bullets, an empty line, then the verdict.
        // The warnings case relies on the empty line being at index 5.
        QCOMPARE(report.lines,
                 (QStringList{
                     QStringLiteral("Lab előellenőrzés"),
                     QStringLiteral("• Adapter: Ethernet 2"),
                     QStringLiteral("• Lab hálózat: 10.66.66.0/24 (host: 10.66.66.1, mask: "
                                    "255.255.255.0)"),
                     QStringLiteral("• DHCP tartomány: 10.66.66.100 – 10.66.66.150"),
                     QStringLiteral("• Biztonsági őr: BE"),
                     QString(),
                     QStringLiteral("✓ Az alap ellenőrzések rendben vannak. Indítható a lab."),
                 }));
    }

    void address_checks_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("host in pool")
            << QStringLiteral("10.66.66.120") << QStringLiteral("10.66.66.100")
            << QStringLiteral("10.66.66.150") << QStringList{HOST_IN_POOL};
        // The pool includes its last address, so a host at .150 collides with a pool of .100 to
        // .150.
        QTest::newRow("host is pool end")
            << QStringLiteral("10.66.66.150") << QStringLiteral("10.66.66.100")
            << QStringLiteral("10.66.66.150") << QStringList{HOST_IN_POOL};
        // The host lies outside the pool here, so the /24 network address .0 is the only thing
        // wrong.
        QTest::newRow("host is network address")
            << QStringLiteral("10.66.66.0") << QStringLiteral("10.66.66.100")
            << QStringLiteral("10.66.66.150") << QStringList{NETWORK_OR_BROADCAST};
        QTest::newRow("host is broadcast")
            << QStringLiteral("10.66.66.255") << QStringLiteral("10.66.66.100")
            << QStringLiteral("10.66.66.150") << QStringList{NETWORK_OR_BROADCAST};
        // The pool now runs from .100 to .255 and takes in the broadcast address. The host at .1
        // stays below it, which avoids a second error.
        QTest::newRow("pool ends at broadcast")
            << QStringLiteral("10.66.66.1") << QStringLiteral("10.66.66.100")
            << QStringLiteral("10.66.66.255") << QStringList{NETWORK_OR_BROADCAST};
        // A pool from .0 to .150 would contain the default host .1, so the host moves to .200 to
        // keep the network address as the single error.
        QTest::newRow("pool starts at network")
            << QStringLiteral("10.66.66.200") << QStringLiteral("10.66.66.0")
            << QStringLiteral("10.66.66.150") << QStringList{NETWORK_OR_BROADCAST};
    }

    void address_checks() {
        QFETCH(QString, host);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, errors);
        PreflightInput input = clean_input();
        input.form.host_ip = host;
        input.form.pool_start = start;
        input.form.pool_end = end;
        QCOMPARE(build_lab_preflight(input).errors, errors);
    }

    void guard_on_rejects_a_public_range() {
        PreflightInput input = clean_input();
        input.form.host_ip = QStringLiteral("8.8.8.1");
        input.form.pool_start = QStringLiteral("8.8.8.100");
        input.form.pool_end = QStringLiteral("8.8.8.150");
        // The host error names its address, whereas the pool gets one fixed sentence although both
        // of its ends are public.
        QCOMPARE(build_lab_preflight(input).errors,
                 (QStringList{QStringLiteral("Host IP nem privát tartomány: 8.8.8.1"),
                              POOL_NOT_PRIVATE}));
    }

    void guard_off_skips_privacy_and_overlap_only() {
        PreflightInput input = clean_input();
        input.form.safety_guard = false;
        input.form.host_ip = QStringLiteral("8.8.8.120");
        input.form.pool_start = QStringLiteral("8.8.8.100");
        input.form.pool_end = QStringLiteral("8.8.8.150");
        input.other_networks = {other("Wi-Fi", "8.8.0.0/16")};
        input.dhcp_executable_exists = false;
        const PreflightReport report = build_lab_preflight(input);
        // Two errors do not depend on the guard: host .120 lies within the pool .100 to .150, and
        // the DHCP program is missing.
        QCOMPARE(report.errors, (QStringList{HOST_IN_POOL, DHCP_MISSING}));
        QVERIFY(report.lines.contains(QStringLiteral("• Biztonsági őr: KI")));
    }

    void overlap_names_the_adapter_once() {
        PreflightInput input = clean_input();
        input.other_networks = {
            other("Wi-Fi", "192.168.1.0/24"),     other("Ethernet 3", "10.66.0.0/16"),
            other("Ethernet 3", "10.66.66.0/24"), other("Broken", "10.66.66.0/99"),
            other("Broken", "garbage"),           other("vEthernet", "10.0.0.0/8"),
        };
        QCOMPARE(build_lab_preflight(input).errors,
                 (QStringList{QStringLiteral("Tartomány ütközés: 10.66.66.0/24 átfed a(z) "
                                             "Ethernet 3 adapterrel (10.66.0.0/16)."),
                              QStringLiteral("Tartomány ütközés: 10.66.66.0/24 átfed a(z) "
                                             "vEthernet adapterrel (10.0.0.0/8).")}));
    }

    void gateway_and_dns_give_two_warnings_asked_once() {
        PreflightInput input = clean_input();
        // Two DNS servers are given on purpose: the warning names only the first, so the number of
        // warnings does not grow with the list.
        input.live_state = live_state_from_json(Json::parse(
            R"({"alias": "Ethernet 2", "gateway": "192.168.1.1", "dns": ["192.168.1.53", "1.1.1.1"]})"));
        const PreflightReport report = build_lab_preflight(input);
        QVERIFY(report.ok);
        const QStringList warnings = {
            QStringLiteral("A kiválasztott adapteren jelenleg átjáró van beállítva (192.168.1.1) "
                           "– lehet, hogy nem izolált lab port."),
            QStringLiteral("A kiválasztott adapteren DNS cím látszik (192.168.1.53) – ellenőrizd, "
                           "hogy biztosan a lab portot választottad."),
        };
        QCOMPARE(report.warnings, warnings);
        // The first five lines are the title and the four bullets. From there on the warning
        // section takes the place of the success line, although report.ok is true.
        QCOMPARE(report.lines.mid(5), (QStringList{QString(), QStringLiteral("Figyelmeztetések"),
                                                   QStringLiteral("• ") + warnings[0],
                                                   QStringLiteral("• ") + warnings[1]}));
        // With confirm set, the two warnings are joined into a single question that names the
        // action in brackets at its end.
        const PreflightDialog dialog =
            preflight_dialog(report, false, true, QStringLiteral("Lab indítása"));
        QCOMPARE(dialog.kind, PreflightDialog::Kind::Question);
        QCOMPARE(dialog.text, QStringLiteral("Az előellenőrzés figyelmeztetéseket talált:\n\n") +
                                  warnings.join(QLatin1Char('\n')) +
                                  QStringLiteral("\n\nFolytatod a műveletet? (Lab indítása)"));
    }

    void link_down_is_a_warning_unknown_is_not() {
        PreflightInput input = clean_input();
        // The first member is an optional bool: false means the link is known to be down, while
        // nullopt further down means its state could not be told and must not raise a warning.
        input.link = {false, QStringLiteral("Nincs kábel / nincs link"), {}, {}};
        QCOMPARE(build_lab_preflight(input).warnings,
                 QStringList{QStringLiteral("Nincs link a lab adapteren (Nincs kábel / nincs "
                                            "link). Kábel / eszköz ellenőrzés javasolt.")});
        input.link = {std::nullopt, QStringLiteral("Állapot ismeretlen"), {}, {}};
        QVERIFY(build_lab_preflight(input).warnings.isEmpty());
    }

    void dhcp_backend_needs_its_executable() {
        PreflightInput input = clean_input();
        input.dhcp_executable_exists = false;
        QCOMPARE(build_lab_preflight(input).errors, QStringList{DHCP_MISSING});
        // Off Windows the server is a system package, not a tool library entry.
        input.dhcp_from_tool_library = false;
        QCOMPARE(build_lab_preflight(input).errors,
                 QStringList{QStringLiteral("DHCP backend be van kapcsolva, de a dnsmasq nincs "
                                            "telepítve (dnsmasq-base csomag).")});
        // The executable is still marked as missing, but with DHCP serving off it is not needed
        // and the report passes.
        input.form.dhcp_enabled = false;
        QVERIFY(build_lab_preflight(input).ok);
    }

    void thirteen_errors_are_cut_to_twelve_lines_and_six_in_the_dialog() {
        // The thirteen errors add up as follows: public host, public pool, host .120 inside the
        // pool, pool end .255 as broadcast, eight overlapping adapters and the missing DHCP
        // program.
        PreflightInput input = clean_input();
        input.form.host_ip = QStringLiteral("8.8.8.120");
        input.form.pool_start = QStringLiteral("8.8.8.100");
        input.form.pool_end = QStringLiteral("8.8.8.255");
        for (int i = 0; i < 8; ++i) {
            // Each adapter needs a name of its own, because a second overlap under the same name
            // would not be reported. The network is the fourth member, after alias, address and
            // prefix.
            input.other_networks.push_back(
                {QStringLiteral("NIC %1").arg(i), {}, {}, QStringLiteral("8.8.8.0/24"), {}, {}});
        }
        input.dhcp_executable_exists = false;
        const PreflightReport report = build_lab_preflight(input);
        QCOMPARE(report.errors.size(), 13);
        QCOMPARE(report.errors.last(), DHCP_MISSING);
        // The limit applies to the displayed lines only, while report.errors keeps all thirteen.
        // The missing program is the last error, so it is the one that drops out of the lines.
        QCOMPARE(count_starting_with(report.lines, QStringLiteral("✗ ")), 12);
        QVERIFY(!report.lines.contains(QStringLiteral("✗ ") + DHCP_MISSING));
        // Both kinds of caller get the same warning box, and its text stops after the first six
        // errors.
        for (bool show : {true, false}) {
            const PreflightDialog dialog =
                preflight_dialog(report, show, !show, QStringLiteral("X"));
            QCOMPARE(dialog.kind, PreflightDialog::Kind::Warning);
            QCOMPARE(dialog.text, QStringLiteral("Az előellenőrzés hibát talált.\n\n") +
                                      report.errors.mid(0, 6).join(QLatin1Char('\n')));
        }
    }

    void dialog_rules_of_the_callers_data() {
        QTest::addColumn<bool>("with_error");
        QTest::addColumn<bool>("with_warning");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("confirm");
        // The enum is carried as an int, so it needs no meta type registration for the data table.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("proceed");
        using Kind = PreflightDialog::Kind;
        // No dialog does not mean permission: proceed is false here although the kind is None, so
        // a caller has to read proceed and not only the kind.
        QTest::newRow("error, silent caller")
            << true << false << false << false << int(Kind::None) << false;
        QTest::newRow("error, start")
            << true << false << false << true << int(Kind::Warning) << false;
        QTest::newRow("warning, button")
            << false << true << true << false << int(Kind::Information) << true;
        // For a question, proceed stays false because the go-ahead depends on the user's answer.
        QTest::newRow("warning, start")
            << false << true << false << true << int(Kind::Question) << false;
        // With both flags set the question wins over the information box, so a caller that also
        // displays results cannot pass over the confirmation.
        QTest::newRow("warning, one-click")
            << false << true << true << true << int(Kind::Question) << false;
        QTest::newRow("clean, button")
            << false << false << true << false << int(Kind::Information) << true;
        // A start without findings goes ahead with no dialog at all.
        QTest::newRow("clean, start") << false << false << false << true << int(Kind::None) << true;
    }

    void dialog_rules_of_the_callers() {
        QFETCH(bool, with_error);
        QFETCH(bool, with_warning);
        QFETCH(bool, show);
        QFETCH(bool, confirm);
        QFETCH(int, kind);
        QFETCH(bool, proceed);
        // The ok flag is stored separately from the error list, so a report built by hand has to
        // keep the two in agreement.
        PreflightReport report{!with_error, {}, {}, {}};
        if (with_error) {
            report.errors = QStringList{QStringLiteral("E")};
        }
        if (with_warning) {
            report.warnings = QStringList{QStringLiteral("W")};
        }
        const PreflightDialog dialog = preflight_dialog(report, show, confirm, QStringLiteral("A"));
        QCOMPARE(int(dialog.kind), kind);
        QCOMPARE(dialog.proceed, proceed);
    }

    void information_texts() {
        PreflightReport report{true, {}, {}, {}};
        QCOMPARE(preflight_dialog(report, true, false, QStringLiteral("A")).text,
                 QStringLiteral("Előellenőrzés rendben – a lab indítható."));
        // Seven warnings go in and six come out: W7 is missing from the expected text, the same
        // limit of six that applies to errors.
        for (int i = 1; i <= 7; ++i) {
            report.warnings.append(QStringLiteral("W%1").arg(i));
        }
        QCOMPARE(preflight_dialog(report, true, false, QStringLiteral("A")).text,
                 QStringLiteral("Előellenőrzés kész. Figyelmeztetések vannak, de folytatható.\n\n"
                                "W1\nW2\nW3\nW4\nW5\nW6"));
    }

    // Compares two notions of "private". The rfc1918 column covers just 10/8, 172.16/12 and
    // 192.168/16, while the guard column also accepts special ranges such as loopback and
    // link-local. In each row where the first is true, the second is true as well.
    void privacy_notions_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("rfc1918");
        QTest::addColumn<bool>("guard");
        QTest::newRow("10/8") << QStringLiteral("10.66.66.1") << true << true;
        // The 172 block spans second octets 16 to 31, so 15 and 32 are the nearest values outside
        // it on either side.
        QTest::newRow("172.15 below") << QStringLiteral("172.15.0.1") << false << false;
        QTest::newRow("172.16") << QStringLiteral("172.16.0.1") << true << true;
        QTest::newRow("172.31 top") << QStringLiteral("172.31.255.255") << true << true;
        QTest::newRow("172.32 above") << QStringLiteral("172.32.0.1") << false << false;
        QTest::newRow("192.168") << QStringLiteral("192.168.1.10") << true << true;
        QTest::newRow("link-local") << QStringLiteral("169.254.10.1") << false << true;
        QTest::newRow("shared space") << QStringLiteral("100.64.1.1") << false << false;
        QTest::newRow("shared space top") << QStringLiteral("100.127.255.254") << false << false;
        QTest::newRow("this network") << QStringLiteral("0.1.2.3") << false << true;
        QTest::newRow("loopback") << QStringLiteral("127.0.0.1") << false << true;
        QTest::newRow("IETF block") << QStringLiteral("192.0.0.8") << false << true;
        QTest::newRow("IETF block end") << QStringLiteral("192.0.0.255") << false << true;
        QTest::newRow("IETF .9 is global") << QStringLiteral("192.0.0.9") << false << false;
        QTest::newRow("IETF .10 is global") << QStringLiteral("192.0.0.10") << false << false;
        QTest::newRow("after IETF block") << QStringLiteral("192.0.1.1") << false << false;
        QTest::newRow("TEST-NET-1") << QStringLiteral("192.0.2.1") << false << true;
        QTest::newRow("TEST-NET-2") << QStringLiteral("198.51.100.7") << false << true;
        QTest::newRow("TEST-NET-3") << QStringLiteral("203.0.113.9") << false << true;
        QTest::newRow("benchmarking") << QStringLiteral("198.19.255.255") << false << true;
        QTest::newRow("after benchmarking") << QStringLiteral("198.20.0.0") << false << false;
        QTest::newRow("reserved") << QStringLiteral("240.0.0.1") << false << true;
        QTest::newRow("broadcast") << QStringLiteral("255.255.255.255") << false << true;
        QTest::newRow("public") << QStringLiteral("8.8.8.8") << false << false;
    }

    void privacy_notions() {
        QFETCH(QString, address);
        QFETCH(bool, rfc1918);
        QFETCH(bool, guard);
        QCOMPARE(is_private_ipv4(address), rfc1918);
        // The guard's version takes a parsed address while the other takes text. Dereferencing is
        // fine because the whole table consists of valid addresses.
        QCOMPARE(is_guard_private_ipv4(*parse_ipv4(address)), guard);
    }

    void is_private_ipv4_reading_data() {
        QTest::addColumn<QString>("text");
        // QFETCH declares a variable with the column's name, and "private" is a C++ keyword, hence
        // the trailing underscore.
        QTest::addColumn<bool>("private_");
        QTest::newRow("three parts") << QStringLiteral("10.1.1") << false;
        QTest::newRow("part over 255") << QStringLiteral("192.168.1.256") << false;
        // This reader is more lenient than the form's parser: 010 is taken as decimal 10 and 001
        // as 1.
        QTest::newRow("leading zeros allowed") << QStringLiteral("010.001.1.1") << true;
        QTest::newRow("trimmed") << QStringLiteral("  192.168.0.1 ") << true;
        // The length of a part does not matter, only its value: this run of zeros ends in 1 and is
        // read as 1.
        QTest::newRow("long digit run") << QStringLiteral("10.1.1.00000000000000000001") << true;
        // Twenty nines exceed even an unsigned 64-bit integer. The part must be rejected and not
        // wrap round to some value between 0 and 255.
        QTest::newRow("huge part") << QStringLiteral("10.1.1.99999999999999999999") << false;
        // Many number parsers accept a leading plus sign, so digits have to be checked for
        // explicitly.
        QTest::newRow("sign") << QStringLiteral("10.1.1.+1") << false;
        QTest::newRow("empty part") << QStringLiteral("10..1.1") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void is_private_ipv4_reading() {
        QFETCH(QString, text);
        QFETCH(bool, private_);
        QCOMPARE(is_private_ipv4(text), private_);
    }

    void safe_lab_question_rules() {
        QVERIFY(safe_lab_needs_question(QStringLiteral("100.64.0.5"), true));
        // Link-local addresses count as private for the guard, yet they still need the question,
        // so this rule follows the narrower RFC 1918 notion.
        QVERIFY(safe_lab_needs_question(QStringLiteral("169.254.10.1"), true));
        QVERIFY(!safe_lab_needs_question(QStringLiteral("100.64.0.5"), false));
        // An empty or blank field has no address to ask about, so there is no question even with
        // the mode on.
        QVERIFY(!safe_lab_needs_question(QStringLiteral("   "), true));
        QVERIFY(!safe_lab_needs_question(QStringLiteral("10.66.66.120"), true));
        // The address is trimmed before it goes into the text.
        QCOMPARE(safe_lab_question(QStringLiteral(" 100.64.0.5 ")),
                 QStringLiteral("Safe Lab mód aktív. A megadott IP nem privát tartomány: "
                                "100.64.0.5\n\nBiztosan ezt szeretnéd?"));
    }

    void live_state_reading_data() {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QStringList>("dns");
        QTest::newRow("none") << QByteArray(R"({"gateway": null, "dns": []})") << QString()
                              << QStringList();
        // A single DNS server may arrive as bare text and must become a list of one. The gateway
        // loses its surrounding spaces.
        QTest::newRow("single dns text")
            << QByteArray(R"({"gateway": " 10.0.0.1 ", "dns": "10.0.0.53"})")
            << QStringLiteral("10.0.0.1") << QStringList{QStringLiteral("10.0.0.53")};
        // Numbers, nulls and empty texts are dropped one by one and the usable address is kept.
        // The absent gateway key reads as an empty string.
        QTest::newRow("odd dns items") << QByteArray(R"({"dns": [5, "", "10.0.0.53", null]})")
                                       << QString() << QStringList{QStringLiteral("10.0.0.53")};
        QTest::newRow("wrong types")
            << QByteArray(R"({"gateway": 7, "dns": {"a": 1}})") << QString() << QStringList();
        // A record that carries an error instead of settings gives an empty state, and so no
        // warnings about a gateway or DNS.
        QTest::newRow("error record")
            << QByteArray(R"({"alias": "X", "error": "boom"})") << QString() << QStringList();
        // The document is valid JSON but has no keys to look up, so the reader must test for an
        // object first.
        QTest::newRow("not a map") << QByteArray("null") << QString() << QStringList();
    }

    void live_state_reading() {
        QFETCH(QByteArray, state);
        QFETCH(QString, gateway);
        QFETCH(QStringList, dns);
        const LiveAdapterState live = live_state_from_json(Json::parse(state.toStdString()));
        QCOMPARE(live.gateway, gateway);
        QCOMPARE(live.dns, dns);
    }

    void other_adapter_networks_join_the_list_and_the_addresses() {
        const auto listed = [](const char* name, const char* status) {
            return AdapterListEntry{.name = QString::fromUtf8(name),
                                    .status = QString::fromUtf8(status)};
        };
        // This list sets the order of the result: both Wi-Fi networks come before vEthernet
        // although the address rows start with vEthernet. The two entries with blank names must
        // yield nothing.
        const std::vector<AdapterListEntry> adapters = {
            listed("Ethernet 2", "Up"),
            listed("Wi-Fi", "Up"),
            listed("", "Up"),
            listed("  ", "Up"),
            listed("vEthernet (WSL)", "Disconnected"),
            listed("Bluetooth", "Disconnected"),
        };
        const std::vector<InterfaceAddressRow> rows = {
            {QStringLiteral("Ethernet 2"), QStringLiteral("10.66.66.1"), 24, {}},
            {QStringLiteral("vEthernet (WSL)"), QStringLiteral("172.20.16.1"), 20, {}},
            {QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.23"), 24,
             QStringLiteral("192.168.1.1")},
            {QStringLiteral("Wi-Fi"), QStringLiteral("169.254.3.4"), 16, {}},
            {QStringLiteral("Wi-Fi"), QStringLiteral("10.66.0.5"), 16,
             QStringLiteral("192.168.1.1")},
            {QStringLiteral("Bluetooth"), QStringLiteral("10.9.9.9"), 40, {}},
            {QStringLiteral("Bluetooth"), QStringLiteral("not an address"), 24, {}},
            {QStringLiteral(""), QStringLiteral("10.1.1.1"), 24, {}},
        };
        // The last argument names the lab adapter, whose own network must not be reported as
        // clashing with itself.
        const std::vector<OtherAdapterNetwork> networks =
            collect_other_adapter_networks(adapters, rows, QStringLiteral("Ethernet 2"));
        QCOMPARE(networks.size(), std::size_t{3});
        const auto row = [](const OtherAdapterNetwork& n) {
            return QStringList{n.alias, n.ip, n.prefix, n.network, n.status, n.gateway};
        };
        QCOMPARE(row(networks[0]),
                 (QStringList{QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.23"),
                              QStringLiteral("24"), QStringLiteral("192.168.1.0/24"),
                              QStringLiteral("Up"), QStringLiteral("192.168.1.1")}));
        QCOMPARE(row(networks[1]),
                 (QStringList{QStringLiteral("Wi-Fi"), QStringLiteral("10.66.0.5"),
                              QStringLiteral("16"), QStringLiteral("10.66.0.0/16"),
                              QStringLiteral("Up"), QStringLiteral("192.168.1.1")}));
        // A /20 mask keeps the upper four bits of the third octet, and 16 & 240 is 16, so the
        // network is 172.20.16.0. A disconnected adapter is still listed, with an empty gateway.
        QCOMPARE(row(networks[2]),
                 (QStringList{QStringLiteral("vEthernet (WSL)"), QStringLiteral("172.20.16.1"),
                              QStringLiteral("20"), QStringLiteral("172.20.16.0/20"),
                              QStringLiteral("Disconnected"), QString()}));

        // The Wi-Fi adapter's second network is the one that clashes with the lab.
        PreflightInput input = clean_input();
        input.other_networks = networks;
        QCOMPARE(build_lab_preflight(input).errors,
                 QStringList{QStringLiteral("Tartomány ütközés: 10.66.66.0/24 átfed a(z) Wi-Fi "
                                            "adapterrel (10.66.0.0/16).")});
    }

    void other_adapter_networks_need_listed_adapters() {
        const std::vector<InterfaceAddressRow> rows = {
            {QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.23"), 24, {}}};
        // An address row whose adapter is not in the list is ignored, so without a list there are
        // no networks however many rows exist.
        QVERIFY(collect_other_adapter_networks({}, rows, QString()).empty());
    }

    // The port check's findings: another server is a warning, a device on the host address an
    // error; a check left out is the sixth bullet, right after the guard's.
    void port_check_data() {
        QTest::addColumn<bool>("guard");
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<bool>("dhcp_in_scope");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("host_taken");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("warnings");
        QTest::newRow("quiet port")
            << true << true << true << QString() << false << false << QString() << 0 << 0;
        QTest::newRow("another server")
            << true << true << true << QString() << true << false << QString() << 0 << 1;
        QTest::newRow("host taken")
            << true << true << true << QString() << false << true << QString() << 1 << 0;
        // A server is present in the findings but must not be reported, because the lab hands out
        // no addresses. The taken host address still counts as an error.
        QTest::newRow("DHCP off: the server is not looked at")
            << true << false << true << QString() << true << true
            << QStringLiteral("DHCP szerver keresés kihagyva – a DHCP kiszolgálás ki van kapcsolva")
            << 1 << 0;
        // DHCP is switched on in the form, but the action does not start it, so the server found
        // is left out here as well, with a different reason.
        QTest::newRow("host address only")
            << true << true << false << QString() << true << false
            << QStringLiteral(
                   "DHCP szerver keresés kihagyva – ez a művelet nem indít DHCP szervert")
            << 0 << 0;
        // Both findings are filled in and both must be ignored: a skip reason outranks whatever
        // the findings contain.
        QTest::newRow("no port") << true << true << true << QStringLiteral("nincs Npcap") << true
                                 << true << QStringLiteral("kihagyva – nincs Npcap") << 0 << 0;
        // With the guard off the findings are ignored too, and the reason comes from the form's
        // switch, since skipped_reason is empty.
        QTest::newRow("guard off")
            << false << true << true << QString() << true << true
            << QStringLiteral("kihagyva – a biztonsági őr ki van kapcsolva") << 0 << 0;
    }

    void port_check() {
        QFETCH(bool, guard);
        QFETCH(bool, dhcp);
        QFETCH(bool, dhcp_in_scope);
        QFETCH(QString, skipped);
        QFETCH(bool, server);
        QFETCH(bool, host_taken);
        QFETCH(QString, line);
        QFETCH(int, errors);
        QFETCH(int, warnings);
        PreflightInput input = clean_input();
        input.form.safety_guard = guard;
        input.form.dhcp_enabled = dhcp;
        PortGuardInput port;
        port.skipped_reason = skipped;
        port.dhcp_in_scope = dhcp_in_scope;
        // Mirrors a real check, which looks for servers only when DHCP is on and the action starts
        // it.
        port.findings.dhcp_checked = dhcp && dhcp_in_scope;
        port.findings.host_probed = true;
        if (server) {
            port.findings.servers.push_back(
                {0xc0a80101, MacBytes{0xb8, 0x27, 0xeb, 1, 2, 3}, 0xc0a80164});
        }
        if (host_taken) {
            // The last bytes are single digits on purpose: they must be printed with two, as
            // 09-08-07.
            port.findings.host_user = MacBytes{0x24, 0xa1, 0x60, 9, 8, 7};
        }
        input.port_guard = port;
        const PreflightReport report = build_lab_preflight(input);
        QCOMPARE(int(report.errors.size()), errors);
        QCOMPARE(int(report.warnings.size()), warnings);
        // The clean input brings no warnings of its own, so every warning here comes from the port
        // check and the two lists must be equal.
        QCOMPARE(report.port_warnings, report.warnings);
        QCOMPARE(report.ok, errors == 0);
        if (errors > 0) {
            // Besides the wording, this shows that the error names the form's host address, which
            // the findings do not contain.
            QCOMPARE(report.errors.first(),
                     QStringLiteral("A Host IP-t (10.66.66.1) már használja egy eszköz a lab "
                                    "porton (MAC: 24-A1-60-09-08-07)."));
        }
        if (warnings > 0) {
            // Only the beginning is compared, so the sentence may go on after the vendor name.
            QVERIFY(report.warnings.first().startsWith(
                QStringLiteral("Másik DHCP szerver válaszol a lab porton: 192.168.1.1 (MAC: "
                               "B8-27-EB-01-02-03, gyártó: Raspberry Pi).")));
        }
        const qsizetype guard_line =
            report.lines.indexOf(QStringLiteral("• Biztonsági őr: ") +
                                 (guard ? QStringLiteral("BE") : QStringLiteral("KI")));
        // indexOf gives -1 when the line is missing, and index 0 belongs to the title, so a valid
        // position is above zero.
        QVERIFY(guard_line > 0);
        // value() returns an empty string past the end of the list, where an index operator would
        // assert.
        const QString next = report.lines.value(guard_line + 1);
        if (line.isEmpty()) {
            // Without a skip reason the line after the guard bullet may be anything except a port
            // check bullet.
            QVERIFY2(!next.startsWith(QStringLiteral("• Port-ellenőrzés")), qPrintable(next));
        } else {
            QCOMPARE(next, QStringLiteral("• Port-ellenőrzés: ") + line);
        }
    }
};

QTEST_GUILESS_MAIN(TestLabPreflight)
#include "test_lab_preflight.moc"
