/*
 * Drives the lab page of the main window through its real widgets and controller, and compares
 * what a user would see: form values, card colours, the runtime panel, dialog texts and log lines.
 * Each test builds its own LabWindowFixture, so no window or simulated machine is shared between
 * tests. The usual order is to set up the simulated host and the files on disk, call build(), act
 * on a widget or the controller, and then compare. Qt Test pairs a slot named x_data with x and
 * runs x once for each row of that table. The helpers at the top turn widget state into strings
 * and lists, so one comparison covers a whole form, list or panel section.
 */
#include "base/error.h"
#include "fakes/lab_window_fixture.h"
#include "kit/widgets.h"
#include "model/action_availability.h"
#include "model/presets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

// Registers the type with Qt's meta-type system so that it can be a column type in addColumn and
// QFETCH. The macro has to stand outside any namespace, hence the qualified names, and before the
// first use as a column.
Q_DECLARE_METATYPE(korvane::CardState)
Q_DECLARE_METATYPE(korvane::DhcpRunState)
Q_DECLARE_METATYPE(korvane::BackendState)

using namespace korvane;
using korvane::testing::find_widget;
using korvane::testing::lab_port_adapter;
using korvane::testing::LabWidgets;
using korvane::testing::LabWindowFixture;
using korvane::testing::read_bytes;
using korvane::testing::SimulatedAdapter;
using korvane::testing::uplink_adapter;
using korvane::testing::write_bytes;

namespace {

// Joins each entry's visible text with its stored data, so one list comparison checks both. An
// entry without data ends right after the arrow: the placeholder becomes "(válassz adaptert) => ",
// trailing blank included.
QStringList combo_items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i) + QStringLiteral(" => ") + combo->itemData(i).toString();
    }
    return items;
}

