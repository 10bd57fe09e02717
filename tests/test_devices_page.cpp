/*
 * Drives the window's Leases page from clicks to results: buttons and table rows are operated as a
 * user would, and cells, log lines, dialogs and files on disk are compared. Each test makes its
 * own DevicesRig, which holds the fixture with the simulated machine, answers the programs the
 * page runs and reaches widgets by object name. build() has to come first, since the page, the
 * controllers and start_lab() are reached through the window it sets. Queries are answered away
 * from the GUI thread, so results are awaited with QTRY macros or signal spies instead of being
 * read right after a click.
 */
#include "devices/devices_controller.h"
#include "devices/leases_page.h"
#include "devices/session_target.h"
#include "fakes/event_loop_stall_probe.h"
#include "fakes/held_pings.h"
#include "fakes/lab_window_fixture.h"
#include "fakes/test_programs.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::EventLoopStallProbe;
using korvane::testing::fake_server_path;
using korvane::testing::find_widget;
using korvane::testing::HeldPings;
using korvane::testing::LabWindowFixture;
using korvane::testing::read_bytes;

namespace {

const QString LAB = u"Ethernet 2"_s;
// What the fake DHCP server records: the first pool address.
const QString LEASE_IP = u"10.66.66.100"_s;
// The fake server also uses this as the section name in its ini file. The leading 02 marks it as
// locally administered, hence the "Lokális" vendor in the merged table.
const QString LEASE_MAC = u"02-4B-56-00-00-01"_s;

// qFatal ends the run: an empty text returned for a missing file would look like a machine without
// neighbours and mislead the tests.
QString fixture(const QString& name) {
    QFile file(QStringLiteral(KORVANE_FIXTURES_DIR) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", qPrintable(name));
    }
    return QString::fromUtf8(file.readAll());
}

// The first argument is the program. Its end is compared without regard to case, so a full path
// matches too. The emptiness check has to come first because front() needs an element.
bool is_program(const RunRequest& request, const QString& file_name) {
    return !request.args.isEmpty() && request.args.front().endsWith(file_name, Qt::CaseInsensitive);
}

// The window on the simulated notebook: the lab port and an uplink, `arp -a` answering with
// `arp_text`, every ping answered. The Leases page is the window's own.
struct DevicesRig {
    LabWindowFixture fx;
    QString arp_text = fixture(u"arp_english.txt"_s);
    // Null until build() has run; the accessors below dereference it unchecked.
    MainWindow* window = nullptr;

    // With false the simulated platform is not Windows. The handler set here answers Windows
    // program names, so such a test has to install its own.
    explicit DevicesRig(bool windows = true)
        : fx(windows) {
        fx.host->add_adapter(korvane::testing::lab_port_adapter());
        fx.host->add_adapter(korvane::testing::uplink_adapter());
        // The lambda keeps a pointer to this rig, so the rig must stay where it was constructed.
        // arp_text is read at the time of the run, so a change made before a discovery takes
        // effect in it.
        fx.host->other_runs = [this](const RunRequest& request) -> RunResult {
            if (is_program(request, u"arp.exe"_s)) {
                return {0, arp_text, QString()};
            }
            if (is_program(request, u"ping.exe"_s)) {
                // No ping succeeds, yet a sweep still finds devices: its rows come from the ARP
                // text, not from the ping results.
                return {1, u"Request timed out."_s, QString()};
            }
            return {1, QString(), u"unexpected program"_s};
        };
    }

    // The window with the Leases page on screen, so that clicks land on laid-out rows.
    MainWindow& build() {
        window = &fx.build();
        window->goto_page(u"leases"_s);
        window->show();
        // QVERIFY contains a plain return and so can't be used in a function that returns a
        // reference, hence qFatal.
        if (!QTest::qWaitForWindowExposed(window)) {
            qFatal("window not exposed");
        }
        return *window;
    }

    // A lab with the fake DHCP server on the lab port, its poll sped up to keep the test short.
    void start_lab() {
        window->context().tools.set(u"opendhcpserver"_s, fake_server_path());
        // The path of the fake server is set before the start, which needs it. A failed check in
        // this helper returns from the helper alone: the test counts as failed, but its slot runs
        // on.
        QVERIFY(fx.select_adapter(LAB));
        poll_timer()->setInterval(250);
        fx.controller().start_lab();
        // The start does not finish within the call, so the running state is awaited before the
        // DHCP server is looked at.
        QTRY_VERIFY(fx.state().status.lab_running);
        QVERIFY(fx.controller().running_dhcp());
    }

