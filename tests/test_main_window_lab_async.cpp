#include "fakes/event_loop_stall_probe.h"
#include "fakes/lab_window_fixture.h"
#include "fakes/test_programs.h"
#include "kit/widgets.h"
#include "services/network_manager.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace korvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using korvane::testing::EventLoopStallProbe;
using korvane::testing::LabWidgets;
using korvane::testing::LabWindowFixture;
using korvane::testing::SimulatedAdapter;
using korvane::testing::stall_limit;

namespace {

const QString LAB = u"Ethernet 2"_s;

// The lab window on the usual notebook (lab port, uplink) with the fake DHCP server configured
// and the lab port selected, every run of the simulated host taking `latency`.
struct AsyncRig {
    LabWindowFixture fx;

    explicit AsyncRig(std::chrono::milliseconds latency = 0ms) {
        SimulatedAdapter lab = korvane::testing::lab_port_adapter();
        lab.addresses = {{u"169.254.10.20"_s, 16}};
        fx.host->add_adapter(lab);
        fx.host->add_adapter(korvane::testing::uplink_adapter());
        fx.host->set_latency(latency);
        fx.build();
        fx.window->context().tools.set(u"opendhcpserver"_s, korvane::testing::fake_server_path());
        fx.select_adapter(LAB);
    }

    LabController& lab() const { return fx.controller(); }
    qsizetype runs() const { return qsizetype(fx.host->requests.size()); }
    // Clicks the button and waits until the action and its queries have ended.
    void click(const char* button) {
        QTest::mouseClick(fx.widget<QPushButton>(button), Qt::LeftButton);
        QVERIFY(fx.wait_idle());
    }
    Json live(const QString& alias = LAB) const {
        return NetworkManager(*fx.host).get_ipv4_state(alias).to_json();
    }
};

// What a lab start leaves behind that a user or the outside world can see.
struct StartOutcome {
    QStringList log;
    QStringList shown;
    QStringList scripts;
    Json live;
    QStringList cards;
    bool running = false;

    bool operator==(const StartOutcome&) const = default;
};

// `longest_gap` gets the event loop's longest stall from the click to the end of the start.
StartOutcome start_outcome(std::chrono::milliseconds latency,
                           std::chrono::milliseconds* longest_gap = nullptr) {
    AsyncRig rig(latency);
    EventLoopStallProbe probe;
    rig.click("btn_start");
    if (longest_gap) {
        *longest_gap = probe.longest_gap();
    }
    const LabWidgets ui = rig.fx.ui();
    return {rig.fx.log_messages(),
            rig.fx.test_env.prompts->texts(),
            rig.fx.host->scripts(),
            rig.live(),
            {ui.card_admin->value->text(), ui.card_lab->value->text(), ui.card_dhcp->value->text(),
             ui.card_backend->value->text()},
            rig.lab().state().status.lab_running};
}

} // namespace

class TestMainWindowLabAsync : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void start_keeps_the_event_loop_live_and_ends_as_without_latency() {
        const StartOutcome immediate = start_outcome(0ms);
        std::chrono::milliseconds longest_gap{0};
        const StartOutcome slow = start_outcome(300ms, &longest_gap);

