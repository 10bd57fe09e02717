#include "devices/devices_controller.h"
#include "fakes/lab_view_navigation.h"
#include "fakes/lab_window_fixture.h"
#include "fakes/test_programs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::fake_server_path;
using korvane::testing::LabWindowFixture;
using korvane::testing::write_bytes;

namespace {

const QString LAB = u"Ethernet 2"_s;
// The fake DHCP server's client, and what arp_english.txt lists on the lab network.
const QString LEASE_IP = u"10.66.66.100"_s;
const QString LEASE_MAC = u"02-4B-56-00-00-01"_s;
const QString PI_IP = u"10.66.66.101"_s;
const QString ESP_IP = u"10.66.66.9"_s;
const QString ESP_MAC = u"24-A1-60-AA-BB-CC"_s;

const QStringList ALL_ENTRIES{u"act_row_ping"_s,
                              u"act_row_ssh"_s,
                              u"act_row_sftp"_s,
                              u"act_row_web"_s,
                              u"act_row_rdp"_s,
                              u"act_row_nmap_ports"_s,
                              u"act_row_wireshark_filter"_s,
                              u"act_row_reservation"_s};

QString fixture(const QString& name) {
    QFile file(QStringLiteral(KORVANE_FIXTURES_DIR) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", qPrintable(name));
    }
    return QString::fromUtf8(file.readAll());
}

QString launch_text(const LaunchRequest& request) {
    return request.program + u" ["_s + request.args.join(u'|') + u"] "_s + request.native_arguments;
}

// What one user action reached: the starts, the opened addresses, the new log lines, the boxes.
struct Effect {
    QStringList launches;
    QStringList urls;
    QStringList log;
    QStringList shown;

    bool operator==(const Effect&) const = default;
    bool empty() const { return launches.isEmpty() && urls.isEmpty(); }
};

QString effect_text(const Effect& effect) {
    return u"launches %1; urls %2; log %3; shown %4"_s.arg(
        effect.launches.join(u", "_s), effect.urls.join(u", "_s), effect.log.join(u", "_s),
        effect.shown.join(u", "_s));
}

// The window on the simulated notebook with the Leases page on screen: a running lab whose fake
// DHCP server has leased LEASE_IP, `arp -a` answering from arp_english.txt, and the tools the
// quick actions start installed.
struct RowRig {
    LabWindowFixture fx;
    MainWindow* window = nullptr;

    RowRig()
        : fx(true) {
        fx.host->add_adapter(korvane::testing::lab_port_adapter());
        fx.host->add_adapter(korvane::testing::uplink_adapter());
        fx.host->other_runs = [arp = fixture(u"arp_english.txt"_s)](const RunRequest& request) {
            return request.args.value(0).endsWith(u"arp.exe"_s, Qt::CaseInsensitive)
                       ? RunResult{0, arp, QString()}
                       : RunResult{1, QString(), u"unexpected program"_s};
        };
    }

    void build() {
        window = &fx.build();
        // The session target field and the workflow buttons live in Lab views built when first
        // shown.
        korvane::testing::build_lab_views(*window, {LAB_VIEW_SESSION, LAB_VIEW_WORKFLOW});
        for (const auto& [id, relative] :
             {std::pair{u"putty"_s, u"PuTTY/putty.exe"_s},
              std::pair{u"winscp"_s, u"WinSCP/WinSCP.exe"_s},
              std::pair{u"nmap"_s, u"Nmap/nmap.exe"_s},
              std::pair{u"wireshark"_s, u"Wireshark/Wireshark.exe"_s}}) {
            const QString path = fx.test_env.path(u"bin/"_s + relative);
            write_bytes(path, "MZ");
            window->context().tools.set(id, path);
        }
        window->context().tools.set(u"opendhcpserver"_s, fake_server_path());
        window->goto_page(u"leases"_s);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(fx.select_adapter(LAB));
        fx.widget<QTimer>("timer")->setInterval(250);
        fx.controller().start_lab();
        QTRY_VERIFY(fx.state().status.lab_running);
        QTRY_COMPARE(lease_model()->index(0, 1).data().toString(), LEASE_IP);
    }