    LeasesPage& page() const { return *find_widget<LeasesPage>(*window, u"tab_leases"_s); }
    DevicesController& controller() const { return window->devices_controller(); }
    SessionTarget& target() const {
        return *find_widget<SessionTarget>(*window, u"session_target"_s);
    }
    template <class T> T* widget(const char* name) const { return fx.widget<T>(name); }
    QTableView* leases() const { return widget<QTableView>("tbl"); }
    // Columns are hostname, address, MAC and lease end. The text is read through the model because
    // this table is a plain view without items.
    QString lease_cell(int row, int column) const {
        return leases()->model()->index(row, column).data().toString();
    }
    QTableWidget* discovery() const { return widget<QTableWidget>("tbl_disc"); }
    QTableWidget* reservations() const { return widget<QTableWidget>("tbl_res"); }
    QTableView* devices() const { return widget<QTableView>("tbl_devices"); }
    // Two timers can refresh the leases: this one polls while the lab runs, the next one belongs
    // to the auto refresh check box.
    QTimer* poll_timer() const { return widget<QTimer>("timer"); }
    QTimer* leases_timer() const { return widget<QTimer>("leases_timer"); }
    void click(const char* button) const { widget<QPushButton>(button)->click(); }
    QStringList log() const { return fx.log_messages(); }
    // The dialogs of one kind, "info" or "warning", that the fake prompts have recorded so far,
    // oldest first.
    QStringList shown(const QString& kind) const { return fx.test_env.prompts->texts(kind); }
    // Counts what the simulated host has been asked to run so far, so the number is final once the
    // activity has ended.
    int runs_of(const QString& file_name) const {
        return int(
            std::count_if(fx.host->requests.cbegin(), fx.host->requests.cend(),
                          [&](const RunRequest& run) { return is_program(run, file_name); }));
    }

    // Looks into the server's file, not at the page: true means the client is recorded, although
    // the poll may not have shown it yet. The brackets make sure a section heading is matched.
    bool lease_written() const {
        return QString::fromUtf8(read_bytes(fx.test_env.paths->dhcp_ini_path))
            .contains(u'[' + LEASE_MAC + u']');
    }

    // One discovery from the button, waited for.
    void discover(const char* button = "btn_disc_arp") {
        // The log keeps earlier lines, so a plain search could be satisfied by a previous
        // discovery. Waiting for one more line than before ties the wait to this click.
        const qsizetype before = log().filter(u"Felderítés frissítve"_s).size();
        click(button);
        QTRY_COMPARE(log().filter(u"Felderítés frissítve"_s).size(), before + 1);
    }

    void fill_form(const QString& host, const QString& mac, const QString& ip) const {
        widget<QLineEdit>("ed_res_host")->setText(host);
        widget<QLineEdit>("ed_res_mac")->setText(mac);
        widget<QLineEdit>("ed_res_ip")->setText(ip);
    }
    // Host, MAC and address, in the order fill_form takes them.
    QStringList form() const {
        return {widget<QLineEdit>("ed_res_host")->text(), widget<QLineEdit>("ed_res_mac")->text(),
                widget<QLineEdit>("ed_res_ip")->text()};
    }
    // The raw bytes, so that a test can pin the layout of the JSON as well as its content.
    QByteArray reservation_file() const {
        return read_bytes(fx.test_env.paths->dhcp_reservations_path);
    }
};

QStringList row_texts(const QAbstractItemModel& model, int row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
        cells << model.index(row, column).data().toString();
    }
    return cells;
}

// A table without data still yields one row here, its placeholder, and not an empty list.
QList<QStringList> all_rows(const QAbstractItemModel& model) {
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows << row_texts(model, row);
    }
    return rows;
}