// Searches the page's whole widget tree and returns the first button whose text matches exactly.
// The result is null when none matches, so callers have to check it before clicking.
QPushButton* button_with_text(const LabPage& page, const QString& text) {
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// What the form shows, in one comparable line.
QString form_line(const LabWidgets& w) {
    return QStringLiteral("%1/%2 %3-%4 router:%5%6[%7] dns:%8%9[%10] dhcp:%11 restore:%12 "
                          "guard:%13 preset:%14")
        .arg(w.ed_host_ip->text())
        .arg(w.spin_prefix->value())
        .arg(w.ed_pool_start->text(), w.ed_pool_end->text())
        .arg(w.chk_dhcp_offer_router->isChecked() ? 1 : 0)
        .arg(w.ed_dhcp_router->isEnabled() ? QStringLiteral("e") : QStringLiteral("d"),
             w.ed_dhcp_router->text())
        .arg(w.chk_dhcp_offer_dns->isChecked() ? 1 : 0)
        .arg(w.ed_dhcp_dns->isEnabled() ? QStringLiteral("e") : QStringLiteral("d"),
             w.ed_dhcp_dns->text())
        .arg(w.chk_dhcp->isChecked() ? 1 : 0)
        .arg(w.chk_restore->isChecked() ? 1 : 0)
        .arg(w.chk_safety_guard->isChecked() ? 1 : 0)
        .arg(w.cmb_preset->currentText());
}

// The form as it stands with no saved profile. Tables reuse it for rows where the form must stay
// untouched, so a change of defaults has to be made here and in the rows that spell out default
// values themselves.
const QString FRESH_FORM = QStringLiteral("10.66.66.1/24 10.66.66.100-10.66.66.150 router:0d[] "
                                          "dns:0d[] dhcp:1 restore:1 guard:1 preset:Egyéni");

// The lines of one section of the runtime panel, from its title to the next empty line.
QStringList panel_section(const MainWindow& window, const QString& title) {
    // Reads the panel's plain text, so the result depends on the line breaks shown and not on
    // formatting.
    const QStringList lines = find_widget<QTextEdit>(window, QStringLiteral("txt_runtime"))
                                  ->toPlainText()
                                  .split(QLatin1Char('\n'));
    QStringList section;
    // indexOf gives -1 for a missing title, which skips the loop and returns an empty list.
    // Otherwise the title itself is element 0 and the first bullet is element 1, which is what the
    // index arguments in the tests count from.
    for (qsizetype i = lines.indexOf(title); i >= 0 && i < lines.size(); ++i) {
        if (lines.at(i).isEmpty()) {
            break;
        }
        section << lines.at(i);
    }
    return section;
}

// Trimming drops the newline at the end of the file, which the widget text it is compared with
// does not have. A file that cannot be opened gives an empty string, so the comparison in the test
// fails instead of this helper.
QString fixture_text(const QString& name) {
    QFile file(QStringLiteral(KORVANE_FIXTURES_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// Off Windows the simulated notebook's links are those of an `ip -j -d link show` fixture; any
// other ip query fails as for an interface without addresses.
void answer_linux_links(LabWindowFixture& fixture, const QString& links) {
    // The text is read once here and copied into the handler, because the handler runs later, when
    // this function's locals are gone. Callers install it before build(), so the first listing of
    // the window already gets these links.
    const QString text = fixture_text(links);
    fixture.host->other_runs = [text](const RunRequest& request) -> RunResult {
        if (request.args.join(QLatin1Char(' ')) == QStringLiteral("ip -j -d link show")) {
            return {0, text, QString()};
        }
        return {1, QString(), QStringLiteral("Cannot find device")};
    };
}

// "ok warn …" as card states, so that the tables read like the cards' colours.
QList<CardState> card_states(const char* names) {
    // Keys are the words used in the tables. The map is built on the first call and shared by
    // later ones.
    static const QMap<QString, CardState> by_name{{QStringLiteral("ok"), CardState::Ok},
                                                  {QStringLiteral("warn"), CardState::Warn},
                                                  {QStringLiteral("err"), CardState::Err},
                                                  {QStringLiteral("neutral"), CardState::Neutral},
                                                  {QStringLiteral("info"), CardState::Info}};
    QList<CardState> states;
    // The words must be separated by exactly one blank, since split keeps empty parts and an empty
    // name is not in the map.
    for (const QString& name : QString::fromLatin1(names).split(QLatin1Char(' '))) {
        // Stops a debug build on a misspelt word. Where Q_ASSERT is compiled out, value() returns
        // a default CardState instead, and the mistake shows up only as a wrong expectation.
        Q_ASSERT(by_name.contains(name));
        states << by_name.value(name);
    }
    return states;
}

// A case-sensitive text search for four cmdlets that write addresses, interface settings or DNS
// servers. A script that changes an adapter through another command is not noticed, so a new
// writing cmdlet in the program needs an entry here too.
bool any_script_changes_adapters(const QStringList& scripts) {
    for (const QString& script : scripts) {
        for (const char* cmdlet : {"Set-NetIPInterface", "New-NetIPAddress", "Remove-NetIPAddress",
                                   "Set-DnsClientServerAddress"}) {
            if (script.contains(QLatin1String(cmdlet))) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The private slots are the test functions that Qt Test finds and runs through the meta-object,
// which is why Q_OBJECT is needed. The class has no fields: whatever a test needs lives in its
// local fixture and ends with it.
class TestMainWindowLab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Form ----

    void fresh_start_fills_the_form_from_the_profile_data() {
        // Columns are the raw bytes of the profile file, the expected form line and the expected
        // lease in seconds. Empty bytes mean that the test writes no profile at all.
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("lease");
        QTest::newRow("first-start file") << QByteArray() << FRESH_FORM << 86400;
        // Numbers and texts of the wrong type fall back to defaults: prefix "22" gives 24 and
        // lease 3.5 gives 86400. The switches follow truthiness instead: 0, an empty list and an
        // empty string turn dhcp, restore and guard off, while the non-empty "igen" turns the
        // router option on. The router address loses its surrounding blanks.
        QTest::newRow("wrong types give the defaults")
            << QByteArray(R"({"host_ipv4": 5, "prefix_length": "22", "restore_adapter_on_stop": [],
                "safety_guard_enabled": "", "dhcp": {"enabled": 0, "start_ip": null,
                "end_ip": 7, "lease_time_seconds": 3.5, "offer_router": "igen",
                "router_ip": " 10.1.1.1 "}})")
            << QStringLiteral("10.66.66.1/24 10.66.66.100-10.66.66.150 router:1e[10.1.1.1] "
                              "dns:0d[] dhcp:0 restore:0 guard:0 preset:Egyéni")
            << 86400;
        // With "x" in place of the map, pool, lease and switches get their defaults while the host
        // from the file is kept, so the pool stays in 10.66.66.x beside host 10.9.9.1. Prefix 40
        // is above the allowed range and shows as 30.
        QTest::newRow("dhcp not a map counts as empty")
            << QByteArray(R"({"host_ipv4": "10.9.9.1", "prefix_length": 40, "dhcp": "x"})")
            << QStringLiteral("10.9.9.1/30 10.66.66.100-10.66.66.150 router:0d[] dns:0d[] "
                              "dhcp:1 restore:1 guard:1 preset:Egyéni")
            << 86400;
        // The option switched on in this row is the DNS one. It has no address of its own, so its
        // field opens enabled and filled with the host, 10.5.5.1. The router option stays off and
        // its field empty.
        QTest::newRow("router option without address takes the host")
            << QByteArray(R"({"host_ipv4": "10.5.5.1", "dhcp": {"offer_dns": true,
                "lease_time_seconds": 600}})")
            << QStringLiteral("10.5.5.1/24 10.66.66.100-10.66.66.150 router:0d[] "
                              "dns:1e[10.5.5.1] dhcp:1 restore:1 guard:1 preset:Egyéni")
            << 600;
    }

    void fresh_start_fills_the_form_from_the_profile() {
        QFETCH(QByteArray, profile);
        QFETCH(QString, form);
        QFETCH(int, lease);
        LabWindowFixture fixture(false);
        if (!profile.isEmpty()) {
            // The profile has to be on disk before build(), because the window takes its first
            // values from it.
            write_bytes(fixture.test_env.paths->profile_path, profile);
        }
        fixture.build();
        QCOMPARE(form_line(fixture.ui()), form);
        // The lease has no widget in the form line, so it is compared through the controller's
        // settings.
        QCOMPARE(fixture.controller().settings().lease_seconds, qint64(lease));
        QCOMPARE(fixture.ui().txt_hint->toPlainText(), preset_note(CUSTOM_PRESET_NAME));
        QCOMPARE(fixture.ui().ed_dhcp_router->placeholderText(), QStringLiteral("alapból Host IP"));
        QVERIFY(!fixture.ui().btn_stop->isEnabled());
        // No adapter is chosen on a fresh start, so the lab cannot start yet and says why.
        QVERIFY(!fixture.ui().btn_start->isEnabled());
        QCOMPARE(fixture.ui().btn_start->toolTip(), NO_ADAPTER_REASON);
        QCOMPARE(fixture.ui().card_dhcp->value->text(), QStringLiteral("Leállítva"));
        QCOMPARE(fixture.ui().card_backend->value->text(), QStringLiteral("nincs"));
        // The limits of the spin box also bound what a profile can put there, as the row with
        // prefix 40 shows.
        QCOMPARE(fixture.ui().spin_prefix->minimum(), 8);
        QCOMPARE(fixture.ui().spin_prefix->maximum(), 30);
    }

    // Columns are the object name of the field, the text to enter and whether the field must then
    // be marked. Two rows are accepted though they are no plain address: an empty field, and an
    // address with blanks around it.
    void typed_addresses_are_marked_while_invalid_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("host valid")
            << QStringLiteral("ed_host_ip") << QStringLiteral("10.66.66.1") << false;
        QTest::newRow("host three parts")
            << QStringLiteral("ed_host_ip") << QStringLiteral("10.66.66") << true;
        QTest::newRow("empty pool end") << QStringLiteral("ed_pool_end") << QString() << false;
        QTest::newRow("pool start with blanks")
            << QStringLiteral("ed_pool_start") << QStringLiteral(" 10.66.66.100 ") << false;
        QTest::newRow("router name")
            << QStringLiteral("ed_dhcp_router") << QStringLiteral("router.local") << true;
        QTest::newRow("dns IPv6") << QStringLiteral("ed_dhcp_dns") << QStringLiteral("fe80::1")
                                  << true;
    }

    void typed_addresses_are_marked_while_invalid() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, invalid);
        LabWindowFixture fixture(false);
        fixture.build();
        auto* edit = fixture.widget<QLineEdit>(field.toUtf8().constData());
        edit->setText(QStringLiteral("x"));
        QVERIFY(edit->property("invalid").toBool());
        edit->setText(text);
        QCOMPARE(edit->property("invalid").toBool(), invalid);
    }

    void f5_lists_the_adapters_again() {
        LabWindowFixture fixture;
        fixture.host->add_adapter(lab_port_adapter());
        MainWindow& window = fixture.build();
        // Key events reach a shortcut only in an active window, so the window is shown and waited
        // for before the key press.
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Counts the listing scripts run so far by a piece of their text. It looks at the host
        // anew on each call, which lets the QTRY macros poll it.
        const auto adapter_lists = [&] {
            return fixture.host->scripts()
                .filter(QStringLiteral("Get-NetAdapter | Sort-Object InterfaceIndex"))
                .size();
        };
        // The window lists the adapters once by itself after it is built. Waiting for that run
        // keeps it from being counted as the answer to F5.
        QTRY_VERIFY(adapter_lists() > 0);
        const qsizetype before = adapter_lists();
        QTest::keyClick(&window, Qt::Key_F5);
        // Exactly one more listing is expected, so a key press handled twice fails as well once
        // the count has passed the expected number.
        QTRY_COMPARE(adapter_lists(), before + 1);
    }

    void router_option_copies_the_host_only_into_an_empty_field() {
        LabWindowFixture fixture(false);
        MainWindow& window = fixture.build();
        // The field is empty at this point, so switching the option on enables it and copies the
        // host in.
        fixture.ui().chk_dhcp_offer_router->setChecked(true);
        QVERIFY(fixture.ui().ed_dhcp_router->isEnabled());
        QCOMPARE(fixture.ui().ed_dhcp_router->text(), QStringLiteral("10.66.66.1"));
        fixture.ui().ed_host_ip->setText(QStringLiteral("10.70.0.1"));
        QCOMPARE(fixture.ui().ed_dhcp_router->text(), QStringLiteral("10.66.66.1"));

        // The DNS address is entered before its option is switched on, which shows that the switch
        // does not overwrite a filled field.
        fixture.ui().ed_dhcp_dns->setText(QStringLiteral("10.70.0.53"));
        fixture.ui().chk_dhcp_offer_dns->setChecked(true);
        QCOMPARE(fixture.ui().ed_dhcp_dns->text(), QStringLiteral("10.70.0.53"));
        fixture.ui().chk_dhcp_offer_router->setChecked(false);
        QVERIFY(!fixture.ui().ed_dhcp_router->isEnabled());
        QCOMPARE(fixture.ui().ed_dhcp_router->text(), QStringLiteral("10.66.66.1"));
        // Element 0 is the title, so mid(5) skips it and the first four bullets. What is left must
        // be exactly the two option lines. An option that is off still shows its address in
        // brackets.
        QCOMPARE(panel_section(window, QStringLiteral("Általános")).mid(5),
                 (QStringList{QStringLiteral("• DHCP Router opció: KI (10.66.66.1)"),
                              QStringLiteral("• DHCP DNS opció: BE (10.70.0.53)")}));

        // An emptied router field offers the host again.
        fixture.ui().chk_dhcp_offer_router->setChecked(true);
        fixture.ui().ed_dhcp_router->clear();
        QCOMPARE(dhcp_offer_router_value(fixture.controller().settings().form),
                 std::optional(QStringLiteral("10.70.0.1")));
    }

    // A preset changes the host, and the host change refills an emptied option field; a field
    // holding text keeps it.
    void preset_host_refills_an_emptied_option_field() {
        LabWindowFixture fixture(false);
        fixture.build();
        fixture.ui().ed_dhcp_dns->setText(QStringLiteral("10.66.66.53"));
        fixture.ui().chk_dhcp_offer_dns->setChecked(true);
        fixture.ui().chk_dhcp_offer_router->setChecked(true);
        fixture.ui().ed_dhcp_router->clear();
        fixture.controller().select_preset(QStringLiteral("ESP32 (Serial/Net)"));
        QCOMPARE(form_line(fixture.ui()),
                 QStringLiteral("10.77.77.1/24 10.77.77.100-10.77.77.150 router:1e[10.77.77.1] "
                                "dns:1e[10.66.66.53] dhcp:1 restore:1 guard:1 "
                                "preset:ESP32 (Serial/Net)"));
    }

    void toggles_log_their_state() {
        LabWindowFixture fixture(false);
        fixture.build();
        // All three switches start checked, so each of these calls is a real change and logs one
        // line. Setting a box to the state it already has would send no signal and shift the tail
        // compared below.
        fixture.ui().chk_dhcp->setChecked(false);
        fixture.ui().chk_restore->setChecked(false);
        fixture.ui().chk_restore->setChecked(true);
        QCOMPARE(fixture.log_messages().mid(fixture.log_messages().size() - 3),
                 (QStringList{QStringLiteral("DHCP backend opció: KI"),
                              QStringLiteral("Adapter visszaállítás leállításkor: KI"),
                              QStringLiteral("Adapter visszaállítás leállításkor: BE")}));
    }

    // Whatever a person types, validation names the text and the preflight changes nothing.
    void bad_input_gives_the_message_and_changes_nothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const auto invalid = [](const char* text) -> QString {
            return QStringLiteral("Érvénytelen IPv4 cím: ") + QString::fromUtf8(text).trimmed();
        };
        QTest::newRow("host empty") << "host"
                                    << "" << invalid("");
        QTest::newRow("host words") << "host"
                                    << "lab gép" << invalid("lab gép");
        // Addresses are read strictly: a leading zero is refused rather than taken as decimal or
        // octal, and the rows below do the same for a sign, digits outside ASCII and hexadecimal
        // parts.
        QTest::newRow("host leading zero") << "host"
                                           << "10.66.66.01" << invalid("10.66.66.01");
        QTest::newRow("host five parts") << "host"
                                         << "10.66.66.1.5" << invalid("10.66.66.1.5");
        QTest::newRow("host fullwidth digits") << "host"
                                               << "１０.66.66.1" << invalid("１０.66.66.1");
        QTest::newRow("host sign") << "host"
                                   << "+10.66.66.1" << invalid("+10.66.66.1");
        QTest::newRow("pool start 256") << "start"
                                        << " 10.66.66.256 " << invalid("10.66.66.256");
        // Text with quotes and a cmdlet name gets the same plain message as any other bad address,
        // and the test then checks that no script ran with it.
        QTest::newRow("pool end script")
            << "end"
            << "'; Remove-NetIPAddress" << invalid("'; Remove-NetIPAddress");
        QTest::newRow("pool end other network")
            << "end"
            << "10.66.67.20"
            << QStringLiteral("A DHCP pool legyen ugyanabban a hálózatban mint a host IP");
        QTest::newRow("pool reversed")
            << "start"
            << "10.66.66.151" << QStringLiteral("A DHCP pool start > end");
        QTest::newRow("router leading zero") << "router"
                                             << "10.66.66.010" << invalid("10.66.66.010");
        QTest::newRow("dns hex") << "dns"
                                 << "0x0A.66.66.1" << invalid("0x0A.66.66.1");
    }

    void bad_input_gives_the_message_and_changes_nothing() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        LabWindowFixture fixture;
        fixture.host->add_adapter(lab_port_adapter());
        fixture.build();
        QVERIFY(fixture.select_adapter(QStringLiteral("Ethernet 2")));
        // Maps the short names of the table to the edits. at() throws on a name that is not
        // listed, so a misspelt row cannot pass unnoticed.
        const std::map<QString, QLineEdit*> fields = {
            {QStringLiteral("host"), fixture.ui().ed_host_ip},
            {QStringLiteral("start"), fixture.ui().ed_pool_start},
            {QStringLiteral("end"), fixture.ui().ed_pool_end},
            {QStringLiteral("router"), fixture.ui().ed_dhcp_router},
            {QStringLiteral("dns"), fixture.ui().ed_dhcp_dns}};
        // An option is switched on only in the row that tests its field. This comes before the
        // text is set: switching on an empty field copies the host in, and the bad text then
        // replaces that copy.
        fixture.ui().chk_dhcp_offer_router->setChecked(field == QLatin1String("router"));
        fixture.ui().chk_dhcp_offer_dns->setChecked(field == QLatin1String("dns"));
        fields.at(field)->setText(text);

        try {
            // The same check is called directly first, to see the bare message. QFAIL returns from
            // the test, so a call that does not throw cannot run on into the preflight.
            LabController::validate_inputs(fixture.controller().settings().form);
            QFAIL("validation passed");
        } catch (const Error& error) {
            QCOMPARE(error.message(), message);
        }
        // Taken after the selection, which runs scripts of its own. From here on the count must
        // not move: bad input has to be refused before anything is asked of the system.
        const qsizetype runs_before = fixture.host->scripts().size();
        QCOMPARE(fixture.outcome([&fixture](ActionDone done) {
            fixture.controller().run_lab_preflight(true, true, QStringLiteral("Lab indítása"),
                                                   done);
        }),
                 std::optional(false));
        // The bare validation message is wrapped twice, once in the refusal box and once as the
        // failed line of the report in the runtime panel.
        QCOMPARE(fixture.test_env.prompts->texts(),
                 QStringList{QStringLiteral("Az előellenőrzés hibát talált.\n\n") + message});
        QCOMPARE(fixture.ui().txt_runtime->toPlainText(),
                 QStringLiteral("Lab előellenőrzés\n✗ Konfiguráció hiba: ") + message);
        QCOMPARE(fixture.host->scripts().size(), runs_before);
        QVERIFY(!any_script_changes_adapters(fixture.host->scripts()));
        // The simulated adapter is looked at as well as the scripts, so a change made by any other
        // command would show if it touched the DHCP setting.
        QCOMPARE(fixture.host->adapter(QStringLiteral("Ethernet 2")).dhcp,
                 QStringLiteral("Enabled"));
    }

    // ---- Presets ----

    void presets_fill_the_form_data() {
        // Choices are applied in order and only the state after the last one is compared. The last
        // column names the preset whose note must be on view, which differs from the chosen name
        // when that name is unknown.
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("lease");
        QTest::addColumn<QStringList>("log_tail");
        QTest::addColumn<QString>("note_of");
        QTest::newRow("router recovery")
            << QStringList{QStringLiteral("Router recovery (DHCP/TFTP)")}
            << QStringLiteral("10.88.88.1/24 10.88.88.100-10.88.88.150 router:0d[] dns:0d[] "
                              "dhcp:1 restore:1 guard:1 preset:Router recovery (DHCP/TFTP)")
            << 3600
            << QStringList{QStringLiteral("Preset betöltve: Router recovery (DHCP/TFTP)"),
                           QStringLiteral("Preset lease idő: 3600 mp")}
            << QStringLiteral("Router recovery (DHCP/TFTP)");
        // The custom preset brings no values of its own: host, pool and lease stay as the ESP32
        // preset left them. Only the preset name and the note change, and the load is logged like
        // any other.
        QTest::newRow("custom keeps the ESP32 values")
            << QStringList{QStringLiteral("ESP32 (Serial/Net)"), CUSTOM_PRESET_NAME}
            << QStringLiteral("10.77.77.1/24 10.77.77.100-10.77.77.150 router:0d[] dns:0d[] "
                              "dhcp:1 restore:1 guard:1 preset:Egyéni")
            << 86400
            << QStringList{QStringLiteral("Preset betöltve: Egyéni"),
                           QStringLiteral("Preset lease idő: 86400 mp")}
            << CUSTOM_PRESET_NAME;
        // Lease 3600 differs from the default 86400, so this row tells a kept lease from one set
        // back to the default. The ESP32 row cannot, since its lease equals the default.
        QTest::newRow("custom keeps the recovery lease")
            << QStringList{QStringLiteral("Router recovery (DHCP/TFTP)"), CUSTOM_PRESET_NAME}
            << QStringLiteral("10.88.88.1/24 10.88.88.100-10.88.88.150 router:0d[] dns:0d[] "
                              "dhcp:1 restore:1 guard:1 preset:Egyéni")
            << 3600
            << QStringList{QStringLiteral("Preset betöltve: Egyéni"),
                           QStringLiteral("Preset lease idő: 3600 mp")}
            << CUSTOM_PRESET_NAME;
        // An unknown name leaves form, lease and note as they were and logs a single line. The
        // name has to match in full, so "ESP32" does not find "ESP32 (Serial/Net)".
        QTest::newRow("unknown name changes nothing")
            << QStringList{QStringLiteral("ESP32")} << FRESH_FORM << 86400
            << QStringList{QStringLiteral("Ismeretlen preset: ESP32")} << CUSTOM_PRESET_NAME;
        QTest::newRow("names are case-sensitive")
            << QStringList{QStringLiteral("egyéni")} << FRESH_FORM << 86400
            << QStringList{QStringLiteral("Ismeretlen preset: egyéni")} << CUSTOM_PRESET_NAME;
    }

    void presets_fill_the_form() {
        QFETCH(QStringList, choices);
        QFETCH(QString, form);
        QFETCH(int, lease);
        QFETCH(QStringList, log_tail);
        QFETCH(QString, note_of);
        LabWindowFixture fixture(false);
        MainWindow& window = fixture.build();
        for (const QString& name : choices) {
            fixture.controller().select_preset(name);
        }
        QCOMPARE(form_line(fixture.ui()), form);
        QCOMPARE(fixture.controller().settings().lease_seconds, qint64(lease));
        const QStringList messages = fixture.log_messages();
        // Only as many messages as the row lists are compared, counted from the end, so what
        // earlier choices or the start logged does not matter.
        QCOMPARE(messages.mid(messages.size() - log_tail.size()), log_tail);
        QCOMPARE(fixture.ui().txt_hint->toPlainText(), preset_note(note_of));
        QCOMPARE(panel_section(window, QStringLiteral("Adapter runtime ellenőrzés")).value(1),
                 QStringLiteral("• Várt Host IP: ") + form.section(QLatin1Char(' '), 0, 0));
    }

    void reselecting_the_current_preset_applies_it_again() {
        LabWindowFixture fixture(false);
        fixture.build();
        QPushButton* quick = button_with_text(fixture.lab(), QStringLiteral("Raspberry"));
        QVERIFY(quick);
        QTest::mouseClick(quick, Qt::LeftButton);
        // The edit between the clicks shows that the second click really applies the preset. The
        // selector already stands on Raspberry then, so no change signal would come to restore
        // 10.66.66.1.
        fixture.ui().ed_host_ip->setText(QStringLiteral("10.66.66.7"));
        QTest::mouseClick(quick, Qt::LeftButton);
        QCOMPARE(fixture.ui().ed_host_ip->text(), QStringLiteral("10.66.66.1"));
        // The first click changes the index, so the change signal applies it once more.
        QCOMPARE(
            fixture.log_messages().count(QStringLiteral("Preset betöltve: Raspberry (SSH/SFTP)")),
            3);
    }

    void preset_targets_are_saved_whole() {
        LabWindowFixture fixture(false);
        fixture.build();
        // A name made only of blanks must store nothing. The file may be absent or hold an empty
        // map, and both count as nothing saved.
        fixture.controller().set_preset_target(QStringLiteral("  "), QStringLiteral("10.0.0.1"),
                                               22);
        QVERIFY(!QFile::exists(fixture.test_env.paths->preset_targets_path) ||
                read_bytes(fixture.test_env.paths->preset_targets_path) == "{}");
        // Blanks around the name and the address are dropped on the way in, so the entry is found
        // under the exact preset name, both in memory and in the file.
        fixture.controller().set_preset_target(QStringLiteral(" ESP32 (Serial/Net) "),
                                               QStringLiteral(" 10.77.77.120 "), 8080);
        const PresetTarget target =
            fixture.controller().get_preset_target(QStringLiteral("ESP32 (Serial/Net)"));
        QCOMPARE(target.ip, QStringLiteral("10.77.77.120"));
        QCOMPARE(target.port, 8080);
        const Json saved =
            parse_document(read_bytes(fixture.test_env.paths->preset_targets_path).toStdString());
        QCOMPARE(qs(saved["ESP32 (Serial/Net)"]["ip"].get<std::string>()),
                 QStringLiteral("10.77.77.120"));
        QVERIFY(saved["ESP32 (Serial/Net)"]["updated_at"].is_string());
    }

    void preset_target_save_failure_is_logged_with_the_file() {
        LabWindowFixture fixture(false);
        fixture.build();
        // A folder in the file's place: the save cannot replace it.
        QVERIFY(QDir().mkpath(fixture.test_env.paths->preset_targets_path));
        fixture.controller().set_preset_target(QStringLiteral("ESP32 (Serial/Net)"),
                                               QStringLiteral("10.77.77.120"), 8080);
        // Exactly one line is expected. It has to start with the full path followed by an opening
        // bracket, while the text of the reason after it is left open.
        const QStringList failures =
            fixture.log_messages().filter(QStringLiteral("Preset cél mentési hiba: "));
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.front().startsWith(QStringLiteral("Preset cél mentési hiba: ") +
                                             fixture.test_env.paths->preset_targets_path +
                                             QStringLiteral(" (")),
                 qPrintable(failures.front()));
        // The target stays usable for this session even though it could not be written.
        QCOMPARE(fixture.controller().get_preset_target(QStringLiteral("ESP32 (Serial/Net)")).ip,
                 QStringLiteral("10.77.77.120"));
    }

    // ---- Adapters ----

    void refresh_adapters_lists_the_selector_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("list_fails");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QStringList>("log_tail");
        // The adapter chosen before the refresh: kept while it is listed.
        QTest::addColumn<QString>("kept");
        // Entries are built from name, status, link speed and description, with the alias as data.
        // The lab port is given a blank link speed, so that part is left out together with its
        // separator. Wi-Fi comes first although the test adds it second.
        QTest::newRow("windows")
            << true << false
            << QStringList{QStringLiteral("(válassz adaptert) => "),
                           QStringLiteral("Wi-Fi | Up | 866.7 Mbps | Intel(R) Wi-Fi 6 AX201 160MHz "
                                          "=> Wi-Fi"),
                           QStringLiteral("Ethernet 2 | Disconnected | Realtek USB GbE Family "
                                          "Controller => Ethernet 2")}
            << QStringLiteral("igen") << QStringList{QStringLiteral("Adapterlista frissítve")}
            << QStringLiteral("Wi-Fi");
        // A failed listing leaves only the placeholder and so loses the selection. The error is
        // logged, but the refresh still ends with its usual line and still updates the admin card.
        QTest::newRow("list fails")
            << true << true << QStringList{QStringLiteral("(válassz adaptert) => ")}
            << QStringLiteral("igen")
            << QStringList{QStringLiteral("Adapter hiba: Hozzáférés megtagadva."),
                           QStringLiteral("Adapterlista frissítve")}
            << QString();
        QTest::newRow("linux")
            << false << false
            << QStringList{QStringLiteral("(válassz adaptert) => "),
                           QStringLiteral("ifb0 | Disabled | Ethernet (ifb) => ifb0"),
                           QStringLiteral("ifb1 | Disabled | Ethernet (ifb) => ifb1"),
                           QStringLiteral("eth0 | Up | Ethernet => eth0")}
            << QStringLiteral("nem") << QStringList{QStringLiteral("Adapterlista frissítve")}
            << QStringLiteral("eth0");
    }

    void refresh_adapters_lists_the_selector() {
        QFETCH(bool, windows);
        QFETCH(bool, list_fails);
        QFETCH(QStringList, items);
        QFETCH(QString, admin);
        QFETCH(QStringList, log_tail);
        QFETCH(QString, kept);
        LabWindowFixture fixture(windows);
        SimulatedAdapter lab = lab_port_adapter();
        // These two values are set before the adapter is added to the host, and give the entry
        // with three parts instead of four.
        lab.status = QStringLiteral("Disconnected");
        lab.link_speed = QStringLiteral("  ");
        fixture.host->add_adapter(lab);
        fixture.host->add_adapter(uplink_adapter());
        if (!windows) {
            answer_linux_links(fixture, QStringLiteral("ip_link.json"));
        }
        fixture.build();
        QVERIFY(fixture.select_adapter(windows ? QStringLiteral("Wi-Fi") : QStringLiteral("eth0")));
        if (list_fails) {
            // Armed only after the selection, so the start-up listing and the selection work
            // normally and the failure meets the refresh under test.
            fixture.host->fail_next(QStringLiteral("Get-NetAdapter"),
                                    QStringLiteral("Hozzáférés megtagadva."));
        }
        // A marker the program would not write itself. It must be gone afterwards, which shows
        // that the refresh evaluates the admin state again instead of leaving the card alone.
        fixture.ui().card_admin->value->setText(QStringLiteral("?"));

        QTest::mouseClick(fixture.ui().btn_adapters, Qt::LeftButton);
        QVERIFY(fixture.wait_idle());
        QCOMPARE(combo_items(fixture.ui().cmb_adapter), items);
        QCOMPARE(fixture.ui().cmb_adapter->currentData().toString(), kept);
        QCOMPARE(fixture.controller().selected_adapter_alias(), kept);
        QCOMPARE(fixture.ui().card_lab->value->text(), kept.isEmpty() ? QStringLiteral("-") : kept);
        QCOMPARE(fixture.ui().card_admin->value->text(), admin);
        // The placeholder is an entry of the selector but not an adapter, hence one less.
        QCOMPARE(int(fixture.state().adapters.size()), items.size() - 1);
        const QStringList messages = fixture.log_messages();
        QCOMPARE(messages.mid(messages.size() - log_tail.size()), log_tail);
    }

    void adapter_selection_updates_the_lab_card() {
        LabWindowFixture fixture;
        fixture.host->add_adapter(lab_port_adapter());
        fixture.build();
        QVERIFY(fixture.select_adapter(QStringLiteral("Ethernet 2")));
        QCOMPARE(fixture.ui().card_lab->value->text(), QStringLiteral("Ethernet 2"));
        QCOMPARE(fixture.ui().card_lab->state(), CardState::Ok);
        QCOMPARE(fixture.controller().selected_adapter_meta().value().mac,
                 std::optional(QStringLiteral("00-E0-4C-68-01-02")));
        // Index 0 is the placeholder entry. Choosing it clears the selection: the card turns
        // neutral with "-" and the adapter details are gone, so callers must expect an empty
        // result.
        fixture.ui().cmb_adapter->setCurrentIndex(0);
        QCOMPARE(fixture.ui().card_lab->value->text(), QStringLiteral("-"));
        QCOMPARE(fixture.ui().card_lab->state(), CardState::Neutral);
        QVERIFY(!fixture.controller().selected_adapter_meta().has_value());
    }

    void require_win_admin_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("admin_error");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<CardState>("card");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("logged");
        // Columns are platform, rights, an error for the check itself, the expected answer, the
        // card state, the warning boxes and an extra log line.
        QTest::newRow("administrator")
            << true << true << QString() << true << CardState::Ok << QStringList() << QString();
        QTest::newRow("not elevated")
            << true << false << QString() << false << CardState::Err
            << QStringList{QStringLiteral("Indítsd a programot rendszergazdaként.")} << QString();
        // Here the rights are present but the check cannot be run. That counts as not having them:
        // the answer is no, the same box is shown, and the cause goes to the log only.
        QTest::newRow("check failed")
            << true << true << QStringLiteral("A New-Object parancs nem érhető el.") << false
            << CardState::Err
            << QStringList{QStringLiteral("Indítsd a programot rendszergazdaként.")}
            << QStringLiteral("Admin ellenőrzés hiba: A New-Object parancs nem érhető el.");
        // Linux: root or CAP_NET_ADMIN, read from the process status, never through a command.
        QTest::newRow("linux, no rights")
            << false << false << QString() << false << CardState::Err
            << QStringList{QStringLiteral("Indítsd a programot root jogosultsággal (sudo).")}
            << QString();
        QTest::newRow("linux, root")
            << false << true << QString() << true << CardState::Ok << QStringList() << QString();
    }

    void require_win_admin() {
        QFETCH(bool, windows);
        QFETCH(bool, admin);
        QFETCH(QString, admin_error);
        QFETCH(bool, answer);
        QFETCH(CardState, card);
        QFETCH(QStringList, warnings);
        QFETCH(QString, logged);
        LabWindowFixture fixture(windows);
        fixture.build();
        // Both sources of rights are set in every row, since the platform decides which one is
        // read. They are changed after build(), so an answer remembered from the start would be
        // wrong in some rows.
        fixture.host->set_admin(admin);
        fixture.test_env.set_linux_root(admin);
        if (!admin_error.isEmpty()) {
            fixture.host->fail_next(QStringLiteral("New-Object"), admin_error);
        }
        // Counts requests from here, leaving out what the window ran while starting. The single
        // request expected on Windows is the rights check itself, whether it succeeds or fails.
        const qsizetype runs_before = fixture.host->requests.size();

        QCOMPARE(fixture.outcome(
                     [&fixture](ActionDone done) { fixture.controller().require_win_admin(done); }),
                 std::optional(answer));
        QCOMPARE(fixture.test_env.prompts->texts(QStringLiteral("warning")), warnings);
        // A refusal is logged with the box's text, so the log tells what happened.
        const QStringList messages = fixture.log_messages();
        for (const QString& warning : warnings) {
            QCOMPARE(messages.count(warning), 1);
        }
        QCOMPARE(fixture.ui().card_admin->state(), card);
        const QStringList errors =
            fixture.log_messages().filter(QStringLiteral("Admin ellenőrzés hiba"));
        QCOMPARE(errors, logged.isEmpty() ? QStringList() : QStringList{logged});
        // Never cached: every call asks Windows again; off Windows nothing runs.
        QCOMPARE(fixture.host->requests.size() - runs_before, qsizetype(windows ? 1 : 0));
    }

    void resolve_dhcp_exe_prefers_the_configured_path_then_finds_and_stores() {
        LabWindowFixture fixture;
        MainWindow& window = fixture.build();
        // With nothing configured and no file to find, the result is empty rather than a guessed
        // path.
        QCOMPARE(fixture.controller().resolve_dhcp_exe(), std::nullopt);

        const QString found =
            fixture.test_env.path(QStringLiteral("tools/dhcp_keszlet/dhcpsrv.exe"));
        // A two-byte file is enough: the search goes by name and place and does not run the
        // program.
        write_bytes(found, "MZ");
        QCOMPARE(fixture.controller().resolve_dhcp_exe(), std::optional(found));
        // A path that was found is also remembered, first in the tool list in memory and then in
        // the file checked below. Only the folder name is searched for in that file, so the check
        // holds however the separators are written.
        QCOMPARE(window.context().tools.get(QStringLiteral("opendhcpserver")),
                 std::optional(found));
        QVERIFY(read_bytes(fixture.test_env.paths->tool_paths_path).contains("dhcp_keszlet"));

        // The file found earlier is not removed by this test, so the changed result shows that a
        // configured path wins over one found before.
        const QString configured = fixture.configure_dhcp_server();
        QCOMPARE(fixture.controller().resolve_dhcp_exe(), std::optional(configured));
    }

    // ---- Link confirmation ----

    void link_confirmation_data() {
        // The answer is the button the prompt will return, and the result is what the action gets
        // back. In the rows with a working link the answer is no but the result is yes, so a
        // needless question would also show as a wrong result.
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("logged");
        QTest::newRow("declined") << true << "Disconnected" << false << false << true
                                  << "Művelet megszakítva link figyelmeztetés miatt: Lab indítása";
        QTest::newRow("overridden") << true << "Disconnected" << true << true << true
                                    << "Link figyelmeztetés felülbírálva: Lab indítása "
                                       "(Disconnected)";
        QTest::newRow("link up") << true << "Up" << false << true << false << "";
        // Linux links carry the same states: eth0 of the fixture is up.
        QTest::newRow("linux, link up") << false << "Up" << false << true << false << "";
    }

    void link_confirmation() {
        QFETCH(bool, windows);
        QFETCH(QString, status);
        QFETCH(bool, answer);
        QFETCH(bool, result);
        QFETCH(bool, asked);
        QFETCH(QString, logged);
        LabWindowFixture fixture(windows);
        SimulatedAdapter lab = lab_port_adapter();
        lab.status = status;
        fixture.host->add_adapter(lab);
        if (!windows) {
            answer_linux_links(fixture, QStringLiteral("ip_link.json"));
        }
        fixture.build();
        QVERIFY(fixture.select_adapter(windows ? QStringLiteral("Ethernet 2")
                                               : QStringLiteral("eth0")));
        // Queued in every row, even where no question is expected. It has to be in place before
        // the call, because the confirmation returns its result directly and does not report
        // through a callback.
        fixture.test_env.prompts->answers.push_back(answer);

        QCOMPARE(
            fixture.controller().confirm_adapter_link_for_action(QStringLiteral("Lab indítása")),
            result);
        const QStringList questions = fixture.test_env.prompts->texts(QStringLiteral("question"));
        if (asked) {
            QCOMPARE(questions,
                     QStringList{QStringLiteral(
                         "A kiválasztott lab adapter jelenlegi állapota problémás.\n\n"
                         "Adapter: Ethernet 2\nÁllapot: Disconnected\n"
                         "Megjegyzés: Nincs kábel / nincs link\n\n"
                         "Tipikus ok: nincs bedugva kábel, az adapter le van tiltva, vagy nincs "
                         "link a másik oldalon.\n\nFolytatod a műveletet? (Lab indítása)")});
        } else {
            QVERIFY(questions.isEmpty());
        }
        // Every log line that mentions a link in any spelling is collected, so a working link must
        // leave no trace at all and a bad one exactly the one expected line.
        const QStringList link_lines =
            fixture.log_messages().filter(QStringLiteral("link"), Qt::CaseInsensitive);
        QCOMPARE(link_lines, logged.isEmpty() ? QStringList() : QStringList{logged});
    }

    // ---- Preflight ----

    void preflight_button_shows_the_box_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<bool>("uplink_overlaps");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("no adapter")
            << QString() << false << "warning"
            << QStringLiteral("Az előellenőrzés hibát talált.\n\nNincs kiválasztva lab adapter.");
        // Warnings do not block: the box is of the info kind and lists both findings, the gateway
        // and the DNS server of the uplink, as separate lines.
        QTest::newRow("uplink chosen: warnings")
            << QStringLiteral("Wi-Fi") << false << "info"
            << QStringLiteral("Előellenőrzés kész. Figyelmeztetések vannak, de folytatható.\n\n"
                              "A kiválasztott adapteren jelenleg átjáró van beállítva "
                              "(192.168.1.1) – lehet, hogy nem izolált lab port.\n"
                              "A kiválasztott adapteren DNS cím látszik (192.168.1.1) – "
                              "ellenőrizd, hogy biztosan a lab portot választottad.");
        QTest::newRow("lab port: clean")
            << QStringLiteral("Ethernet 2") << false << "info"
            << QStringLiteral("Előellenőrzés rendben – a lab indítható.");
        QTest::newRow("overlap with the uplink")
            << QStringLiteral("Ethernet 2") << true << "warning"
            << QStringLiteral("Az előellenőrzés hibát talált.\n\nTartomány ütközés: "
                              "10.66.66.0/24 átfed a(z) Wi-Fi adapterrel (10.66.0.0/16).");
    }

    void preflight_button_shows_the_box() {
        QFETCH(QString, select);
        QFETCH(bool, uplink_overlaps);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        LabWindowFixture fixture;
        fixture.host->add_adapter(lab_port_adapter());
        SimulatedAdapter uplink = uplink_adapter();
        if (uplink_overlaps) {
            // Replaces the uplink's addresses before it is added, so the simulated host reports
            // the wide network from the start.
            uplink.addresses = {{QStringLiteral("10.66.0.5"), 16}};
        }
        fixture.host->add_adapter(uplink);
        fixture.build();
        fixture.configure_dhcp_server();
        if (!select.isEmpty()) {
            QVERIFY(fixture.select_adapter(select));
        }
        QTest::mouseClick(fixture.ui().btn_preflight, Qt::LeftButton);
        QVERIFY(fixture.wait_idle());

        const auto& shown = fixture.test_env.prompts->shown;
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown.front().kind, kind);
        QCOMPARE(shown.front().text, text);
        const QStringList report = fixture.ui().txt_runtime->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(report.first(), QStringLiteral("Lab előellenőrzés"));
        // Every non-empty report line is logged, in order, and a refusal's box after them.
        QStringList logged = report;
        logged.removeAll(QString());
        if (kind == u"warning") {
            logged << text.split(QLatin1Char('\n'));
        }
        const QStringList messages = fixture.log_messages();
        QCOMPARE(messages.mid(messages.size() - logged.size()), logged);
        QVERIFY(!any_script_changes_adapters(fixture.host->scripts()));
    }

    void preflight_without_adapter_reports_exactly_two_lines() {
        LabWindowFixture fixture;
        fixture.build();
        // The report comes through a callback that may run later from the event loop, so the
        // optional both stores it and tells that it has arrived.
        std::optional<PreflightReport> built;
        fixture.controller().build_lab_preflight(
            [&built](const PreflightReport& report) { built = report; });
        QTRY_VERIFY(built);
        const PreflightReport report = *built;
        QVERIFY(!report.ok);
        // Without an adapter the report stops at once. Other findings, such as the DHCP server
        // this test does not configure, must not be added.
        QCOMPARE(report.lines, (QStringList{QStringLiteral("Lab előellenőrzés"),
                                            QStringLiteral("✗ Nincs kiválasztva lab adapter.")}));
    }

    void preflight_warnings_are_asked_once_when_confirmed() {
        LabWindowFixture fixture;
        // The uplink is the adapter for which the button test expects two warnings, so this shows
        // that several warnings are put into one question.
        fixture.host->add_adapter(uplink_adapter());
        fixture.build();
        fixture.configure_dhcp_server();
        QVERIFY(fixture.select_adapter(QStringLiteral("Wi-Fi")));
        fixture.test_env.prompts->answers.push_back(false);
        QCOMPARE(fixture.outcome([&fixture](ActionDone done) {
            // The action name passed here comes back at the end of the question, so the person
            // sees what would go on. Declining makes the outcome false.
            fixture.controller().run_lab_preflight(false, true, QStringLiteral("Host IP beállítás"),
                                                   done);
        }),
                 std::optional(false));
        const QStringList questions = fixture.test_env.prompts->texts(QStringLiteral("question"));
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().startsWith(
            QStringLiteral("Az előellenőrzés figyelmeztetéseket talált:\n\n")));
        QVERIFY(questions.first().endsWith(
            QStringLiteral("\n\nFolytatod a műveletet? (Host IP beállítás)")));
        // The question must be the only box: declining it brings no further message.
        QCOMPARE(fixture.test_env.prompts->shown.size(), size_t(1));
    }

    void safe_lab_warn_if_public_ip_data() {
        QTest::addColumn<bool>("safe_mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("asked");
        QTest::newRow("mode off") << false << "8.8.8.8" << false << true << false;
        QTest::newRow("empty") << true << "  " << false << true << false;
        QTest::newRow("rfc1918") << true << "172.16.0.1" << false << true << false;
        // Only private ranges pass without a question. Shared space, link-local addresses and text
        // that is no address at all are treated like public ones and leave the decision to the
        // person.
        QTest::newRow("shared space declined") << true << "100.64.1.2" << false << false << true;
        QTest::newRow("public accepted") << true << " 8.8.8.8 " << true << true << true;
        QTest::newRow("link-local asked") << true << "169.254.10.1" << false << false << true;
        QTest::newRow("garbage asked") << true << "célgép" << false << false << true;
    }

    void safe_lab_warn_if_public_ip() {
        QFETCH(bool, safe_mode);
        QFETCH(QString, address);
        QFETCH(bool, answer);
        QFETCH(bool, accepted);
        QFETCH(bool, asked);
        LabWindowFixture fixture(false);
        MainWindow& window = fixture.build();
        // The mode is set straight in the loaded documents, so it applies to the next call without
        // saving or rebuilding.
        window.context().documents.safe_lab_mode = safe_mode;
        fixture.test_env.prompts->answers.push_back(answer);
        QCOMPARE(fixture.controller().safe_lab_warn_if_public_ip(address,
                                                                 QStringLiteral("Preset cél IP")),
                 accepted);
        const QStringList questions =
            fixture.test_env.prompts->texts(QStringLiteral("warning_question"));
        QCOMPARE(questions.isEmpty(), !asked);
        if (asked) {
            QCOMPARE(questions.first(),
                     QStringLiteral("Safe Lab mód aktív. A megadott IP nem privát tartomány: "
                                    "%1\n\nBiztosan ezt szeretnéd?")
                         .arg(address.trimmed()));
        }
    }

    // ---- State view ----

    void runtime_panel_without_adapter() {
        LabWindowFixture fixture;
        // Set before build(), since the admin card compared below gets its state during the start.
        fixture.host->set_admin(false);
        fixture.build();
        QCOMPARE(fixture.ui().card_lab->state(), CardState::Neutral);
        QCOMPARE(fixture.ui().card_link->value->text(), QStringLiteral("-"));
        QCOMPARE(fixture.ui().card_link->state(), CardState::Neutral);
        QCOMPARE(fixture.ui().card_admin->state(), CardState::Err);
        // The monostate alternative stands for no adapter query at all, apart from a query that
        // succeeded or failed.
        QVERIFY(std::holds_alternative<std::monostate>(fixture.state().adapter_runtime_state));
        const QString ini =
            QDir(fixture.test_env.paths->runtime_dir).filePath(QStringLiteral("dhcpsrv.ini"));
        // The expected panel is a whole text file that holds a fixed path for the ini file. That
        // path is replaced by the one in this run's own folder, so a change of any panel line
        // needs an update of the fixture.
        QCOMPARE(fixture.ui().txt_runtime->toPlainText(),
                 fixture_text(QStringLiteral("runtime_panel_no_adapter.txt"))
                     .replace(QStringLiteral("/lab/app/state/runtime/dhcpsrv.ini"), ini));
    }

    void runtime_panel_checks_the_adapter_address_data() {
        QTest::addColumn<QString>("host_field");
        QTest::addColumn<bool>("query_times_out");
        QTest::addColumn<QStringList>("section");
        const QString head = QStringLiteral("Adapter runtime ellenőrzés");
        const QString link = QStringLiteral("• Adapter link: Kapcsolat OK (1 Gbps)");
        const QString raw = QStringLiteral("• Link státusz (raw): Up");
        const QString speed = QStringLiteral("• Link sebesség: 1 Gbps");
        const QString cache = QStringLiteral("• Adapter IPv4 cache: 10.66.66.1, 10.66.66.2");
        QTest::newRow("matches")
            << QStringLiteral("10.66.66.1") << false
            << QStringList{
                   head,
                   QStringLiteral("• Várt Host IP: 10.66.66.1/24"),
                   link,
                   raw,
                   speed,
                   cache,
                   QStringLiteral("• Adapter IP validáció: OK (egyezik a Host IP mezővel)")};
        // An empty host shows as "-" while the prefix stays, and the verdict is a mismatch
        // although the adapter does have addresses.
        QTest::newRow("empty host field")
            << QString() << false
            << QStringList{
                   head,
                   QStringLiteral("• Várt Host IP: -/24"),
                   link,
                   raw,
                   speed,
                   cache,
                   QStringLiteral("• Adapter IP validáció: Eltér a beállított Host IP-től")};
        // The link lines stay filled when the address query fails, while the cache falls to
        // "(nincs)". The last entry is only the beginning of the expected line.
        QTest::newRow("query failed")
            << QStringLiteral("10.66.66.1") << true
            << QStringList{head,
                           QStringLiteral("• Várt Host IP: 10.66.66.1/24"),
                           link,
                           raw,
                           speed,
                           QStringLiteral("• Adapter IPv4 cache: (nincs)"),
                           QStringLiteral("• Adapter IP validáció: lekérési hiba: ")};
    }

    void runtime_panel_checks_the_adapter_address() {
        QFETCH(QString, host_field);
        QFETCH(bool, query_times_out);
        QFETCH(QStringList, section);
        LabWindowFixture fixture;
        SimulatedAdapter lab = lab_port_adapter();
        lab.dhcp = QStringLiteral("Disabled");
        lab.addresses = {{QStringLiteral("10.66.66.1"), 24},
                         {QStringLiteral("169.254.3.4"), 16},
                         {QStringLiteral("10.66.66.2"), 24}};
        fixture.host->add_adapter(lab);
        MainWindow& window = fixture.build();
        // The host is entered before the adapter is selected, so the panel drawn after the
        // selection already judges against it.
        fixture.ui().ed_host_ip->setText(host_field);
        if (query_times_out) {
            // Armed after build() and just before the selection, so that the time-out meets the
            // query the selection starts.
            fixture.host->time_out_next();
        }
        QVERIFY(fixture.select_adapter(QStringLiteral("Ethernet 2")));

        const QStringList shown =
            panel_section(window, QStringLiteral("Adapter runtime ellenőrzés"));
        if (query_times_out) {
            // The time-out text is the runner's; the verdict names it after the prefix.
            QCOMPARE(shown.mid(0, 6), section.mid(0, 6));
            QVERIFY(shown.value(6).startsWith(section.at(6)));
            QVERIFY(shown.value(6).size() > section.at(6).size());
            QCOMPARE(std::get<AdapterQueryFailure>(fixture.state().adapter_runtime_state).alias,
                     QStringLiteral("Ethernet 2"));
        } else {
            QCOMPARE(shown, section);
            QCOMPARE(std::get<AdapterState>(fixture.state().adapter_runtime_state).dhcp,
                     QStringLiteral("Disabled"));
        }
        QCOMPARE(panel_section(window, QStringLiteral("Általános")).value(2),
                 QStringLiteral("• Kiválasztott adapter: Ethernet 2"));
    }

    // Each row pairs an adapter status and a server state with the texts and colours they must
    // give. The admin and lab cards stay ok throughout, because every row runs with rights and a
    // chosen adapter.
    void status_cards_follow_their_values_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<DhcpRunState>("dhcp");
        QTest::addColumn<BackendState>("backend");
        QTest::addColumn<QString>("dhcp_value");
        QTest::addColumn<QString>("backend_value");
        QTest::addColumn<bool>("dhcp_checked");
        QTest::addColumn<QString>("link_label");
        QTest::addColumn<QList<CardState>>("states"); // admin, lab, link, dhcp, backend
        const QString server = QStringLiteral("C:\\tools\\dhcpsrv.exe");
        // With no backend, the backend card warns only while DHCP is switched on in the form. The
        // next row has the same server state with DHCP off, and the card is neutral.
        QTest::newRow("idle, dhcp on")
            << "Up" << DhcpRunState::Stopped << BackendState::None << "Leállítva"
            << "nincs" << true << "Kapcsolat OK (1 Gbps)" << card_states("ok ok ok neutral warn");
        QTest::newRow("idle, dhcp off")
            << "Disconnected" << DhcpRunState::Stopped << BackendState::None << "Leállítva"
            << "nincs" << false << "Nincs kábel / nincs link"
            << card_states("ok ok warn neutral neutral");
        // A disabled or absent adapter is an error, while a missing cable in either spelling,
        // "Disconnected" or "Media Disconnected", is only a warning.
        QTest::newRow("running") << "Disabled" << DhcpRunState::Running << BackendState::Server
                                 << "Fut" << server << true << "Adapter letiltva"
                                 << card_states("ok ok err ok info");
        // A server that ended by itself turns the DHCP card red, but the backend card still names
        // the program and stays at info.
        QTest::newRow("server died")
            << "Not Present" << DhcpRunState::Ended << BackendState::Server << "Leállt" << server
            << true << "Adapter nem aktív" << card_states("ok ok err err info");
        QTest::newRow("executable missing")
            << "Up" << DhcpRunState::ServerMissing << BackendState::None << "Hiányzik a dhcpsrv.exe"
            << "nincs" << true << "Kapcsolat OK (1 Gbps)" << card_states("ok ok ok warn warn");
        QTest::newRow("dhcp switched off at start")
            << "Media Disconnected" << DhcpRunState::Disabled << BackendState::NotApplicable
            << "Kikapcsolva"
            << "n/a" << false << "Nincs kábel / nincs link"
            << card_states("ok ok warn neutral neutral");
    }

    void status_cards_follow_their_values() {
        QFETCH(QString, status);
        QFETCH(DhcpRunState, dhcp);
        QFETCH(BackendState, backend);
        QFETCH(QString, dhcp_value);
        QFETCH(QString, backend_value);
        QFETCH(bool, dhcp_checked);
        QFETCH(QString, link_label);
        QFETCH(QList<CardState>, states);
        LabWindowFixture fixture;
        SimulatedAdapter lab = lab_port_adapter();
        lab.status = status;
        fixture.host->add_adapter(lab);
        fixture.build();
        QVERIFY(fixture.select_adapter(QStringLiteral("Ethernet 2")));
        const LabWidgets ui = fixture.ui();
        // Set before the status is shown, since the colour of the backend card depends on this
        // box.
        ui.chk_dhcp->setChecked(dhcp_checked);
        // Starts from a copy of the real status, so the admin, lab and link parts stay as the
        // program found them and only the server part is replaced. The page is then given the
        // status directly, without starting a server.
        LabStatus shown_status = fixture.state().status;
        shown_status.dhcp = dhcp;
        shown_status.backend = backend;
        // Filled in for every row, but only the server backend may show it. Rows without a backend
        // expect "nincs", so a path left over from before must not appear.
        shown_status.backend_exe = QStringLiteral("C:\\tools\\dhcpsrv.exe");
        fixture.lab().show_status(shown_status);

        QCOMPARE(ui.card_link->value->text(), link_label);
        QCOMPARE(ui.card_dhcp->value->text(), dhcp_value);
        QCOMPARE(ui.card_backend->value->text(), backend_value);
        const QList<CardState> shown{ui.card_admin->state(), ui.card_lab->state(),
                                     ui.card_link->state(), ui.card_dhcp->state(),
                                     ui.card_backend->state()};
        QCOMPARE(shown, states);
    }
};

// Makes the main() that creates the application object widgets need and runs the slots. The moc
// file is included below it because a class with Q_OBJECT defined in a source file needs its
// generated code in the same file, after the class.
QTEST_MAIN(TestMainWindowLab)
#include "test_main_window_lab.moc"
