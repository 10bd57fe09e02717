// The lab's leases on the Lab page and the lab's start and stop on the Kiosztások page, and the
// actions that cannot run (no lab adapter, a Windows program elsewhere) shown disabled with why.

#include "fakes/lab_view_navigation.h"
#include "fakes/lab_window_fixture.h"
#include "fakes/test_programs.h"
#include "kit/lab_keys.h"
#include "model/action_availability.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::fake_server_path;
using korvane::testing::LabWindowFixture;
using korvane::testing::read_bytes;

namespace {

const QString LAB = u"Ethernet 2"_s;
// What the fake DHCP server records: the first pool address.
const QString FIRST_LEASE = u"Legújabb: fake-client · 10.66.66.100 · 02-4B-56-00-00-01"_s;

// The window on the simulated notebook with the fake DHCP server configured; `windows` chooses
// the platform the window believes it runs on.
struct LeasesRig {
    LabWindowFixture fx;
    MainWindow* window = nullptr;

    explicit LeasesRig(bool windows = true)
        : fx(windows) {
        fx.host->add_adapter(korvane::testing::lab_port_adapter());
        fx.host->add_adapter(korvane::testing::uplink_adapter());
        window = &fx.build();
        window->context().tools.set(u"opendhcpserver"_s, fake_server_path());
    }

    template <class T> T* widget(const char* name) const { return fx.widget<T>(name); }
    QString text_of(const char* label) const { return widget<QLabel>(label)->text(); }
    QString button_text(const char* button) const { return widget<QPushButton>(button)->text(); }
    QTimer* poll_timer() const { return widget<QTimer>("timer"); }

    // A lab with the fake server, the poll sped up so that its lease shows soon.
    void start_lab() {
        QVERIFY(fx.select_adapter(LAB));
        fx.controller().start_lab();
        QTRY_VERIFY(fx.state().status.lab_running);
        poll_timer()->setInterval(200);
    }

    // A second client's section in the server's lease file, as the server records one.
    void record_lease(const QString& mac, const QString& ip, const QString& host) const {
        QFile file(fx.test_env.paths->dhcp_ini_path);
        QVERIFY(file.open(QIODevice::Append | QIODevice::Text));
        const QString section =
            u"[%1]\nIPADDR=%2\nLeaseEnd=4102444800\nHostname=%3\n"_s.arg(mac, ip, host);
        QVERIFY(file.write(section.toUtf8()) > 0);
    }

    bool lease_written() const {
        return read_bytes(fx.test_env.paths->dhcp_ini_path).contains("[02-4B-56-00-00-01]");
    }
};

} // namespace

