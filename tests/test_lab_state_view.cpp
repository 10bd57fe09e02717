/*
 * Checks the rules that turn lab state into what the state view shows: card states, card texts,
 * the verdict on the adapter's address and the runtime panel. Small rules are compared value by
 * value or through tables, whose _data slot Qt Test runs before the test slot. The panel tests
 * fill a RuntimePanelInput, turn it into text in one call and compare that with a stored fixture
 * or with single lines. Expected texts are Hungarian and matched to the letter, so a change of
 * wording must be made here or in the fixture as well.
 */
#include "fakes/test_environment.h"
#include "model/lab_state_view.h"

#include <QTest>

// Needed for the CardState column of card_states_data. It stands above the using directive, hence
// the full name.
Q_DECLARE_METATYPE(korvane::CardState)

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

// KORVANE_FIXTURES_DIR has to be a string literal, because it is joined with the slash at compile
// time. The bytes are decoded as UTF-8 so that the accented letters compare equal to the panel
// text.
QString fixture(const QString& name) {
    return QString::fromUtf8(testing::read_bytes(QStringLiteral(KORVANE_FIXTURES_DIR "/") + name));
}

// Builds the tool lines in the order of runtime_panel_tools(), with paths looked up by tool id. A
// tool missing from the map gets an empty path, and an id the panel does not list is silently
// ignored, so a misspelt key shows up only as a tool without a path.
std::vector<ToolStatusLine> tools_with(const QMap<QString, QString>& paths) {
    std::vector<ToolStatusLine> lines;
    for (const MainTool& tool : runtime_panel_tools()) {
        lines.push_back({QString::fromUtf8(tool.label), paths.value(QString::fromUtf8(tool.id))});
    }
    return lines;
}

} // namespace

