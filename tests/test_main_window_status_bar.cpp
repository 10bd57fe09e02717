/*
 * Drives a MainWindow on simulated adapters with a fake DHCP server, and checks its status bar,
 * its F9 keys and where the keyboard focus goes. Each test body builds its own StatusRig, so no
 * state passes from one test to the next. The test then acts through the controller, a key or a
 * page change, waits with idle() until the action has ended, and compares label texts, controller
 * state or the name of the focused widget. Tests of keys and focus ask for a rig that is on
 * screen, because Qt reports a focus widget only for an active window.
 */
#include "devices/devices_controller.h"
#include "fakes/lab_window_fixture.h"
#include "fakes/test_programs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <utility>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::fake_server_path;
using korvane::testing::LabWindowFixture;

namespace {

const QString LAB = u"Ethernet 2"_s;
// The label is compared as a whole, so this and running_text() must match the window's wording to
// the last character.
const QString NO_LAB = u"Nincs futó lab"_s;
// The fake server records one lease shortly after it starts; the poll reads it.
constexpr int LEASE_WAIT_MS = 15000;

// The simulated service notebook with the fake DHCP server, its lab port selected; `shown` puts
// the window on screen and waits until it is active, for keys and focus.
struct StatusRig {
    // The fixture owns the window; the pointer below only borrows it and is valid as long as the
    // rig is.
    LabWindowFixture fx;
    MainWindow* window = nullptr;
    // The status bar's lab text at every start and end of a lab action.
    QStringList busy_texts;

    // The order matters: the adapters are there before the window is built, the fake server is set
    // before a lab can start, and the lab port is selected before busy_texts begins to record.
    explicit StatusRig(bool shown = false) {
        testing::SimulatedAdapter port = testing::lab_port_adapter();
        port.addresses = {{u"169.254.10.20"_s, 16}};
        fx.host->add_adapter(port);
        fx.host->add_adapter(testing::uplink_adapter());
        window = &fx.build();
        window->context().tools.set(u"opendhcpserver"_s, fake_server_path());
        if (shown) {
            window->resize(1280, 720);
            window->show();
            QVERIFY(QTest::qWaitForWindowActive(window));
        }
        QVERIFY(fx.select_adapter(LAB));
        // After the status bar's own connection, so that it reads the redrawn text.
        QObject::connect(&fx.controller(), &LabController::busy_changed, window,
                         [this] { busy_texts << lab_text(); });
    }

    QString lab_text() const { return fx.widget<QLabel>("lbl_status_lab")->text(); }
    bool idle() const { return fx.wait_idle(); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // A spin box's line edit counts as the spin box.
    QString focused_name() const {
        // With no focus at all the result is "-", which fails a comparison with a readable value
        // instead of dereferencing null. A focused widget without an object name gives an empty
        // string.
        const QWidget* shown = focused();
        if (shown && qobject_cast<const QSpinBox*>(shown->parentWidget())) {
            shown = shown->parentWidget();
        }
        return shown ? shown->objectName() : u"-"_s;
    }
    // The next `count` Tab stops from the focused widget.
    QStringList tab_stops(int count) const {
        QStringList names;
        for (int step = 0; step < count; ++step) {
            // The key goes to whichever widget has the focus now, so each step sets out from where
            // the last one landed. Something must have the focus before the call, and that first
            // widget is not in the result.
            QTest::keyClick(focused(), Qt::Key_Tab);
            names << focused_name();
        }
        return names;
    }

    // The Lab page with its form, as the sidebar's "Lab konfiguráció" shows it.
    void show_form() const {
        auto* sidebar = fx.widget<QTreeWidget>("sidebar");
        for (QTreeWidgetItemIterator it(sidebar); *it; ++it) {
            // Only the end of the text is compared, so an entry may carry something in front of
            // its title. Making the item current is what switches the page.
            if ((*it)->text(0).endsWith(u"Lab konfiguráció"_s)) {
                sidebar->setCurrentItem(*it);
            }
        }
        // isVisible() is true only when the window itself is on screen, so this needs a rig built
        // with `shown` set.
        QVERIFY(fx.ui().cmb_adapter->isVisible());
    }
};

QString running_text(int leases) {
    // The address is the one the untouched form starts with; only the lease count varies, so
    // running_text(1) ends in "1 kiosztás".
    return u"Lab fut: Ethernet 2 · 10.66.66.1/24 · %1 kiosztás"_s.arg(leases);
}

} // namespace

class TestMainWindowStatusBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Status bar ----

