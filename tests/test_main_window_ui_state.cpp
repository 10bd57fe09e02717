/*
 * Checks that the chosen adapter and preset are remembered in ui_state.json, come back at the next
 * start and are only shown, without touching an adapter or starting a lab. UiRig keeps the
 * simulated host and the test folder while windows come and go, so restart() meets the same file
 * and adapters as the run before. A document given to the rig is written before the window exists,
 * since the window reads it as it starts. The tests compare the file with state_file() or with its
 * original bytes, and so also notice a save that should not have happened.
 */
#include "fakes/lab_window_fixture.h"
#include "model/presets.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::LabWindowFixture;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

namespace {

const QString LAB = u"Ethernet 2"_s;
// These two must be spelled as in the preset list: they are used to select an entry and to compare
// the saved text.
const QString ESP32 = u"ESP32 (Serial/Net)"_s;
const QString ROUTER = u"Router recovery (DHCP/TFTP)"_s;

// The simulated notebook's two ports; `document`, when given, is the remembered state the start
// finds in ui_state.json.
struct UiRig {
    LabWindowFixture fx;

    explicit UiRig(const QByteArray& document = {}) {
        fx.host->add_adapter(testing::lab_port_adapter());
        fx.host->add_adapter(testing::uplink_adapter());
        // Null and empty differ here: the default argument is null and leaves no file at all,
        // while an empty but non-null array would write an empty one.
        if (!document.isNull()) {
            write_bytes(path(), document);
        }
    }

    QString path() const { return fx.test_env.paths->ui_state_path; }
    QString file() const { return QString::fromUtf8(read_bytes(path())); }

    // Builds the window and waits until the start-up, and what it began, has ended.
    MainWindow& start() {
        MainWindow& window = fx.build();
        // Only a warning, because QVERIFY returns without a value and cannot stand in a function
        // that returns a reference.
        if (!fx.wait_idle()) {
            qWarning("the start-up actions did not end");
        }
        return window;
    }
    // Closes the window and starts the program again on the same folder and adapters.
    MainWindow& restart() {
        // The old window is destroyed before the new one is built, so the two never share the
        // folder. References from an earlier start() are invalid from here on.
        fx.window.reset();
        return start();
    }

    QString preset_shown() const { return fx.ui().cmb_preset->currentText(); }
    // Taken from the item's data and not from its text, so it can be compared with an alias. With
    // no adapter chosen it is an empty string.
    QString adapter_shown() const { return fx.ui().cmb_adapter->currentData().toString(); }
    QStringList checked_quick_presets() const {
        // All four buttons are asked, so two checked at once would show up as two names and not
        // pass as one.
        QStringList checked;
        for (const char* name : {"btn_quick_preset_custom", "btn_quick_preset_raspberry",
                                 "btn_quick_preset_esp32", "btn_quick_preset_router"}) {
            if (fx.widget<QPushButton>(name)->isChecked()) {
                checked << QLatin1String(name);
            }
        }
        return checked;
    }
    // No script changed an adapter and no lab runs: a restored choice is only shown.
    bool nothing_applied() const {
        // Looks for changing cmdlets anywhere in each script that the host was given. Scripts that
        // only read are allowed, as the adapter list needs them.
        for (const QString& script : fx.host->scripts()) {
            for (const char* cmdlet : {"Set-NetIPInterface", "New-NetIPAddress",
                                       "Remove-NetIPAddress", "Set-DnsClientServerAddress"}) {
                if (script.contains(QLatin1String(cmdlet))) {
                    return false;
                }
            }
        }
        return !fx.state().status.lab_running && !fx.controller().running_dhcp() &&
               !QFile::exists(fx.test_env.paths->lab_marker_path);
    }
};

QString state_file(const QString& adapter, const QString& preset) {
    // The exact layout of a saved file: adapter first, two spaces of indent and no line break at
    // the end. The values are put in unescaped, so they must not contain quotes or backslashes.
    return u"{\n  \"adapter\": \"%1\",\n  \"preset\": \"%2\"\n}"_s.arg(adapter, preset);
}

} // namespace

class TestMainWindowUiState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choices_are_saved_and_come_back_after_a_restart() {
        UiRig rig;
        rig.start();
        // A start without a choice writes nothing; the file appears with the first choice, which
        // is saved at once together with the default preset.
        QVERIFY(!QFile::exists(rig.path()));
        QVERIFY(rig.fx.select_adapter(LAB));
        QCOMPARE(rig.file(), state_file(LAB, CUSTOM_PRESET_NAME));
        rig.fx.ui().cmb_preset->setCurrentText(ESP32);
        QCOMPARE(rig.file(), state_file(LAB, ESP32));
        // The form is typed in afterwards: nothing to remember.
        rig.fx.ui().ed_pool_end->setText(u"10.77.77.120"_s);
        QCOMPARE(rig.file(), state_file(LAB, ESP32));