// The click is sent to the viewport because visualRect is given in its coordinates. A real click,
// unlike a selection set from code, also respects whether the row may be selected at all. The row
// has to be scrolled into view first.
void click_row(QTableView* table, int row) {
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// The slots share no members: the rig is a local variable in each, so the window goes away with it
// even when a failed check returns early.
class TestDevicesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Follows one client through the life of a lab: recorded by the server, shown by the poll,
    // selected, kept across refreshes, read beside a broken section, copied into a reservation,
    // and gone once the lab stops.
    void lease_appears_at_the_next_poll_and_stays_selected() {
        DevicesRig rig;
        rig.build();
        QCOMPARE(rig.lease_cell(0, 0), LEASES_PLACEHOLDER);
        rig.start_lab();
        // Waiting for the file first means that the next poll has a lease to find.
        QTRY_VERIFY(rig.lease_written());

        QSignalSpy ticks(rig.poll_timer(), &QTimer::timeout);
        QVERIFY(ticks.wait(5000));
        // The poll's query runs on the runner: the table follows once it has answered.
        QTRY_COMPARE(rig.lease_cell(0, 0), u"fake-client"_s);
        QCOMPARE(rig.leases()->model()->rowCount(), 1);
        QCOMPARE(row_texts(*rig.leases()->model(), 0).mid(0, 3),
                 (QStringList{u"fake-client"_s, LEASE_IP, LEASE_MAC}));
        QCOMPARE(rig.widget<QLabel>("lbl_leases_hint")->text(),
                 u"Kiosztások száma: 1 db. Válassz ki egy sort a gyors műveletekhez."_s);

        click_row(rig.leases(), 0);
        QCOMPARE(rig.controller().selected_lease().ip, LEASE_IP);
        // Created after the click, so a count of 0 further down means that the polls left the
        // selection untouched, not that they cleared and restored it.
        QSignalSpy selection(rig.leases()->selectionModel(),
                             &QItemSelectionModel::selectionChanged);
        // A tick tells that a query has started, not that it has answered. Waiting for a second
        // one gives the first time to reach the table.
        QVERIFY(ticks.wait(5000));
        QVERIFY(ticks.wait(5000));
        QCOMPARE(rig.controller().selected_lease().ip, LEASE_IP);
        QCOMPARE(rig.controller().selected_lease().mac, LEASE_MAC);
        QCOMPARE(rig.leases()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(selection.size(), 0);
        // The poll refreshes silently.
        QVERIFY(rig.log().filter(u"Kiosztások frissítve"_s).isEmpty());

        // A broken client section is logged once while the polls go on, again on a manual
        // refresh; the readable lease stays.
        QFile ini(rig.fx.test_env.paths->dhcp_ini_path);
        QVERIFY(ini.open(QIODevice::Append));
        // The key IPADDR stands twice in one section, which makes that section unreadable. The
        // fake client's own section is intact, so the row count stays at 1.
        ini.write("[AA-BB-CC-DD-EE-09]\nIPADDR=10.66.66.109\nIPADDR=10.66.66.108\n");
        ini.close();
        QVERIFY(ticks.wait(5000));
        QVERIFY(ticks.wait(5000));
        // The expected text contains the path of the running server's file, so the log line has to
        // name the file at fault.
        const QString fault = u"Lease olvasás hiba: "_s +
                              rig.fx.controller().running_dhcp()->config_path() +
                              u": INI hiba a(z) "_s;
        QTRY_COMPARE(rig.log().filter(fault).size(), 1);
        QVERIFY(ticks.wait(5000));
        // A further poll has met the same fault by now, and the count must not have grown.
        QCOMPARE(rig.log().filter(fault).size(), 1);
        QCOMPARE(rig.leases()->model()->rowCount(), 1);

        rig.click("btn_refresh_leases");
        QTRY_COMPARE(rig.log().filter(fault).size(), 2);
        QTRY_VERIFY(rig.log().contains(u"Kiosztások frissítve: 1 db"_s));
        QCOMPARE(rig.controller().selected_lease().ip, LEASE_IP);

        // The form takes its values from the selected lease, which therefore has to have survived
        // the refreshes above.
        rig.click("btn_res_from_lease");
        QCOMPARE(rig.form(), (QStringList{u"fake-client"_s, LEASE_MAC, LEASE_IP}));
        QVERIFY(rig.log().contains(u"Foglalás űrlap feltöltve kiosztásból: "_s + LEASE_MAC +
                                   u" -> "_s + LEASE_IP));
        rig.widget<QLineEdit>("ed_res_ip")->setText(u"10.66.66.120"_s);
        rig.click("btn_res_save");
        // Saved while the lab runs with its DHCP server: the server learns it at the next start.
        QVERIFY(rig.log().contains(u"Megjegyzés: a DHCP foglalás a következő Lab indításkor lép "
                                   u"életbe."_s));

        rig.fx.controller().stop_lab();
        QTRY_VERIFY(!rig.fx.state().status.lab_running);
        QTRY_COMPARE(rig.lease_cell(0, 0), LEASES_PLACEHOLDER);
        // The selection has to go together with the rows; otherwise the buttons that act on a
        // lease would still work on a client of the stopped lab.
        QVERIFY(rig.controller().selected_lease().ip.isEmpty());
    }

    void device_table_merges_leases_discovery_and_reservations() {
        DevicesRig rig;
        // The lab client also answers ARP, under the same address and MAC as its lease.
        rig.arp_text += u"  10.66.66.100          02-4b-56-00-00-01     dynamic\n"_s;
        rig.build();
        rig.start_lab();
        QTRY_COMPARE(rig.lease_cell(0, 1), LEASE_IP);
        // Entered in lower case with colons; the merged table shows it as 00-1B-21-00-00-01.
        rig.fill_form(u"cam"_s, u"00:1b:21:00:00:01"_s, u"10.66.66.110"_s);
        rig.click("btn_res_save");
        rig.discover();

        // Two neighbours come from the fixture text and one from the line added above.
        QCOMPARE(all_rows(*rig.discovery()->model()).size(), 3);
        const QString lease_end = rig.lease_cell(0, 3);
        // The time of the discovery can't be known beforehand, so it is taken from the discovery
        // table and expected again in the last column of the merged rows.
        const QString seen = rig.discovery()->item(0, 5)->text();
        QVERIFY(!seen.isEmpty());
        // Three ARP entries, one lease and one reservation make four rows, not five: the lease and
        // the ARP entry for .100 agree in address and MAC and collapse into the DHCP row, which
        // keeps its lease end. The order is numeric, so .9 comes before .100.
        const QList<QStringList> expected{
            {u"●"_s, u"ARP"_s, QString(), u"10.66.66.9"_s, u"24-A1-60-AA-BB-CC"_s, u"Espressif"_s,
             seen},
            {u"●"_s, u"DHCP"_s, u"fake-client"_s, LEASE_IP, LEASE_MAC,
             u"Lokális (random/virtual)"_s, lease_end},
            {u"●"_s, u"ARP"_s, QString(), u"10.66.66.101"_s, u"B8-27-EB-12-34-56"_s,
             u"Raspberry Pi"_s, seen},
            {u"●"_s, u"Foglalás"_s, u"cam"_s, u"10.66.66.110"_s, u"00-1B-21-00-00-01"_s, u"Intel"_s,
             u"Fix IP"_s},
        };
        QCOMPARE(all_rows(*rig.devices()->model()), expected);
        const QAbstractItemModel& model = *rig.devices()->model();
        // Rows 1, 3 and 0 are a lease, a reservation and a plain ARP entry. The colour is read
        // once from the dot and twice from the source text, so both columns have to carry it.
        QCOMPARE(model.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(u"#22c55e"_s));
        QCOMPARE(model.index(3, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(u"#fcd34d"_s));
        QCOMPARE(model.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(u"#93c5fd"_s));

        // A selected device stays selected while the leases are polled.
        click_row(rig.devices(), 2);
        // The device table is rebuilt from polled leases, so the current row and the selection are
        // both looked at after a tick.
        QSignalSpy ticks(rig.poll_timer(), &QTimer::timeout);
        QVERIFY(ticks.wait(5000));
        QCOMPARE(rig.devices()->currentIndex().row(), 2);
        QCOMPARE(rig.devices()->selectionModel()->selectedRows().size(), 1);
    }

    void discovery_keeps_the_network_it_started_with() {
        DevicesRig rig;
        // A delay of 5 ms on simulated runs keeps the sweep going while the form is changed and
        // the buttons are checked.
        rig.fx.host->set_latency(std::chrono::milliseconds(5));
        rig.build();
        // Started before the click, so time spent in the click's own handler counts as well.
        EventLoopStallProbe probe;
        rig.click("btn_disc_sweep");
        // The form changes while the run is under way: the run goes on with the lab network.
        rig.widget<QLineEdit>("ed_host_ip")->setText(u"192.168.1.5"_s);
        // The port scan button is locked too, not just the two discovery buttons: one activity
        // runs at a time.
        for (const char* button : {"btn_disc_arp", "btn_disc_sweep", "btn_disc_portscan"}) {
            QVERIFY2(!rig.widget<QPushButton>(button)->isEnabled(), button);
        }
        QVERIFY(rig.widget<QLabel>("lbl_disc_busy")->isVisibleTo(&rig.page()));
        QTRY_VERIFY(rig.log().contains(u"Felderítés frissítve: 2 db"_s));

        // The pool runs from .100 to .150 with both ends included: 150 - 100 + 1 = 51 pings,
        // followed by a single ARP query for the result.
        QCOMPARE(rig.runs_of(u"ping.exe"_s), 51);
        QCOMPARE(rig.runs_of(u"arp.exe"_s), 1);
        QVERIFY(rig.log().contains(u"Ping sweep lefutott: 51 cím (DHCP pool tartomány)"_s));
        QCOMPARE(rig.discovery()->item(0, 2)->text(), u"10.66.66.9"_s);
        QCOMPARE(rig.discovery()->item(1, 2)->text(), u"10.66.66.101"_s);
        QCOMPARE(rig.widget<QLabel>("lbl_disc_hint")->text(),
                 u"Felderített eszközök: 2 db (aktuális lab tartomány szűrés)."_s);
        for (const char* button : {"btn_disc_arp", "btn_disc_sweep", "btn_disc_portscan"}) {
            QVERIFY2(rig.widget<QPushButton>(button)->isEnabled(), button);
        }
        QVERIFY(!rig.widget<QLabel>("lbl_disc_busy")->isVisibleTo(&rig.page()));
        // The longest time the event loop went without a turn; 51 pings made on the GUI thread
        // would show up here.
        QVERIFY2(probe.longest_gap() < std::chrono::milliseconds(500),
                 qPrintable(QString::number(probe.longest_gap().count())));
    }

    // The sweep pings on slots of its own: with every one of them waiting on a ping, the sweep
    // cannot end, and an adapter refresh clicked meanwhile is answered all the same.
    void an_adapter_refresh_during_a_sweep_answers_before_the_sweep_ends() {
        DevicesRig rig;
        // The environment uses this object as its runner while the test needs it for release() and
        // its counters, so both share ownership. It has to be in place before build().
        const auto held = std::make_shared<HeldPings>(rig.fx.test_env.platform, rig.fx.host);
        rig.fx.test_env.use_runner(held);
        rig.build();
        // Before the window waits for its workers, should the test end early.
        const auto release = qScopeGuard([&held] { held->release(); });
        rig.click("btn_disc_sweep");
        // Once the count reaches the limit, all slots of the sweep are taken and it can't go on by
        // itself.
        QTRY_COMPARE(held->held(), PING_SWEEP_PARALLEL);

        QSignalSpy listed(&rig.fx.controller(), &LabController::adapters_changed);
        rig.click("btn_adapters");
        QTRY_COMPARE(listed.size(), 1);
        // The adapters were listed while the number of waiting pings stayed the same, so the
        // refresh did not have to wait for a sweep slot.
        QCOMPARE(held->held(), PING_SWEEP_PARALLEL);
        QCOMPARE(rig.controller().activity(), DevicesActivity::PingSweep);
        QVERIFY(rig.fx.ui().cmb_adapter->findText(LAB, Qt::MatchContains) >= 0);

        held->release();
        QTRY_COMPARE(rig.controller().activity(), DevicesActivity::None);
        QVERIFY(rig.log().contains(u"Ping sweep lefutott: 51 cím (DHCP pool tartomány)"_s));
        QVERIFY(rig.log().contains(u"Felderítés frissítve: 2 db"_s));
        // The highest number over the whole run: after the release, too, no more pings were out at
        // once than the limit allows.
        QCOMPARE(held->most_held(), PING_SWEEP_PARALLEL);
    }

    void discovery_fills_the_reservation_form_and_the_session_target() {
        DevicesRig rig;
        rig.build();
        QSignalSpy targets(&rig.target(), &SessionTarget::changed);
        // Without a selection both buttons ask for a row with the same text, hence two equal
        // dialogs, and the session target doesn't change.
        rig.click("btn_disc_session_target");
        rig.click("btn_disc_to_reservation");
        QCOMPARE(rig.shown(u"info"_s),
                 QStringList(2, u"Válassz ki egy sort a Felderítés táblából."_s));
        QCOMPARE(targets.size(), 0);

        rig.discover();
        // Row 1 is the neighbour at .101; its address goes to the session target, and address and
        // MAC go into the form.
        click_row(rig.discovery(), 1);
        rig.click("btn_disc_session_target");
        QCOMPARE(targets.size(), 1);
        QCOMPARE(rig.target().field_text(), u"10.66.66.101"_s);
        QVERIFY(rig.log().contains(u"Session cél IP átvéve felderítésből: 10.66.66.101"_s));
        rig.click("btn_disc_to_reservation");
        // The host field stays empty because an ARP entry has no name to offer.
        QCOMPARE(rig.form(), (QStringList{QString(), u"B8-27-EB-12-34-56"_s, u"10.66.66.101"_s}));
    }

    void arp_failure_keeps_the_previous_rows() {
        DevicesRig rig;
        rig.build();
        rig.discover();
        // Set after the first discovery has ended, so the time-out hits the second ARP run and
        // there are rows to lose.
        rig.fx.host->time_out_next();
        rig.click("btn_disc_arp");
        QTRY_COMPARE(rig.shown(u"warning"_s).size(), 1);
        QVERIFY(rig.shown(u"warning"_s).front().startsWith(u"Felderítés hiba\n"_s));
        QVERIFY(!rig.log().filter(u"Felderítés hiba: "_s).isEmpty());
        // The two rows of the first run are still there, and the button is usable again so that
        // the user can retry.
        QCOMPARE(rig.discovery()->rowCount(), 2);
        QVERIFY(rig.widget<QPushButton>("btn_disc_arp")->isEnabled());
    }

    // Ten thousand leases are read and laid out off the GUI thread: the window stays live
    // while the poll brings them in.
    void many_leases_arrive_without_a_stall() {
        DevicesRig rig;
        rig.build();
        rig.start_lab();
        // The server's own entry has to be in the file before the sections are appended, as the
        // total below counts it.
        QTRY_VERIFY(rig.lease_written());
        QFile ini(rig.fx.test_env.paths->dhcp_ini_path);
        QVERIFY(ini.open(QIODevice::Append));
        constexpr int clients = 10000;
        for (int index = 0; index < clients; ++index) {
            // The index is spread so that no MAC or address repeats: 9999 is 0x270F and gives
            // 02-4B-57-00-27-0F; 9999 / 250 = 39 and 9999 % 250 + 1 = 250 give 10.67.39.250. The
            // second octet would move on to 68 at index 62500. The fake client, under 02-4B-56 and
            // 10.66, can't collide with any of them.
            ini.write(QStringLiteral("[02-4B-57-%1-%2-%3]\nIPADDR=10.%4.%5.%6\nHostname=c%7\n")
                          .arg(index >> 16, 2, 16, QChar(u'0'))
                          .arg((index >> 8) & 0xFF, 2, 16, QChar(u'0'))
                          .arg(index & 0xFF, 2, 16, QChar(u'0'))
                          .arg(67 + index / 62500)
                          .arg(index / 250 % 250)
                          .arg(index % 250 + 1)
                          .arg(index)
                          .toUtf8());
        }
        ini.close();

        // Started after the file is written, so that the loop above does not count as a stall.
        EventLoopStallProbe probe;
        // The extra one is the fake client. The longer timeout leaves room for reading ten
        // thousand sections, which may take time as long as it doesn't block the window.
        QTRY_COMPARE_WITH_TIMEOUT(rig.leases()->model()->rowCount(), clients + 1, 20000);
        // With no discovery and no reservation in this test, the merged table has exactly as many
        // rows as there are leases.
        QTRY_COMPARE(rig.devices()->model()->rowCount(), clients + 1);
        QVERIFY2(probe.longest_gap() < korvane::testing::stall_limit(),
                 qPrintable(QString::number(probe.longest_gap().count())));
        const QAbstractItemModel& leases = *rig.leases()->model();
        // The -1 asks for all hits, so a size of 1 proves that the address occurs once, not merely
        // that it was found.
        QCOMPARE(leases.match(leases.index(0, 1), Qt::DisplayRole, LEASE_IP, -1, Qt::MatchExactly)
                     .size(),
                 1);
    }

    void f5_reads_the_leases_again() {
        DevicesRig rig;
        rig.build();
        // A key shortcut needs an active window; being exposed is not enough.
        QVERIFY(QTest::qWaitForWindowActive(rig.window));
        // An earlier refresh may have written the same line, so the test waits for one more
        // instead of for its presence.
        const qsizetype before = rig.log().filter(u"Kiosztások frissítve: 0 db"_s).size();
        QTest::keyClick(rig.window, Qt::Key_F5);
        QTRY_COMPARE(rig.log().filter(u"Kiosztások frissítve: 0 db"_s).size(), before + 1);
    }

    // Off Windows the sweep pings with Linux's options and the lab adapter's neighbours come from
    // iproute2; every interface's while none is chosen.
    void discovery_on_linux_reads_the_neighbour_table() {
        DevicesRig rig(false);
        // Replaces the handler the rig installed, which knows Windows program names only. value(0)
        // yields an empty string for an empty argument list, so no extra check is needed.
        rig.fx.host->other_runs = [](const RunRequest& request) -> RunResult {
            if (request.args.value(0) == u"ip"_s && request.args.contains(u"neigh"_s)) {
                return {0, fixture(u"ip_neigh_lab.json"_s), QString()};
            }
            if (request.args.value(0) == u"ping"_s) {
                return {1, QString(), QString()};
            }
            return {1, QString(), u"unexpected program"_s};
        };
        rig.build();
        rig.discover("btn_disc_sweep");
        QVERIFY(rig.shown(u"info"_s).isEmpty() && rig.shown(u"warning"_s).isEmpty());
        QStringList pings;
        QStringList neighbour_queries;
        for (const RunRequest& run : rig.fx.host->requests) {
            if (run.args.value(0) == u"ping"_s) {
                pings << run.args.join(u' ');
            } else if (run.args.contains(u"neigh"_s)) {
                neighbour_queries << run.args.join(u' ');
            }
        }
        QCOMPARE(pings.size(), 51); // the pool 10.66.66.100–150
        // One echo request per address, without name lookups and with a wait of 0.08 seconds,
        // which keeps silent addresses from holding up the sweep.
        QVERIFY(pings.contains(u"ping -n -c 1 -W 0.08 10.66.66.130"_s));
        // One query for the whole discovery, and without a device argument, since no adapter has
        // been selected.
        QCOMPARE(neighbour_queries, QStringList{u"ip -j -4 neigh show"_s});
        // None of the Windows programs may have been started on this platform.
        QCOMPARE(rig.runs_of(u"arp.exe"_s) + rig.runs_of(u"ping.exe"_s), 0);
        QCOMPARE(rig.discovery()->rowCount(), 2);
        QCOMPARE(rig.discovery()->item(1, 2)->text(), u"10.66.66.130"_s);
        QCOMPARE(rig.discovery()->item(1, 3)->text(), u"02-4B-56-00-00-42"_s);
    }

    void placeholder_rows_cannot_be_selected_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::newRow("leases") << u"tbl"_s << LEASES_PLACEHOLDER;
        QTest::newRow("devices") << u"tbl_devices"_s << DEVICES_PLACEHOLDER;
        QTest::newRow("discovery") << u"tbl_disc"_s << DISCOVERY_PLACEHOLDER;
        QTest::newRow("reservations") << u"tbl_res"_s << RESERVATIONS_PLACEHOLDER;
    }

    void placeholder_rows_cannot_be_selected() {
        QFETCH(QString, table);
        QFETCH(QString, text);
        DevicesRig rig;
        rig.build();
        auto* view = find_widget<QTableView>(*rig.window, table);
        // The placeholder is a real row of the model stretched over all columns, so code that
        // counts rows would see one. That is why selection and buttons are checked below.
        QCOMPARE(view->model()->rowCount(), 1);
        QCOMPARE(view->model()->index(0, 0).data().toString(), text);
        QCOMPARE(view->columnSpan(0, 0), view->model()->columnCount());
        // Brings the cell into the table's viewport, where the click is aimed.
        view->scrollTo(view->model()->index(0, 0));
        click_row(view, 0);
        QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(rig.controller().selected_lease().ip.isEmpty());
        QVERIFY(rig.controller().selected_lease().mac.isEmpty());
        QVERIFY(rig.controller().selected_discovery().ip.isEmpty());
        // The placeholder counts as no row for every button that acts on a row.
        rig.click("btn_res_delete");
        rig.click("btn_res_from_lease");
        rig.click("btn_disc_portscan");
        // One message per click, in the order of the clicks; nothing was deleted, copied or
        // scanned.
        QCOMPARE(rig.shown(u"info"_s),
                 (QStringList{u"Válassz ki egy foglalást a táblázatból."_s,
                              u"Válassz ki egy kiosztás sort a fenti táblázatban."_s,
                              u"Válassz ki egy sort a Felderítés vagy Kiosztások táblából."_s}));
    }

    void auto_refresh_follows_the_check_box_and_the_interval() {
        DevicesRig rig;
        rig.build();
        auto* check = rig.widget<QCheckBox>("chk_auto_refresh");
        auto* spin = rig.widget<QSpinBox>("spin_auto_refresh");
        QTimer* timer = rig.leases_timer();
        QVERIFY(!check->isChecked());
        QCOMPARE(spin->value(), 3);
        // 1 becomes 2 and 31 becomes 30: the interval is held between 2 and 30 seconds.
        spin->setValue(1);
        QCOMPARE(spin->value(), 2);
        spin->setValue(31);
        QCOMPARE(spin->value(), 30);
        QVERIFY(!timer->isActive());
        // The interval follows the spin box even while the timer is off: 30 seconds are 30000 ms.
        QCOMPARE(timer->interval(), 30000);

        // The shortest interval keeps the wait for a tick below short.
        spin->setValue(2);
        check->setChecked(true);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 2000);
        QVERIFY(rig.log().contains(u"Auto kiosztás frissítés: BE (2 mp)"_s));
        // Ticks refresh silently, with no lab running.
        DevicesController* devices = rig.window->findChild<DevicesController*>();
        QSignalSpy refreshed(devices, &DevicesController::leases_changed);
        // One tick is due after 2000 ms, so 4000 ms leaves room for a slow machine.
        QVERIFY(refreshed.wait(4000));
        QVERIFY(rig.log().filter(u"Kiosztások frissítve"_s).isEmpty());

        const qsizetype lines = rig.log().size();
        // A new interval takes effect while the timer runs and adds no log line.
        spin->setValue(30);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 30000);
        QCOMPARE(rig.log().size(), lines);

        check->setChecked(false);
        QVERIFY(!timer->isActive());
        QVERIFY(rig.log().contains(u"Auto kiosztás frissítés: KI"_s));
        // Switching off keeps the chosen interval for the next time.
        QCOMPARE(devices->auto_refresh_seconds(), 30);
        QVERIFY(!devices->auto_refresh_enabled());
    }

    void mini_portscan_reports_a_real_loopback_listener() {
        DevicesRig rig;
        // No valid lab form, so no discovery network: the loopback entry is not filtered out.
        rig.arp_text = u"Interface: 127.0.0.1 --- 0x1\n"
                       u"  Internet Address      Physical Address      Type\n"
                       u"  127.0.0.1             00-11-22-33-44-55     static\n"_s;
        rig.build();
        // Clearing the host address after build() makes the form invalid, and without a network
        // there is nothing to filter neighbours by.
        rig.widget<QLineEdit>("ed_host_ip")->clear();
        rig.discover();
        QTcpServer listener;
        quint16 port = 0;
        // The candidates are taken from the quick port list, as the scan would not look at any
        // other port. One that is already in use is passed over.
        for (const quint16 candidate : {quint16(8443), quint16(8080), quint16(1883)}) {
            if (listener.listen(QHostAddress::LocalHost, candidate)) {
                port = candidate;
                break;
            }
        }
        if (port == 0) {
            // Whether a port is free depends on the machine, so the test is skipped rather than
            // failed.
            QSKIP("none of the quick list's unprivileged ports is free on loopback");
        }
        click_row(rig.discovery(), 0);
        rig.click("btn_disc_portscan");
        QVERIFY(!rig.widget<QPushButton>("btn_disc_portscan")->isEnabled());
        QVERIFY(rig.log().contains(u"Mini portscan indul: 127.0.0.1 (gyors ellenőrzés)"_s));
        QTRY_COMPARE(rig.shown(u"info"_s).size(), 1);
        const QString open = rig.shown(u"info"_s).front();
        QVERIFY2(open.startsWith(u"Nyitott portok (127.0.0.1): "_s), qPrintable(open));
        // Other programs on this machine may hold ports from the list too, so the port is looked
        // for among the entries instead of comparing the whole text.
        QVERIFY2(open.split(u": "_s).last().split(u", "_s).contains(QString::number(port)),
                 qPrintable(open));
        QVERIFY(rig.log().contains(open));
        QVERIFY(rig.widget<QPushButton>("btn_disc_portscan")->isEnabled());

        // The same target is scanned again with the listener gone: the port must have left the
        // result, so nothing is carried over from the first scan.
        listener.close();
        rig.click("btn_disc_portscan");
        QTRY_COMPARE(rig.shown(u"info"_s).size(), 2);
        QVERIFY2(!rig.shown(u"info"_s).last().contains(QString::number(port)),
                 qPrintable(rig.shown(u"info"_s).last()));
    }

    void reservation_save_overwrite_select_and_delete() {
        DevicesRig rig;
        rig.build();
        // The blanks around the name and the MAC's spelling are cleaned up before saving: the file
        // below has "pi" and AA-BB-CC-DD-EE-FF.
        rig.fill_form(u" pi "_s, u"aa:bb:cc:dd:ee:ff"_s, u"10.66.66.110"_s);
        rig.click("btn_res_save");
        QVERIFY(rig.log().contains(u"DHCP foglalás mentve: AA-BB-CC-DD-EE-FF -> 10.66.66.110"_s));
        // Pins the exact bytes: key order, two-space indentation and no newline at the end.
        QCOMPARE(
            rig.reservation_file(),
            QByteArray("[\n  {\n    \"hostname\": \"pi\",\n    \"mac\": \"AA-BB-CC-DD-EE-FF\",\n"
                       "    \"ip\": \"10.66.66.110\"\n  }\n]"));
        // The MAC identifies a reservation, so the same MAC with a new address replaces the entry,
        // and the log says "frissítve" instead of "mentve".
        rig.fill_form(u"pi"_s, u"AA-BB-CC-DD-EE-FF"_s, u"10.66.66.111"_s);
        rig.click("btn_res_save");
        QVERIFY(
            rig.log().contains(u"DHCP foglalás frissítve: AA-BB-CC-DD-EE-FF -> 10.66.66.111"_s));
        QCOMPARE(all_rows(*rig.reservations()->model()),
                 (QList<QStringList>{{u"pi"_s, u"AA-BB-CC-DD-EE-FF"_s, u"10.66.66.111"_s}}));

        // The lab's own host address is refused, and nothing changes.
        rig.fill_form(u"x"_s, u"aa-bb-cc-dd-ee-01"_s, u"10.66.66.1"_s);
        rig.click("btn_res_save");
        QCOMPARE(rig.shown(u"warning"_s).size(), 1);
        QVERIFY(rig.shown(u"warning"_s).front().startsWith(u"DHCP foglalás mentési hiba\n"_s));
        QCOMPARE(rig.reservations()->rowCount(), 1);

        rig.click("btn_res_clear");
        QCOMPARE(rig.form(), QStringList(3, QString()));
        // Selecting a reservation loads it into the form, which was emptied just before so that
        // old values can't pass for loaded ones.
        click_row(rig.reservations(), 0);
        QCOMPARE(rig.form(), (QStringList{u"pi"_s, u"AA-BB-CC-DD-EE-FF"_s, u"10.66.66.111"_s}));

        rig.click("btn_res_delete");
        QVERIFY(rig.log().contains(u"DHCP foglalás törölve: AA-BB-CC-DD-EE-FF"_s));
        // Deleting the last reservation leaves an empty array in the file, not a missing file.
        QCOMPARE(rig.reservation_file(), QByteArray("[]"));
        QCOMPARE(rig.form(), QStringList(3, QString()));
        QCOMPARE(rig.reservations()->item(0, 0)->text(), RESERVATIONS_PLACEHOLDER);
        QCOMPARE(rig.shown(u"info"_s), QStringList());
    }

    void reservation_write_failure_is_reported_not_saved() {
        DevicesRig rig;
        // A folder where the file belongs: every write of it fails, on every platform.
        QVERIFY(QDir().mkpath(rig.fx.test_env.paths->dhcp_reservations_path));
        rig.build();
        rig.fill_form(u"pi"_s, u"AA-BB-CC-DD-EE-FF"_s, u"10.66.66.110"_s);
        rig.click("btn_res_save");

        QCOMPARE(rig.shown(u"warning"_s).size(), 1);
        const QString error = rig.shown(u"warning"_s).front();
        // A failed write has its own text, distinct from the "DHCP foglalás mentési hiba" shown
        // when a reservation is refused for its content.
        QVERIFY2(error.startsWith(u"DHCP foglalások mentési hiba: "_s), qPrintable(error));
        QVERIFY(rig.log().contains(error));
        // The success line must be missing, or the log would claim a save that did not happen.
        QVERIFY(rig.log().filter(u"DHCP foglalás mentve"_s).isEmpty());
        // The change stays in memory for this run.
        QCOMPARE(rig.reservations()->item(0, 1)->text(), u"AA-BB-CC-DD-EE-FF"_s);

        // Deletion behaves like saving: the row leaves the table although the file can't be
        // written, a second warning appears, and no line claims a deletion.
        rig.reservations()->setCurrentCell(0, 0);
        rig.click("btn_res_delete");
        QCOMPARE(rig.shown(u"warning"_s).size(), 2);
        QVERIFY(rig.shown(u"warning"_s).last().startsWith(u"DHCP foglalások mentési hiba: "_s));
        QVERIFY(rig.log().filter(u"DHCP foglalás törölve"_s).isEmpty());
        QCOMPARE(rig.reservations()->item(0, 0)->text(), RESERVATIONS_PLACEHOLDER);
    }

    void quick_action_buttons_ask_for_their_action() {
        DevicesRig rig;
        rig.build();
        QSignalSpy requested(&rig.page(), &LeasesPage::quick_action_requested);
        // Built from the same list that names the buttons, so the comparison checks that each
        // button sends its own action and that the order holds.
        QList<QuickAction> expected;
        for (const QuickActionButton& button : quick_action_buttons()) {
            rig.widget<QPushButton>(qPrintable(button.object_name))->click();
            expected << button.action;
        }
        QList<QuickAction> got;
        // A recorded signal is a list of its arguments; the action is the first.
        for (const QList<QVariant>& call : requested) {
            got << call.front().value<QuickAction>();
        }
        QCOMPARE(got, expected);
        // Without a fixed count, an empty button list would make both sides equal and the test
        // would pass without a click.
        QCOMPARE(got.size(), 9);
    }
};

// Widgets need a full GUI application, which this main provides, unlike the guiless one used for
// the model tests.
QTEST_MAIN(TestDevicesPage)
#include "test_devices_page.moc"