    void status_bar_follows_start_leases_and_stop() {
        StatusRig rig;
        QCOMPARE(rig.lab_text(), NO_LAB);
        // Drops whatever was recorded during construction, so that the list below holds the texts
        // of this start alone.
        rig.busy_texts.clear();

        QVERIFY(rig.fx.controller().start_lab());
        QVERIFY(rig.idle());
        // Exactly two entries: busy going on shows the action's name, busy going off shows the
        // finished state. A label redrawn too late would leave the old text in one of them.
        QCOMPARE(rig.busy_texts, QStringList({u"Folyamatban: Lab indítása…"_s, running_text(0)}));
        QVERIFY(rig.fx.state().status.lab_running);
        // The start itself ends with 0 leases. The first one arrives through the later poll, so
        // the text is retried while the event loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(rig.lab_text(), running_text(1), LEASE_WAIT_MS);
        QCOMPARE(rig.window->devices_controller().current_leases_count(), 1);

        // Every page shows it: the status bar belongs to the window.
        for (const QString& page : {u"tools"_s, u"leases"_s, u"log"_s}) {
            rig.window->goto_page(page);
            QCOMPARE(rig.window->current_page_key(), page);
            QVERIFY(rig.window->statusBar()->isAncestorOf(rig.fx.widget<QLabel>("lbl_status_lab")));
            QCOMPARE(rig.lab_text(), running_text(1));
        }

        rig.busy_texts.clear();
        QVERIFY(rig.fx.controller().stop_lab());
        QVERIFY(rig.idle());
        QCOMPARE(rig.busy_texts, QStringList({u"Folyamatban: Lab leállítása…"_s, NO_LAB}));
        QCOMPARE(rig.lab_text(), NO_LAB);
    }

    void status_bar_shows_the_lab_pages_busy_line() {
        StatusRig rig;
        QString page_line;
        QObject::connect(&rig.fx.controller(), &LabController::busy_changed, rig.window,
                         [&](bool busy) {
                             // Only the beginning is kept; the signal at the end of the action
                             // would otherwise overwrite the text that is to be compared.
                             if (busy) {
                                 page_line = rig.fx.widget<QLabel>("lbl_lab_busy")->text();
                             }
                         });
        rig.busy_texts.clear();
        QVERIFY(rig.fx.controller().refresh_adapters());
        QVERIFY(rig.idle());
        QCOMPARE(page_line, u"Folyamatban: Adapterlista frissítése…"_s);
        // The status bar must repeat the page's line word for word while busy, then fall back to
        // the text for no lab.
        QCOMPARE(rig.busy_texts, QStringList({page_line, NO_LAB}));
    }

    void a_message_shows_beside_the_lab_state() {
        StatusRig rig;
        rig.window->show_status_message(u"Ping 10.77.77.113: 4/4 válasz, átlag 0.4 ms"_s);
        QCOMPARE(rig.window->statusBar()->currentMessage(),
                 u"Ping 10.77.77.113: 4/4 válasz, átlag 0.4 ms"_s);
        QCOMPARE(rig.lab_text(), NO_LAB);
        // QStatusBar hides its ordinary widgets while a temporary message shows, but not the
        // permanent ones. The rig's window is not on screen here, so isVisible() would be false in
        // either case; isHidden() tells whether the label itself was hidden.
        QVERIFY(!rig.fx.widget<QLabel>("lbl_status_lab")->isHidden());
        // It goes by itself.
        QTRY_COMPARE_WITH_TIMEOUT(rig.window->statusBar()->currentMessage(), QString(), 15000);
    }

    // ---- Keys ----