        rig.restart();
        QCOMPARE(rig.preset_shown(), ESP32);
        QCOMPARE(rig.fx.ui().ed_host_ip->text(), u"10.77.77.1"_s);
        // The preset's own 150 and not the 120 typed before the restart, which shows that the
        // fields are filled from the preset and not remembered.
        QCOMPARE(rig.fx.ui().ed_pool_end->text(), u"10.77.77.150"_s);
        QCOMPARE(rig.fx.state().status.adapter, LAB);
        QCOMPARE(rig.adapter_shown(), LAB);
        QCOMPARE(rig.fx.ui().card_lab->value->text(), LAB);
        QCOMPARE(rig.checked_quick_presets(), QStringList({u"btn_quick_preset_esp32"_s}));
        QVERIFY(rig.nothing_applied());
        // Restoring the choices must not count as a new choice that drops or alters one of them.
        QCOMPARE(rig.file(), state_file(LAB, ESP32));
    }

    void adapter_waits_for_the_adapter_list() {
        UiRig rig(state_file(LAB, ROUTER).toUtf8());
        // Built directly and not through start(), which would wait for the start-up to end and so
        // skip the state in between.
        rig.fx.window = std::make_unique<MainWindow>(rig.fx.test_env.env());
        // The preset at once, the adapter only once the list was read after the first paint.
        QCOMPARE(rig.preset_shown(), ROUTER);
        QCOMPARE(rig.fx.ui().ed_host_ip->text(), u"10.88.88.1"_s);
        QCOMPARE(rig.fx.state().status.adapter, QString());
        // No script has asked for the adapters yet, so the remembered one cannot be confirmed and
        // stays unselected.
        QVERIFY(rig.fx.host->scripts().filter(u"Get-NetAdapter"_s).isEmpty());
        // Retrying runs the event loop, and that is what lets the rest of the start-up take place.
        QTRY_VERIFY(rig.fx.window->start_up_finished());
        QVERIFY(rig.fx.wait_idle());
        QCOMPARE(rig.fx.state().status.adapter, LAB);
        QVERIFY(rig.nothing_applied());
    }

    void remembered_state_is_shown_only_where_it_still_fits_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("host");
        QTest::newRow("both listed")
            << state_file(u"Wi-Fi"_s, ROUTER).toUtf8() << u"Wi-Fi"_s << ROUTER << u"10.88.88.1"_s;
        // Adapter and preset are judged separately: an alias that is not among the two simulated
        // ports leaves the selector empty, yet the preset beside it is restored. The next row is
        // the reverse.
        QTest::newRow("adapter unplugged")
            << state_file(u"USB LAN 5"_s, ESP32).toUtf8() << QString() << ESP32 << u"10.77.77.1"_s;
        QTest::newRow("preset unknown") << state_file(LAB, u"Régi preset"_s).toUtf8() << LAB
                                        << CUSTOM_PRESET_NAME << u"10.66.66.1"_s;
        // Valid JSON with values that are not text: each is treated as if it were absent, even
        // though the inner name would match a preset.
        QTest::newRow("wrong types")
            << QByteArray(R"j({"adapter": 12, "preset": {"name": "ESP32 (Serial/Net)"}})j")
            << QString() << CUSTOM_PRESET_NAME << u"10.66.66.1"_s;
    }

    void remembered_state_is_shown_only_where_it_still_fits() {
        QFETCH(QByteArray, document);
        QFETCH(QString, adapter);
        QFETCH(QString, preset);
        QFETCH(QString, host);
        UiRig rig(document);
        rig.start();
        QCOMPARE(rig.fx.state().status.adapter, adapter);
        QCOMPARE(rig.adapter_shown(), adapter);
        QCOMPARE(rig.preset_shown(), preset);
        QCOMPARE(rig.fx.ui().ed_host_ip->text(), host);
        QVERIFY(rig.nothing_applied());
        // Until the user chooses again, the file stays as it was: an unplugged adapter comes
        // back once it is listed again.
        QCOMPARE(read_bytes(rig.path()), document);
    }

    void unplugged_adapter_is_kept_until_another_is_chosen() {
        UiRig rig(state_file(u"USB LAN 5"_s, ESP32).toUtf8());
        rig.start();
        rig.fx.ui().cmb_preset->setCurrentText(ROUTER);
        // Changing the preset writes both values, so the missing adapter has to be carried along
        // although the selector shows none. Only an adapter chosen by hand replaces it.
        QCOMPARE(rig.file(), state_file(u"USB LAN 5"_s, ROUTER));
        QVERIFY(rig.fx.select_adapter(u"Wi-Fi"_s));
        QCOMPARE(rig.file(), state_file(u"Wi-Fi"_s, ROUTER));
    }

    void unreadable_document_is_set_aside_and_logged_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("set_aside");
        // Text cut off in the middle cannot be parsed and is moved aside. The list in the next row
        // parses but is no object, so it is ignored and left in place.
        QTest::newRow("not json") << QByteArray("{\"adapter\": \"Ethernet 2\", \"pres")
                                  << u"Olvashatatlan fájl félretéve: "_s << true;
        QTest::newRow("a list") << QByteArray(R"j(["Ethernet 2", "ESP32 (Serial/Net)"])j")
                                << u"Ablakállapot figyelmen kívül hagyva (nem objektum): "_s
                                << false;
    }

    void unreadable_document_is_set_aside_and_logged() {
        QFETCH(QByteArray, document);
        QFETCH(QString, line);
        QFETCH(bool, set_aside);
        UiRig rig(document);
        rig.start();
        QCOMPARE(rig.preset_shown(), CUSTOM_PRESET_NAME);
        QCOMPARE(rig.fx.state().status.adapter, QString());
        const QStringList logged = rig.fx.log_messages().filter(line);
        QCOMPARE(logged.size(), 1);
        // Nothing is lost: the bytes stay, beside it or in place, until the user chooses anew.
        const QStringList copies = QDir(rig.fx.test_env.paths->config_dir)
                                       .entryList({u"ui_state.unreadable-*.json"_s}, QDir::Files);
        QCOMPARE(copies.size(), set_aside ? 1 : 0);
        // copies[0] is within range, as the count was compared with `set_aside` just before. The
        // log line must end with the full path of wherever the bytes are now.
        const QString kept =
            set_aside ? QDir(rig.fx.test_env.paths->config_dir).filePath(copies[0]) : rig.path();
        QVERIFY2(logged[0].endsWith(kept), qPrintable(logged[0]));
        QCOMPARE(read_bytes(kept), document);

        QVERIFY(rig.fx.select_adapter(LAB));
        // The next choice writes a whole new document, over the ignored list or in the place of
        // the file that was moved aside.
        QCOMPARE(rig.file(), state_file(LAB, CUSTOM_PRESET_NAME));
    }

    void failed_save_is_logged_with_the_file() {
        UiRig rig;
        // A folder where the file belongs: every write fails.
        QVERIFY(QDir().mkpath(rig.path()));
        rig.start();
        rig.fx.ui().cmb_preset->setCurrentText(ESP32);
        // A second change, to show that a failed save neither stops later attempts nor silences
        // their log lines.
        rig.fx.ui().cmb_preset->setCurrentText(ROUTER);
        const QStringList failures =
            rig.fx.log_messages().filter(u"Ablakállapot mentési hiba: "_s + rig.path() + u": "_s);
        // One line per state that did not reach the file.
        QCOMPARE(failures.size(), 2);
        // The choice on screen holds even though it could not be saved.
        QCOMPARE(rig.preset_shown(), ROUTER);
    }

    void quick_profiles_mark_the_preset_on_show_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("custom") << CUSTOM_PRESET_NAME
                                << QStringList({u"btn_quick_preset_custom"_s});
        QTest::newRow("raspberry")
            << u"Raspberry (SSH/SFTP)"_s << QStringList({u"btn_quick_preset_raspberry"_s});
        QTest::newRow("router") << ROUTER << QStringList({u"btn_quick_preset_router"_s});
        // A preset that has no quick button must leave all four unchecked, and not keep the last
        // one marked.
        QTest::newRow("no quick button") << u"Headless Linux / NAS (SSH/SFTP)"_s << QStringList();
    }

    void quick_profiles_mark_the_preset_on_show() {
        QFETCH(QString, preset);
        QFETCH(QStringList, checked);
        UiRig rig;
        rig.start();
        QCOMPARE(rig.checked_quick_presets(), QStringList({u"btn_quick_preset_custom"_s}));
        // Another quick profile first, so that every row changes what is checked.
        QTest::mouseClick(rig.fx.widget<QPushButton>("btn_quick_preset_esp32"), Qt::LeftButton);
        QCOMPARE(rig.checked_quick_presets(), QStringList({u"btn_quick_preset_esp32"_s}));
        // Chosen in the list and not by a button, so the buttons have to follow the preset and not
        // just their own clicks.
        rig.fx.ui().cmb_preset->setCurrentText(preset);
        QCOMPARE(rig.checked_quick_presets(), checked);
        // A click on the checked one keeps it checked.
        for (const QString& name : checked) {
            QTest::mouseClick(rig.fx.widget<QPushButton>(qPrintable(name)), Qt::LeftButton);
        }
        QCOMPARE(rig.checked_quick_presets(), checked);
        QCOMPARE(rig.preset_shown(), preset);
    }
};

QTEST_MAIN(TestMainWindowUiState)
#include "test_main_window_ui_state.moc"