    // One more lease, whose address the server wrote garbled: a row without a usable address.
    void add_lease_without_address() const {
        QFile ini(fx.test_env.paths->dhcp_ini_path);
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("[AA-BB-CC-DD-EE-07]\nIPADDR=n/a\nHostname=no-address\n");
        ini.close();
        QTRY_COMPARE(lease_model()->rowCount(), 2);
        QCOMPARE(lease_model()->index(1, 1).data().toString(), u"n/a"_s);
    }

    void discover() const {
        fx.widget<QPushButton>("btn_disc_arp")->click();
        QTRY_VERIFY(fx.log_messages().contains(u"Felderítés frissítve: 2 db"_s));
    }

    DevicesController& devices() const { return window->devices_controller(); }
    QAbstractItemModel* lease_model() const { return table(u"tbl"_s)->model(); }
    QAbstractItemView* table(const QString& name) const {
        return fx.widget<QAbstractItemView>(qPrintable(name));
    }
    QStringList form() const {
        return {fx.widget<QLineEdit>("ed_res_host")->text(),
                fx.widget<QLineEdit>("ed_res_mac")->text(),
                fx.widget<QLineEdit>("ed_res_ip")->text()};
    }

    Effect effect_of(const std::function<void()>& act) const {
        const std::size_t launches = fx.test_env.launcher->launches.size();
        const std::size_t urls = fx.test_env.desktop->urls.size();
        const qsizetype log = fx.log_messages().size();
        const std::size_t shown = fx.test_env.prompts->shown.size();
        act();
        Effect effect;
        const auto& all_launches = fx.test_env.launcher->launches;
        for (std::size_t index = launches; index < all_launches.size(); ++index) {
            effect.launches << launch_text(all_launches[index]);
        }
        const auto& all_urls = fx.test_env.desktop->urls;
        for (std::size_t index = urls; index < all_urls.size(); ++index) {
            effect.urls << all_urls[index].toString();
        }
        effect.log = fx.log_messages().mid(log);
        const auto& all_shown = fx.test_env.prompts->shown;
        for (std::size_t index = shown; index < all_shown.size(); ++index) {
            effect.shown << all_shown[index].kind + u": "_s + all_shown[index].text;
        }
        return effect;
    }
};

QRect row_rect(const QAbstractItemView* table, int row) {
    return table->visualRect(table->model()->index(row, 0));
}

// The row's menu as a right click on it opens it, wherever the current row is.
QMenu* right_click_menu(QAbstractItemView* table, int row) {
    const QPoint pos = row_rect(table, row).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, table->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(table->viewport(), &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The current row's menu as Shift+F10 opens it.
QMenu* keyboard_menu(QAbstractItemView* table, int row) {
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, 0));
    QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList enabled_entries(const QMenu& menu) {
    QStringList names;
    for (const QAction* action : menu.actions()) {
        if (action->isEnabled()) {
            names << action->objectName();
        }
    }
    return names;
}

QStringList entry_names(const QMenu& menu) {
    QStringList names;
    for (const QAction* action : menu.actions()) {
        names << action->objectName();
    }
    return names;
}

// Chooses the entry the way a click does: the action fires, the menu closes.
bool choose(QMenu* menu, const QString& entry) {
    QAction* action = menu ? menu->findChild<QAction*>(entry) : nullptr;
    if (!action) {
        return false;
    }
    action->trigger();
    menu->close();
    return true;
}

} // namespace

namespace QTest {
template <> char* toString(const Effect& effect) {
    return qstrdup(qPrintable(effect_text(effect)));
}
} // namespace QTest

class TestRowActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An entry of a lease row's menu starts exactly what its button starts for that lease, and
    // the row it was opened on (not the current one) becomes the chosen lease first.
    void lease_menu_entries_start_their_buttons_plans_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("button");
        QTest::newRow("ping") << u"act_row_ping"_s << u"btn_quick_ping"_s;
        QTest::newRow("ssh") << u"act_row_ssh"_s << u"btn_quick_ssh"_s;
        QTest::newRow("sftp") << u"act_row_sftp"_s << u"btn_quick_sftp"_s;
        QTest::newRow("rdp") << u"act_row_rdp"_s << u"btn_quick_rdp"_s;
        QTest::newRow("nmap ports") << u"act_row_nmap_ports"_s << u"btn_quick_nmap_ports"_s;
        // The workflow panel's filtered capture on the lease as the session target.
        QTest::newRow("wireshark filter")
            << u"act_row_wireshark_filter"_s << u"btn_flow_wireshark"_s;
    }

    void lease_menu_entries_start_their_buttons_plans() {
        QFETCH(QString, entry);
        QFETCH(QString, button);
        RowRig rig;
        rig.build();
        rig.add_lease_without_address();
        QAbstractItemView* leases = rig.table(u"tbl"_s);
        leases->setCurrentIndex(leases->model()->index(0, 0));
        QCOMPARE(rig.devices().selected_lease().ip, LEASE_IP);
        rig.fx.widget<QLineEdit>("ed_session_target_ip")->setText(LEASE_IP);
        const Effect pressed =
            rig.effect_of([&] { rig.fx.widget<QPushButton>(qPrintable(button))->click(); });
        QVERIFY2(!pressed.empty(), qPrintable(effect_text(pressed)));
        QVERIFY(pressed.shown.isEmpty());

        // The garbled lease is current when the lease row is right-clicked.
        leases->setCurrentIndex(leases->model()->index(1, 0));
        QCOMPARE(rig.devices().selected_lease().ip, u"n/a"_s);
        QMenu* menu = right_click_menu(leases, 0);
        QVERIFY(menu);
        const Effect chosen = rig.effect_of([&] { QVERIFY(choose(menu, entry)); });
        QCOMPARE(chosen, pressed);
        QCOMPARE(rig.devices().selected_lease().ip, LEASE_IP);
        QCOMPARE(leases->currentIndex().row(), 0);
    }

    // The device and discovery tables act on the row's own address, which becomes the chosen
    // lease or discovery row.
    void menu_acts_on_its_rows_address_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("lease"); // the lease choice, else the discovery choice
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QStringList>("launches"); // {sys}: the system folder
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("log");
        QTest::newRow("discovery web")
            << u"tbl_disc"_s << 1 << u"act_row_web"_s << false << PI_IP << QStringList()
            << QStringList{u"http://10.66.66.101/"_s} << u"Web: 10.66.66.101"_s;
        QTest::newRow("discovery ping")
            << u"tbl_disc"_s << 0 << u"act_row_ping"_s << false << ESP_IP
            << QStringList{u"{sys}\\cmd.exe [/k|{sys}\\ping.exe|10.66.66.9|-t] /k "
                           u"\"\"{sys}\\ping.exe\" 10.66.66.9 -t\""_s}
            << QStringList() << u"Ping: 10.66.66.9"_s;
        QTest::newRow("device of a lease")
            << u"tbl_devices"_s << 1 << u"act_row_web"_s << true << LEASE_IP << QStringList()
            << QStringList{u"http://10.66.66.100/"_s} << u"Web: 10.66.66.100"_s;
        QTest::newRow("device seen by arp")
            << u"tbl_devices"_s << 2 << u"act_row_web"_s << false << PI_IP << QStringList()
            << QStringList{u"http://10.66.66.101/"_s} << u"Web: 10.66.66.101"_s;
    }

    void menu_acts_on_its_rows_address() {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(QString, entry);
        QFETCH(bool, lease);
        QFETCH(QString, ip);
        QFETCH(QStringList, launches);
        QFETCH(QStringList, urls);
        QFETCH(QString, log);
        RowRig rig;
        rig.build();
        rig.discover();
        QMenu* menu = keyboard_menu(rig.table(table), row);
        QVERIFY(menu);
        const Effect effect = rig.effect_of([&] { QVERIFY(choose(menu, entry)); });
        launches.replaceInStrings(u"{sys}"_s, rig.fx.test_env.platform->system_dir);
        QCOMPARE(effect.launches, launches);
        QCOMPARE(effect.urls, urls);
        QCOMPARE(effect.log, QStringList{log});
        QVERIFY(effect.shown.isEmpty());
        const SelectedDevice& chosen =
            lease ? rig.devices().selected_lease() : rig.devices().selected_discovery();
        QCOMPARE(chosen.ip, ip);
    }

    // "Foglalás ebből" fills the reservation form from the row, as the panel's buttons do.
    void reservation_entry_fills_the_form_from_the_row_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("form");
        QTest::addColumn<QString>("log");
        QTest::newRow("lease") << u"tbl"_s << 0
                               << QStringList{u"fake-client"_s, LEASE_MAC, LEASE_IP}
                               << u"Foglalás űrlap feltöltve kiosztásból: 02-4B-56-00-00-01 -> "
                                  u"10.66.66.100"_s;
        QTest::newRow("discovery") << u"tbl_disc"_s << 0 << QStringList{QString(), ESP_MAC, ESP_IP}
                                   << u"Foglalás űrlap feltöltve felderítésből: 24-A1-60-AA-BB-CC "
                                      u"-> 10.66.66.9"_s;
        QTest::newRow("device of a discovery row")
            << u"tbl_devices"_s << 0 << QStringList{QString(), ESP_MAC, ESP_IP}
            << u"Foglalás űrlap feltöltve felderítésből: 24-A1-60-AA-BB-CC -> 10.66.66.9"_s;
    }

    void reservation_entry_fills_the_form_from_the_row() {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(QStringList, form);
        QFETCH(QString, log);
        RowRig rig;
        rig.build();
        rig.discover();
        const Effect effect = rig.effect_of([&] {
            QVERIFY(choose(right_click_menu(rig.table(table), row), u"act_row_reservation"_s));
        });
        QCOMPARE(rig.form(), form);
        QCOMPARE(effect.log, QStringList{log});
        QVERIFY(effect.empty());
    }

    // A row without a usable address offers nothing: every entry is disabled, and choosing one
    // anyway starts nothing. A lease beside it offers everything (on Windows).
    void rows_without_a_target_disable_their_entries_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("lease") << u"tbl"_s << 0 << ALL_ENTRIES;
        QTest::newRow("lease without address") << u"tbl"_s << 1 << QStringList();
        // Sorted by address, the row without one last.
        QTest::newRow("reservation only") << u"tbl_devices"_s << 1 << QStringList();
        QTest::newRow("device of a garbled lease") << u"tbl_devices"_s << 2 << QStringList();
    }

    void rows_without_a_target_disable_their_entries() {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(QStringList, enabled);
        RowRig rig;
        rig.build();
        rig.add_lease_without_address();
        // A reservation for a device neither leased nor seen.
        rig.fx.widget<QLineEdit>("ed_res_host")->setText(u"cam"_s);
        rig.fx.widget<QLineEdit>("ed_res_mac")->setText(u"00:1b:21:00:00:01"_s);
        rig.fx.widget<QLineEdit>("ed_res_ip")->setText(u"10.66.66.110"_s);
        rig.fx.widget<QPushButton>("btn_res_save")->click();
        QAbstractItemView* view = rig.table(table);
        QTRY_COMPARE(rig.table(u"tbl_devices"_s)->model()->rowCount(), 3);

        QMenu* menu = keyboard_menu(view, row);
        QVERIFY(menu);
        QCOMPARE(entry_names(*menu), ALL_ENTRIES);
        QCOMPARE(enabled_entries(*menu), enabled);
        if (enabled.isEmpty()) {
            const Effect effect = rig.effect_of([&] {
                for (const QString& entry : ALL_ENTRIES) {
                    QVERIFY(choose(menu, entry));
                }
            });
            QCOMPARE(effect, Effect{});
        }
    }

    // Double-click and Enter ping the row; on a row without an address they do nothing.
    void default_action_pings_the_row_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("double_click");
        QTest::addColumn<QString>("ip"); // empty: nothing happens
        QTest::newRow("lease, double-click") << u"tbl"_s << 0 << true << LEASE_IP;
        QTest::newRow("lease, enter") << u"tbl"_s << 0 << false << LEASE_IP;
        QTest::newRow("discovery, double-click") << u"tbl_disc"_s << 1 << true << PI_IP;
        QTest::newRow("device, enter") << u"tbl_devices"_s << 0 << false << ESP_IP;
        QTest::newRow("lease without address, enter") << u"tbl"_s << 1 << false << QString();
    }

    void default_action_pings_the_row() {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(bool, double_click);
        QFETCH(QString, ip);
        RowRig rig;
        rig.build();
        rig.add_lease_without_address();
        rig.discover();
        QAbstractItemView* view = rig.table(table);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, 0));
        const Effect effect = rig.effect_of([&] {
            if (double_click) {
                // A view takes a double-click only on the row the press before it landed on.
                const QPoint center = row_rect(view, row).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, center);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, center);
            } else {
                QTest::keyClick(view, Qt::Key_Return);
            }
        });
        if (ip.isEmpty()) {
            QCOMPARE(effect, Effect{});
            return;
        }
        QCOMPARE(effect.launches.size(), 1);
        QVERIFY2(effect.launches.front().contains(u"ping.exe|"_s + ip + u"|-t]"_s),
                 qPrintable(effect.launches.front()));
        QCOMPARE(effect.log, QStringList{u"Ping: "_s + ip});
        QVERIFY(effect.shown.isEmpty());
    }

    // The menu key and Shift+F10 open the current row's menu, as a right click opens the
    // clicked row's; F10 alone and a click beside the rows open nothing.
    void keys_open_the_rows_menu_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        for (const QString& table : {u"tbl"_s, u"tbl_devices"_s, u"tbl_disc"_s}) {
            QTest::addRow("%s shift+f10", qPrintable(table))
                << table << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
            QTest::addRow("%s menu key", qPrintable(table))
                << table << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
        }
        QTest::newRow("f10 alone") << u"tbl"_s << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
        QTest::newRow("ctrl+f10") << u"tbl"_s << int(Qt::Key_F10) << int(Qt::ControlModifier)
                                  << false;
    }

    void keys_open_the_rows_menu() {
        QFETCH(QString, table);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        RowRig rig;
        rig.build();
        rig.discover();
        QAbstractItemView* view = rig.table(table);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu != nullptr, opens);
        if (!opens) {
            return;
        }
        QCOMPARE(menu->objectName(), u"menu_row_actions"_s);
        QCOMPARE(entry_names(*menu), ALL_ENTRIES);
        menu->close();
    }

    // The menu key as the platform reports it, with a position over another row: the current
    // row's menu all the same.
    void platform_menu_key_opens_the_current_rows_menu() {
        RowRig rig;
        rig.build();
        rig.discover();
        QAbstractItemView* discovery = rig.table(u"tbl_disc"_s);
        discovery->setCurrentIndex(discovery->model()->index(1, 0));
        const QPoint over_first = row_rect(discovery, 0).center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, over_first,
                                discovery->viewport()->mapToGlobal(over_first));
        QApplication::sendEvent(discovery, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const Effect effect = rig.effect_of([&] { QVERIFY(choose(menu, u"act_row_web"_s)); });
        QCOMPARE(effect.urls, QStringList{u"http://10.66.66.101/"_s});
        QCOMPARE(rig.devices().selected_discovery().ip, PI_IP);
    }

    void right_click_beside_the_rows_opens_nothing() {
        RowRig rig;
        rig.build();
        QAbstractItemView* leases = rig.table(u"tbl"_s);
        const QPoint below = row_rect(leases, 0).bottomLeft() + QPoint(4, 40);
        QVERIFY(!leases->indexAt(below).isValid());
        QContextMenuEvent event(QContextMenuEvent::Mouse, below,
                                leases->viewport()->mapToGlobal(below));
        QApplication::sendEvent(leases->viewport(), &event);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(right_click_menu(leases, 0));
        QApplication::activePopupWidget()->close();
    }
};

QTEST_MAIN(TestRowActions)
#include "test_row_actions.moc"