    void f9_starts_and_shift_f9_stops_from_any_page_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("lab") << u"lab"_s;
        QTest::newRow("tools") << u"tools"_s;
        QTest::newRow("leases") << u"leases"_s;
        QTest::newRow("help") << u"help"_s;
    }

    void f9_starts_and_shift_f9_stops_from_any_page() {
        QFETCH(QString, page);
        StatusRig rig(true);
        rig.window->goto_page(page);
        // Created after the rig, so it counts only the actions that the keys below set off.
        QSignalSpy finished(&rig.fx.controller(), &LabController::action_finished);

        QTest::keyClick(rig.window, Qt::Key_F9);
        QVERIFY(rig.idle());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<LabAction>(), LabAction::StartLab);
        QVERIFY(rig.fx.state().status.lab_running);
        QCOMPARE(rig.fx.ui().card_dhcp->value->text(), u"Fut"_s);

        // A running lab is not started again, and Shift+F9 stops it.
        QTest::keyClick(rig.window, Qt::Key_F9);
        QVERIFY(rig.idle());
        QCOMPARE(finished.size(), 1);
        QTest::keyClick(rig.window, Qt::Key_F9, Qt::ShiftModifier);
        QVERIFY(rig.idle());
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.at(1).at(0).value<LabAction>(), LabAction::StopLab);
        QVERIFY(!rig.fx.state().status.lab_running);
        QCOMPARE(rig.fx.ui().card_dhcp->value->text(), u"Leállítva"_s);

        // Without a lab Shift+F9 has nothing to stop.
        QTest::keyClick(rig.window, Qt::Key_F9, Qt::ShiftModifier);
        QVERIFY(rig.idle());
        QCOMPARE(finished.size(), 2);
        // The keys act on the lab from where the user is, without leading to another page.
        QCOMPARE(rig.window->current_page_key(), page);
    }

    void buttons_name_their_keys() {
        StatusRig rig;
        QCOMPARE(rig.fx.ui().btn_start->toolTip(), u"Gyorsbillentyű: F9 (bármelyik oldalról)"_s);
        QCOMPARE(rig.fx.ui().btn_stop->toolTip(),
                 u"Gyorsbillentyű: Shift+F9 (bármelyik oldalról)"_s);
    }

    // ---- Focus ----

    void adapter_choice_keeps_the_focus_on_the_selector() {
        StatusRig rig(true);
        rig.show_form();
        QComboBox* selector = rig.fx.ui().cmb_adapter;
        selector->setFocus(Qt::TabFocusReason);
        QCOMPARE(rig.focused(), selector);
        // Kept to notice a stray key: Up or Down in the prefix field or the preset list would
        // change its value.
        const int prefix = rig.fx.ui().spin_prefix->value();
        const QString preset = rig.fx.ui().cmb_preset->currentText();

        // Up to the uplink, then back down to the lab port: a query each.
        for (const auto& [key, alias] : {std::pair{Qt::Key_Up, u"Wi-Fi"_s}, {Qt::Key_Down, LAB}}) {
            QTest::keyClick(selector, key);
            QVERIFY(rig.idle());
            QCOMPARE(rig.fx.state().status.adapter, alias);
            QCOMPARE(rig.focused_name(), u"cmb_adapter"_s);
        }
        // The next keys still reach the selector, not a field of the form.
        QTest::keyClick(rig.focused(), Qt::Key_Up);
        QVERIFY(rig.idle());
        QCOMPARE(rig.fx.state().status.adapter, u"Wi-Fi"_s);
        QCOMPARE(rig.fx.ui().spin_prefix->value(), prefix);
        QCOMPARE(rig.fx.ui().cmb_preset->currentText(), preset);
    }

    void start_and_stop_hand_the_focus_on_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("after_start");
        QTest::newRow("started") << true << u"btn_stop"_s;
        // A refused start leaves the focus where it was.
        QTest::newRow("refused") << false << u"btn_start"_s;
    }

    void start_and_stop_hand_the_focus_on() {
        QFETCH(bool, admin);
        QFETCH(QString, after_start);
        StatusRig rig(true);
        // Set before the start is tried: without administrator rights the start is refused, and
        // the lab state below therefore equals `admin`.
        rig.fx.host->set_admin(admin);
        rig.show_form();
        rig.fx.ui().btn_start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rig.fx.ui().btn_start, Qt::Key_Space);
        QVERIFY(rig.idle());
        QCOMPARE(rig.fx.state().status.lab_running, admin);
        QCOMPARE(rig.focused_name(), after_start);
        if (!admin) {
            return;
        }
        // The second Space also goes to the focused widget. It stops the lab only because the
        // start has handed the focus to btn_stop.
        QTest::keyClick(rig.focused(), Qt::Key_Space);
        QVERIFY(rig.idle());
        QVERIFY(!rig.fx.state().status.lab_running);
        QCOMPARE(rig.focused_name(), u"btn_start"_s);
    }

    // Adapter, preset, addresses, options, actions; disabled fields are skipped.
    void tab_order_follows_the_form() {
        StatusRig rig(true);
        rig.show_form();
        rig.fx.ui().cmb_adapter->setFocus(Qt::TabFocusReason);
        // The stops after cmb_adapter, which has the focus already and so is not listed. btn_stop
        // is missing because no lab runs.
        const QStringList expected = {
            u"btn_adapters"_s,
            u"cmb_preset"_s,
            u"btn_quick_preset_custom"_s,
            u"btn_quick_preset_raspberry"_s,
            u"btn_quick_preset_esp32"_s,
            u"btn_quick_preset_router"_s,
            u"ed_host_ip"_s,
            u"spin_prefix"_s,
            u"ed_pool_start"_s,
            u"ed_pool_end"_s,
            u"chk_dhcp_offer_router"_s,
            u"chk_dhcp_offer_dns"_s,
            u"chk_dhcp"_s,
            u"chk_restore"_s,
            u"chk_safety_guard"_s,
            u"btn_preflight"_s,
            u"btn_apply"_s,
            u"btn_start"_s,
            u"btn_restore"_s,
            u"txt_hint"_s,
        };
        QCOMPARE(rig.tab_stops(int(expected.size())), expected);
    }

    void tab_from_the_sidebar_reaches_a_visible_control_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("first");
        QTest::newRow("form") << u"Lab konfiguráció"_s << u"cmb_adapter"_s;
        // An empty `first` means that no particular widget is demanded; the stops must still pass
        // the general checks.
        QTest::newRow("state view") << u"Lab állapot"_s << QString();
        QTest::newRow("leases") << u"Kiosztások"_s << QString();
        QTest::newRow("tools") << u"Eszközkönyvtár"_s << QString();
    }

    void tab_from_the_sidebar_reaches_a_visible_control() {
        QFETCH(QString, entry);
        QFETCH(QString, first);
        StatusRig rig(true);
        auto* sidebar = rig.fx.widget<QTreeWidget>("sidebar");
        for (QTreeWidgetItemIterator it(sidebar); *it; ++it) {
            if ((*it)->text(0).endsWith(entry)) {
                sidebar->setCurrentItem(*it);
            }
        }
        sidebar->setFocus(Qt::TabFocusReason);
        // Every stop up to the third, or until the focus is round at the sidebar again.
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(rig.focused(), Qt::Key_Tab);
            QWidget* shown = rig.focused();
            QVERIFY(shown);
            if (shown == sidebar) {
                // Back at the sidebar is fine after at least one other stop. On the first Tab it
                // would mean that the page offers nothing to reach.
                QVERIFY(step > 0);
                break;
            }
            const QString name = rig.focused_name();
            if (step == 0 && !first.isEmpty()) {
                QCOMPARE(name, first);
            }
            // A scroll area or a bare container takes the focus without showing it.
            QVERIFY2(!qobject_cast<QScrollArea*>(shown), qPrintable(name));
            // A widget scrolled out of view or covered still counts as visible for isVisible();
            // its visible region is empty, which the second half catches.
            QVERIFY2(shown->isVisible() && !shown->visibleRegion().isEmpty(), qPrintable(name));
            // The kinds of control that a user can see and operate. The message adds the class
            // name, since a wrongly focused widget often has no object name.
            QVERIFY2(qobject_cast<QAbstractButton*>(shown) || qobject_cast<QLineEdit*>(shown) ||
                         qobject_cast<QAbstractItemView*>(shown) ||
                         qobject_cast<QComboBox*>(shown) || qobject_cast<QTextEdit*>(shown) ||
                         qobject_cast<QTabBar*>(shown) || qobject_cast<QAbstractSpinBox*>(shown),
                     qPrintable(name + u" "_s + QLatin1String(shown->metaObject()->className())));
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestMainWindowStatusBar)
#include "test_main_window_status_bar.moc"