        QVERIFY2(longest_gap < stall_limit(),
                 qPrintable(u"longest gap %1 ms"_s.arg(longest_gap.count())));
        QVERIFY(slow.running);
        QVERIFY(slow.log.contains(u"Lab adapter előkészítve: Ethernet 2 (10.66.66.1/24)"_s));
        QCOMPARE(slow.log, immediate.log);
        QCOMPARE(slow.shown, immediate.shown);
        QCOMPARE(slow.scripts, immediate.scripts);
        QVERIFY(slow.live == immediate.live);
        QCOMPARE(slow.cards, immediate.cards);
    }

    void stop_and_poll_keep_the_event_loop_live() {
        AsyncRig rig(300ms);
        rig.click("btn_start");
        EventLoopStallProbe probe;
        for (int tick = 0; tick < 3; ++tick) {
            rig.lab().poll_runtime();
            QVERIFY(rig.fx.wait_idle());
        }
        rig.click("btn_stop");
        QVERIFY2(probe.longest_gap() < stall_limit(),
                 qPrintable(u"longest gap %1 ms"_s.arg(probe.longest_gap().count())));
        QVERIFY(!rig.lab().state().status.lab_running);
        QCOMPARE(json_text(rig.live(), "dhcp"), u"Enabled"_s);
    }

    void runs_stay_within_their_budget() {
        LabWindowFixture fx;
        fx.host->add_adapter(korvane::testing::lab_port_adapter());
        fx.host->add_adapter(korvane::testing::uplink_adapter());
        fx.window = std::make_unique<MainWindow>(fx.test_env.env());
        // Nothing runs while the window is built: its queries wait for the event loop.
        QCOMPARE(fx.host->requests.size(), size_t(0));
        QTRY_VERIFY(fx.window->start_up_finished());
        QVERIFY(fx.select_adapter(LAB));
        fx.window->context().tools.set(u"opendhcpserver"_s, korvane::testing::fake_server_path());

        qsizetype before = qsizetype(fx.host->requests.size());
        QTest::mouseClick(fx.widget<QPushButton>("btn_start"), Qt::LeftButton);
        QVERIFY(fx.wait_idle());
        QVERIFY(fx.state().status.lab_running);
        QVERIFY(qsizetype(fx.host->requests.size()) - before <= 4);

        before = qsizetype(fx.host->requests.size());
        fx.controller().poll_runtime();
        QVERIFY(fx.wait_idle());
        QCOMPARE(qsizetype(fx.host->requests.size()) - before, qsizetype(1));

        before = qsizetype(fx.host->requests.size());
        QTest::mouseClick(fx.widget<QPushButton>("btn_stop"), Qt::LeftButton);
        QVERIFY(fx.wait_idle());
        QVERIFY(!fx.state().status.lab_running);
        QVERIFY(qsizetype(fx.host->requests.size()) - before <= 3);
        QCOMPARE(json_text(NetworkManager(*fx.host).get_ipv4_state(LAB).to_json(), "dhcp"),
                 u"Enabled"_s);
    }

    void running_action_disables_its_controls_and_refuses_a_second() {
        AsyncRig rig(150ms);
        QSignalSpy finished(&rig.lab(), &LabController::action_finished);
        QTest::mouseClick(rig.fx.widget<QPushButton>("btn_start"), Qt::LeftButton);

        QVERIFY(rig.lab().busy());
        const LabWidgets ui = rig.fx.ui();
        for (QWidget* control : std::initializer_list<QWidget*>{
                 ui.btn_start, ui.btn_stop, ui.btn_apply, ui.btn_restore, ui.btn_preflight,
                 ui.btn_adapters, ui.cmb_adapter}) {
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        }
        const auto* busy_line = rig.fx.widget<QLabel>("lbl_lab_busy");
        QVERIFY(!busy_line->isHidden());
        QCOMPARE(busy_line->text(), u"Folyamatban: Lab indítása…"_s);
        QCOMPARE(rig.fx.lab().cursor().shape(), Qt::WaitCursor);
        QVERIFY(!rig.lab().start_lab());
        QVERIFY(!rig.lab().refresh_adapters());

        QVERIFY(rig.fx.wait_idle());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.front().at(0).value<LabAction>(), LabAction::StartLab);
        QCOMPARE(finished.front().at(1).toBool(), true);
        QVERIFY(busy_line->isHidden());
        QVERIFY(!ui.btn_start->isEnabled());
        QVERIFY(ui.btn_stop->isEnabled());
        QVERIFY(ui.btn_apply->isEnabled());
        QCOMPARE(rig.fx.lab().cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(rig.fx.log_messages().count(u"Open DHCP Server elindítva: "_s +
                                             korvane::testing::fake_server_path()),
                 1);
    }

    void callback_hears_the_outcome() {
        AsyncRig rig;
        rig.fx.test_env.prompts->answers.push_back(false);
        rig.fx.host->adapter(LAB).status = u"Disconnected"_s;
        QVERIFY(rig.fx.outcome([&rig](ActionDone done) {
            rig.lab().refresh_adapters(std::move(done));
        }) == std::optional(true));
        QVERIFY(rig.fx.select_adapter(LAB));
        // The link question is declined: the start reports false.
        QVERIFY(rig.fx.outcome([&rig](ActionDone done) { rig.lab().start_lab(std::move(done)); }) ==
                std::optional(false));
        QVERIFY(!rig.lab().state().status.lab_running);
    }

    void poll_skips_a_tick_while_its_query_runs() {
        AsyncRig rig(200ms);
        rig.click("btn_start");
        const qsizetype before = rig.runs();
        rig.lab().poll_runtime();
        rig.lab().poll_runtime();
        rig.lab().poll_runtime();
        QVERIFY(rig.fx.wait_idle());
        QCOMPARE(rig.runs() - before, qsizetype(1));
    }

    void close_during_an_action_waits_for_the_step_and_changes_nothing_more() {
        AsyncRig rig(200ms);
        const qsizetype before = rig.runs();
        QTest::mouseClick(rig.fx.widget<QPushButton>("btn_start"), Qt::LeftButton);
        QVERIFY(rig.lab().busy());

        rig.fx.window->close();
        // The admin check that ran finished before close returned; what would follow it is
        // dropped, even once the event loop delivers the check's answer.
        QCOMPARE(rig.runs() - before, qsizetype(1));
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
        }
        QCOMPARE(rig.runs() - before, qsizetype(1));
        QVERIFY(!rig.lab().state().status.lab_running);
        QCOMPARE(json_text(rig.live(), "dhcp"), u"Enabled"_s);
        QVERIFY(!QFile::exists(rig.fx.test_env.paths->lab_marker_path));
    }
};

QTEST_MAIN(TestMainWindowLabAsync)
#include "test_main_window_lab_async.moc"