class TestMainWindowLabLeases : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The line follows every read: the first lease, a later one that the server lists before it,
    // and nothing again once the lab stops.
    void newest_lease_line_follows_the_leases() {
        LeasesRig rig;
        QCOMPARE(rig.button_text("btn_lab_newest_lease"), u"Még nincs kiosztás"_s);
        QCOMPARE(rig.text_of("lbl_lab_lease_count"), u"Kiosztások: 0 db"_s);

        rig.start_lab();
        QTRY_COMPARE(rig.button_text("btn_lab_newest_lease"), FIRST_LEASE);
        QCOMPARE(rig.text_of("lbl_lab_lease_count"), u"Kiosztások: 1 db"_s);

        rig.record_lease(u"02-4B-56-00-00-02"_s, u"10.66.66.99"_s, u"second-client"_s);
        QTRY_COMPARE(rig.button_text("btn_lab_newest_lease"),
                     u"Legújabb: second-client · 10.66.66.99 · 02-4B-56-00-00-02"_s);
        QCOMPARE(rig.text_of("lbl_lab_lease_count"), u"Kiosztások: 2 db"_s);

        QVERIFY(rig.fx.controller().stop_lab());
        QTRY_VERIFY(!rig.fx.state().status.lab_running);
        QTRY_COMPARE(rig.button_text("btn_lab_newest_lease"), u"Még nincs kiosztás"_s);
        QCOMPARE(rig.text_of("lbl_lab_lease_count"), u"Kiosztások: 0 db"_s);
    }

    void newest_lease_click_opens_the_leases_page() {
        LeasesRig rig;
        rig.start_lab();
        QTRY_COMPARE(rig.button_text("btn_lab_newest_lease"), FIRST_LEASE);
        QCOMPARE(rig.window->current_page_key(), u"lab"_s);

        rig.widget<QPushButton>("btn_lab_newest_lease")->click();

        QCOMPARE(rig.window->current_page_key(), u"leases"_s);
        QCOMPARE(rig.window->current_view_name(), u"Kiosztások"_s);
        // The sidebar follows the page.
        const QTreeWidgetItem* item = rig.widget<QTreeWidget>("sidebar")->currentItem();
        QVERIFY(item);
        QCOMPARE(item->data(0, Qt::UserRole).toMap().value(u"page"_s).toString(), u"leases"_s);
    }

    // The page's own buttons start and stop the lab, and its line says so.
    void leases_page_state_line_follows_start_and_stop() {
        LeasesRig rig;
        QVERIFY(rig.fx.select_adapter(LAB));
        rig.window->goto_page(u"leases"_s);
        auto* start = rig.widget<QPushButton>("btn_leases_start");
        auto* stop = rig.widget<QPushButton>("btn_leases_stop");
        // The lab's poll reads the lease soon after the start.
        rig.poll_timer()->setInterval(200);
        QCOMPARE(rig.text_of("lbl_leases_lab_state"), u"Nincs futó lab"_s);
        QVERIFY(start->isEnabled());
        QVERIFY(!stop->isEnabled());

        start->click();
        QCOMPARE(rig.text_of("lbl_leases_lab_state"), u"Folyamatban: Lab indítása…"_s);
        QVERIFY(!start->isEnabled());
        QTRY_COMPARE(rig.text_of("lbl_leases_lab_state"),
                     u"Lab fut: Ethernet 2 · 10.66.66.1/24 · 1 kiosztás"_s);
        QVERIFY(rig.fx.wait_idle());
        QVERIFY(!start->isEnabled());
        QVERIFY(stop->isEnabled());
        QCOMPARE(rig.window->current_page_key(), u"leases"_s);

        stop->click();
        QTRY_COMPARE(rig.text_of("lbl_leases_lab_state"), u"Nincs futó lab"_s);
        QVERIFY(rig.fx.wait_idle());
        QVERIFY(!rig.fx.state().status.lab_running);
        QVERIFY(start->isEnabled());
        QVERIFY(!stop->isEnabled());
    }

    void lab_start_needs_an_adapter_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tooltip"); // once an adapter is chosen
        QTest::newRow("Lab page") << u"btn_start"_s << lab_keys_tooltip(start_lab_keys());
        QTest::newRow("Kiosztások") << u"btn_leases_start"_s << QString();
        QTest::newRow("Üzembe helyezés") << u"btn_setup_start"_s << QString();
    }

    void lab_start_needs_an_adapter() {
        QFETCH(QString, button);
        QFETCH(QString, tooltip);
        LeasesRig rig;
        for (const QString& page : {u"setup"_s, u"leases"_s}) {
            rig.window->goto_page(page);
        }
        auto* start = rig.window->findChild<QPushButton*>(button);
        QVERIFY(start);
        QVERIFY(rig.fx.controller().settings().adapter_alias.isEmpty());
        QVERIFY(!start->isEnabled());
        QCOMPARE(start->toolTip(), NO_ADAPTER_REASON);

        QVERIFY(rig.fx.select_adapter(LAB));
        QVERIFY(start->isEnabled());
        QCOMPARE(start->toolTip(), tooltip);

        // Back to the placeholder: no adapter again.
        rig.fx.ui().cmb_adapter->setCurrentIndex(0);
        QVERIFY(rig.fx.wait_idle());
        QVERIFY(!start->isEnabled());
        QCOMPARE(start->toolTip(), NO_ADAPTER_REASON);
    }

    void windows_programs_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("reason"); // empty: enabled
        const QString rdp = u"A(z) RDP (mstsc) csak Windows alatt érhető el."_s;
        const QString gui = u"A(z) OpenVPN GUI csak Windows alatt érhető el."_s;
        QTest::newRow("RDP, Linux") << false << u"btn_quick_rdp"_s << rdp;
        QTest::newRow("RDP, Windows") << true << u"btn_quick_rdp"_s << QString();
        QTest::newRow("OpenVPN GUI, Linux") << false << u"btn_ovpn_client_gui"_s << gui;
        QTest::newRow("OpenVPN GUI, Windows") << true << u"btn_ovpn_client_gui"_s << QString();
    }

    void windows_programs() {
        QFETCH(bool, windows);
        QFETCH(QString, button);
        QFETCH(QString, reason);
        LeasesRig rig(windows);
        rig.window->goto_page(u"leases"_s);
        korvane::testing::build_lab_views(*rig.window, {LAB_VIEW_OPENVPN});
        auto* program = rig.window->findChild<QPushButton*>(button);
        QVERIFY(program);
        QCOMPARE(program->isEnabled(), reason.isEmpty());
        QCOMPARE(program->toolTip(), reason);
    }
};

QTEST_MAIN(TestMainWindowLabLeases)
#include "test_main_window_lab_leases.moc"