class TestLabStateView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void card_states_data() {
        QTest::addColumn<QString>("card");
        // The three cards have different enums. Storing the value as int lets them share one
        // table, and card_states casts it back according to the card name.
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("dhcp_checked");
        QTest::addColumn<CardState>("expected");
        QTest::newRow("admin yes") << u"admin"_s << int(AdminState::Yes) << false << CardState::Ok;
        QTest::newRow("admin no") << u"admin"_s << int(AdminState::No) << false << CardState::Err;
        QTest::newRow("admin unknown")
            << u"admin"_s << int(AdminState::Unknown) << false << CardState::Neutral;
        QTest::newRow("dhcp runs")
            << u"dhcp"_s << int(DhcpRunState::Running) << false << CardState::Ok;
        QTest::newRow("dhcp missing")
            << u"dhcp"_s << int(DhcpRunState::ServerMissing) << false << CardState::Warn;
        QTest::newRow("dhcp ended")
            << u"dhcp"_s << int(DhcpRunState::Ended) << false << CardState::Err;
        // Stopped is neutral while Ended, in the row above, is an error: the two must stay
        // separate states although in both no server is running.
        QTest::newRow("dhcp stopped")
            << u"dhcp"_s << int(DhcpRunState::Stopped) << false << CardState::Neutral;
        QTest::newRow("dhcp off") << u"dhcp"_s << int(DhcpRunState::Disabled) << false
                                  << CardState::Neutral;
        QTest::newRow("backend path")
            << u"backend"_s << int(BackendState::Server) << true << CardState::Info;
        // A missing backend is worth a warning only when DHCP is checked. The next row has the
        // same state with the box off and expects Neutral.
        QTest::newRow("backend none, dhcp on")
            << u"backend"_s << int(BackendState::None) << true << CardState::Warn;
        QTest::newRow("backend none, dhcp off")
            << u"backend"_s << int(BackendState::None) << false << CardState::Neutral;
        QTest::newRow("backend n/a")
            << u"backend"_s << int(BackendState::NotApplicable) << false << CardState::Neutral;
    }

    void card_states() {
        QFETCH(QString, card);
        QFETCH(int, value);
        QFETCH(bool, dhcp_checked);
        QFETCH(CardState, expected);
        CardState state = CardState::Info;
        if (card == QLatin1String("admin")) {
            state = admin_card_state(AdminState(value));
        } else if (card == QLatin1String("dhcp")) {
            state = dhcp_card_state(DhcpRunState(value));
        } else {
            // Every card name other than admin and dhcp lands here, so a misspelt name in the
            // table would be tested as a backend value.
            state = backend_card_state(BackendState(value), dhcp_checked);
        }
        QCOMPARE(state, expected);
    }

    void lab_adapter_card_follows_the_selection() {
        QCOMPARE(lab_adapter_card_state(u"Ethernet"_s), CardState::Ok);
        // With nothing selected the card is neutral rather than an error, and its text is a dash
        // instead of an empty string.
        QCOMPARE(lab_adapter_card_state(QString()), CardState::Neutral);
        QCOMPARE(lab_adapter_text(u"Ethernet"_s), u"Ethernet"_s);
        QCOMPARE(lab_adapter_text(QString()), u"-"_s);
    }

    void card_texts() {
        QCOMPARE(admin_text(AdminState::Unknown), u"-"_s);
        QCOMPARE(admin_text(AdminState::Yes), u"igen"_s);
        QCOMPARE(admin_text(AdminState::No), u"nem"_s);
        QCOMPARE(dhcp_text(DhcpRunState::Stopped, u"dhcpsrv.exe"_s), u"Leállítva"_s);
        QCOMPARE(dhcp_text(DhcpRunState::Disabled, u"dhcpsrv.exe"_s), u"Kikapcsolva"_s);
        QCOMPARE(dhcp_text(DhcpRunState::Running, u"dhcpsrv.exe"_s), u"Fut"_s);
        // Only the missing-server text is checked with two program names, since it is the one that
        // has to carry the name it was given.
        QCOMPARE(dhcp_text(DhcpRunState::ServerMissing, u"dhcpsrv.exe"_s),
                 u"Hiányzik a dhcpsrv.exe"_s);
        QCOMPARE(dhcp_text(DhcpRunState::ServerMissing, u"dnsmasq"_s), u"Hiányzik a dnsmasq"_s);
        QCOMPARE(dhcp_text(DhcpRunState::Ended, u"dhcpsrv.exe"_s), u"Leállt"_s);
        // A path is passed on purpose: the state decides, and the path is shown only for
        // BackendState::Server.
        QCOMPARE(backend_text(BackendState::None, u"C:\\x.exe"_s), u"nincs"_s);
        QCOMPARE(backend_text(BackendState::NotApplicable, QString()), u"n/a"_s);
        QCOMPARE(backend_text(BackendState::Server, u"C:\\x.exe"_s), u"C:\\x.exe"_s);
    }

    void verdicts_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");
        // This row has no addresses either, so it also fixes the order: a failed query is reported
        // before the lack of an address.
        QTest::newRow("error") << u"E"_s << u"Időtúllépés"_s << QStringList() << u"10.66.66.1"_s
                               << u"lekérési hiba: Időtúllépés"_s;
        QTest::newRow("no adapter")
            << QString() << QString() << QStringList() << u"10.66.66.1"_s << u"nincs kiválasztva"_s;
        QTest::newRow("no address") << u"E"_s << QString() << QStringList() << u"10.66.66.1"_s
                                    << u"nincs aktív IPv4 a cache-ben"_s;
        // The host is the second of two addresses, so the rule has to look through the list and
        // not just at its first entry.
        QTest::newRow("match") << u"E"_s << QString()
                               << QStringList{u"192.168.1.2"_s, u"10.66.66.1"_s} << u"10.66.66.1"_s
                               << u"OK (egyezik a Host IP mezővel)"_s;
        // An empty host field gets no message of its own. It matches no address, so the verdict is
        // the same as for a different host.
        QTest::newRow("empty field") << u"E"_s << QString() << QStringList{u"10.66.66.1"_s}
                                     << QString() << u"Eltér a beállított Host IP-től"_s;
    }

    void verdicts() {
        QFETCH(QString, alias);
        QFETCH(QString, error);
        QFETCH(QStringList, addresses);
        QFETCH(QString, host);
        QFETCH(QString, expected);
        // The first member is true only when an alias is given, so the row without an adapter
        // passes both an empty alias and a false flag.
        const AdapterCacheView cache{!alias.isEmpty(), error, addresses};
        QCOMPARE(adapter_ip_verdict(alias, cache, host), expected);
    }

    void panel_without_adapter_and_tools() {
        RuntimePanelInput in;
        in.admin_value = u"nem"_s;
        in.dhcp_checked = true;
        // The spaces around the host are deliberate: the whole panel is compared with the fixture,
        // so they show how a typed host is printed.
        in.host_field = u" 10.66.66.1 "_s;
        in.ini_path = u"/lab/app/state/runtime/dhcpsrv.ini"_s;
        // No tool has a path here, which makes the fixture cover the panel's wording for each tool
        // that is not set.
        in.tools = tools_with({});
        QCOMPARE(runtime_panel_text(in), fixture(u"runtime_panel_no_adapter.txt"_s));
    }

    // Typed text goes in as it stands: a "%1" in it is not a place for the next value.
    void panel_shows_typed_percent_signs_as_written() {
        RuntimePanelInput in;
        in.host_field = u"10.66.%1.%2"_s;
        in.prefix = 24;
        in.tools = tools_with({});
        // If the text were built by chained arg() calls on "%1/%2", the second call would replace
        // the lowest marker left, which is the typed one: 10.66.%1.%2 with prefix 24 would become
        // 10.66.24.%2/%2.
        QVERIFY2(runtime_panel_text(in).contains(u"• Várt Host IP: 10.66.%1.%2/24\n"_s),
                 qPrintable(runtime_panel_text(in)));
    }

    void panel_of_a_running_lab() {
        RuntimePanelInput in;
        in.lab_running = true;
        in.alias = u"Ethernet 2"_s;
        in.admin_value = u"igen"_s;
        in.dhcp_checked = true;
        in.offer_router = true;
        in.router_field = u"10.66.66.254"_s;
        in.host_field = u"10.66.66.1"_s;
        in.link_label = u"Kapcsolat OK (1 Gbps)"_s;
        in.link_status_raw = u"Up"_s;
        in.link_speed = u"1 Gbps"_s;
        // The one address equals host_field, so the fixture has to show the matching case of the
        // verdict.
        in.cache = {true, QString(), {u"10.66.66.1"_s}};
        in.backend_running = true;
        in.backend_pid = 4242;
        // The same path goes into the DHCP program field and the tool list, as both describe one
        // program. Changing only one would no longer match the fixture.
        const QString exe = u"C:\\Korvane\\tools\\opendhcpserver\\dhcpsrv.exe"_s;
        in.dhcp_exe_path = exe;
        in.ini_path = u"C:\\Korvane\\app\\state\\runtime\\dhcpsrv.ini"_s;
        in.ini_exists = true;
        in.lease_count = 2;
        in.reservation_count = 1;
        in.discovery_count = 3;
        // Only two tools get a path, so the fixture holds tools with and without one side by side.
        in.tools = tools_with(
            {{u"putty"_s, u"C:\\Korvane\\tools\\putty\\putty.exe"_s}, {u"opendhcpserver"_s, exe}});
        QCOMPARE(runtime_panel_text(in), fixture(u"runtime_panel_running.txt"_s));
    }

    // dnsmasq keeps its leases in a file of their own: the panel names the server and that file.
    void panel_of_a_server_with_its_own_lease_file_data() {
        QTest::addColumn<bool>("lease_exists");
        QTest::addColumn<QString>("lease_line");
        QTest::newRow("leases written")
            << true << u"• Lease adatforrás: /lab/runtime/dnsmasq.leases [OK]"_s;
        QTest::newRow("no lease yet")
            << false << u"• Lease adatforrás: /lab/runtime/dnsmasq.leases [hiányzik]"_s;
    }

    void panel_of_a_server_with_its_own_lease_file() {
        QFETCH(bool, lease_exists);
        QFETCH(QString, lease_line);
        RuntimePanelInput in;
        in.dhcp_exe_path = u"/usr/sbin/dnsmasq"_s;
        // The label is made by the same function the test below checks. For false and dnsmasq it
        // gives dnsmasq, the word the search for the program line relies on.
        in.dhcp_program_label = dhcp_program_label(false, u"dnsmasq"_s);
        in.ini_path = u"/lab/runtime/dnsmasq.conf"_s;
        in.ini_exists = true;
        in.lease_path = u"/lab/runtime/dnsmasq.leases"_s;
        in.lease_exists = lease_exists;
        in.tools = tools_with({});
        const QStringList lines = runtime_panel_text(in).split(u'\n');
        // The panel is split into lines so that order can be checked: program, configuration file
        // and lease file must follow each other directly.
        const qsizetype program = lines.indexOf(u"• dnsmasq: /usr/sbin/dnsmasq"_s);
        // indexOf gives -1 when the line is missing. Stopping here shows the whole panel text,
        // instead of comparing lines counted from a wrong start.
        QVERIFY2(program > 0, qPrintable(lines.join(u'\n')));
        // value() returns an empty string past the end of the list, so a panel that is too short
        // fails the comparison instead of tripping an assertion.
        QCOMPARE(lines.value(program + 1), u"• Runtime INI: /lab/runtime/dnsmasq.conf [OK]"_s);
        QCOMPARE(lines.value(program + 2), lease_line);
    }

    void dhcp_texts_of_each_system() {
        QCOMPARE(dhcp_checkbox_text(u"Open DHCP Server"_s), u"DHCP backend (Open DHCP Server)"_s);
        QCOMPARE(dhcp_checkbox_tooltip(true, u"Open DHCP Server"_s),
                 u"Lab indításakor elindítja az Open DHCP Server backendet (dhcpsrv.exe)."_s);
        // The flag picks the wording and not just the name: true mentions dhcpsrv.exe in brackets,
        // while false speaks of a DHCP server by the name passed in.
        QCOMPARE(dhcp_checkbox_tooltip(false, u"dnsmasq"_s),
                 u"Lab indításakor elindítja a(z) dnsmasq DHCP szervert."_s);
        QCOMPARE(dhcp_program_label(true, u"Open DHCP Server"_s), u"dhcpsrv.exe"_s);
        QCOMPARE(dhcp_program_label(false, u"dnsmasq"_s), u"dnsmasq"_s);
        // Only the beginning is pinned for this system, so the advice that follows may change
        // freely. The dnsmasq text below is compared in full, with its install command.
        QVERIFY(dhcp_server_missing_text(true, u"Open DHCP Server"_s)
                    .startsWith(u"A host IP be lett állítva, de nincs beállítva az Open DHCP "
                                u"Server (dhcpsrv.exe)."_s));
        QCOMPARE(dhcp_server_missing_text(false, u"dnsmasq"_s),
                 u"A host IP be lett állítva, de a(z) dnsmasq nem található.\n\nTelepítsd a "
                 u"dnsmasq-base csomagot (sudo apt install dnsmasq-base)."_s);
    }
};

QTEST_GUILESS_MAIN(TestLabStateView)
#include "test_lab_state_view.moc"
