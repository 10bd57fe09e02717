/*
 * Drives the main window's lab through start, poll, stop, close and recovery after a run that
 * ended uncleanly, against a simulated host and a real child process that plays the DHCP server. A
 * test builds a rig, which puts adapters, files and scripted answers in place before the window
 * starts, then runs controller actions and waits until the window is idle. The outcome is read
 * from several independent places: the host's live adapter state, the backup and marker files, the
 * cards, the log and the recorded boxes. The central rule under test is that the backup holds the
 * adapter's state from before the lab and must not be overwritten by the lab's own address.
 */
#include "fakes/lab_window_fixture.h"
#include "fakes/test_programs.h"
#include "kit/widgets.h"
#include "services/network_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <deque>
#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::fake_server_path;
using korvane::testing::find_widget;
using korvane::testing::LabWindowFixture;
using korvane::testing::read_bytes;
using korvane::testing::SimulatedAdapter;
using korvane::testing::write_bytes;

namespace {

// Must equal the alias of the simulated lab port, because the JSON constants and expected texts
// below spell the same name out.
const QString LAB = u"Ethernet 2"_s;

// Asks the operating system rather than the backend, so a server can still be checked by its id
// after the backend object that started it is gone.
bool process_alive(qint64 pid) {
#ifdef Q_OS_WIN
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // An id that no longer names a process yields no handle and counts as ended.
    if (!handle) {
        return false;
    }
    DWORD code = 0;
    // An ended process can still be opened while somebody holds a handle to it, so the exit code
    // decides, not the successful open.
    const bool alive = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
    CloseHandle(handle);
    return alive;
#else
    // Signal 0 delivers nothing and only checks that the process can be signalled. A child that
    // has ended but has not been reaped still passes, so a false result also shows that it was
    // reaped.
    return ::kill(pid_t(pid), 0) == 0;
#endif
}

// The adapter's state before any lab: DHCP on, only a link-local address.
SimulatedAdapter dhcp_lab_port() {
    // Only the address is replaced, the rest comes from the shared adapter, so tests can change
    // single fields (status, alias, dhcp) on the copy this returns.
    SimulatedAdapter adapter = korvane::testing::lab_port_adapter();
    adapter.addresses = {{u"169.254.10.20"_s, 16}};
    return adapter;
}

// The same adapter as a lab left it: static 10.66.66.1/24, DHCP off, no gateway.
SimulatedAdapter lab_state_port() {
    SimulatedAdapter adapter = korvane::testing::lab_port_adapter();
    adapter.dhcp = u"Disabled"_s;
    adapter.addresses = {{u"10.66.66.1"_s, 24}};
    return adapter;
}

const Json ORIGINAL_STATE = Json::parse(R"({"alias": "Ethernet 2", "dhcp": "Enabled",
    "gateway": null, "dns": [], "ips": []})");

// What a run that ended while its lab was up leaves behind for "Ethernet 2".
const Json LEFT_MARKER = Json::parse(R"({"alias": "Ethernet 2", "host": "10.66.66.1",
    "prefix": 24, "started_at": "2026-03-14 09:00:00", "dhcp_started": true})");

// Alias, host and prefix in this text and in the summary below come from LEFT_MARKER, so the three
// constants have to change together.
const QString LEFT_QUESTION = u"Az előző lab nem állt le rendben (Ethernet 2, 10.66.66.1/24). "
                              u"Visszaállítsam az adapter lab előtti állapotát?"_s;
const QString LEFT_SUMMARY = u"Le nem zárt lab: Ethernet 2 (10.66.66.1/24), indítva: "
                             u"2026-03-14 09:00:00, DHCP szerver: elindítva"_s;

// Records boxes like ScriptedPrompts and, while one is open, lets the test act as the event loop
// would: the runtime timer keeps ticking behind a modal box.
class TickingPrompts : public korvane::testing::ScriptedPrompts {
public:
    // Runs after the box is recorded and before the prompt call returns, that is, while the code
    // that opened the box is still waiting in it. Left empty, boxes behave as in the base class.
    // Questions are not overridden here and do not call it.
    std::function<void()> while_open;

    void info(const QString& text) override {
        ScriptedPrompts::info(text);
        tick();
    }
    void warning(const QString& text) override {
        ScriptedPrompts::warning(text);
        tick();
    }
    void critical(const QString& text) override {
        ScriptedPrompts::critical(text);
        tick();
    }

private:
    void tick() {
        if (while_open) {
            while_open();
        }
    }
};

// The lab window on the simulated notebook, with the fake DHCP server configured and the lab
// port selected. Every server start is recorded in `starts_path`.
struct LabRig {
    // Declared first and so destroyed last: the folder with the start records still exists while
    // the window fixture is torn down.
    QTemporaryDir scratch;
    LabWindowFixture fx;
    // Shared with the fixture's environment but kept under its own type, so that a test can still
    // queue answers or set while_open after the window is built.
    std::shared_ptr<TickingPrompts> prompts = std::make_shared<TickingPrompts>();
    // Not owned: it refers to the window that fx.build() returns, and is null until the
    // constructor gets there.
    MainWindow* window = nullptr;

    // `marker`, when given, is a lab marker an earlier run left behind; `answers` answer the
    // boxes shown while the window starts.
    explicit LabRig(const SimulatedAdapter& lab = dhcp_lab_port(), const Json& backup = nullptr,
                    const Json& marker = nullptr, std::deque<bool> answers = {}) {
        // Everything from here to fx.build() has to come before it, because the window looks for a
        // left marker as it starts and may ask about it at once. Prompts or files set later would
        // come too late for that.
        fx.test_env.prompts = prompts;
        // With no scripted answer a box gets its default: the start-up offer, a default-yes
        // question, is accepted, while the plain link question is declined. Tests that pass
        // nothing rely on this.
        prompts->answers = std::move(answers);
        // The server process inherits this variable and appends a line to the named file when it
        // starts, which server_starts() reads back.
        qputenv("KORVANE_FAKE_DHCP_STARTS", starts_path().toUtf8());
        fx.host->add_adapter(lab);
        fx.host->add_adapter(korvane::testing::uplink_adapter());
        // A null Json means that no file is written at all, which differs from a file with empty
        // content.
        if (!backup.is_null()) {
            write_bytes(backup_path(), QByteArray::fromStdString(backup.dump(2)));
        }
        if (!marker.is_null()) {
            write_bytes(marker_path(), QByteArray::fromStdString(marker.dump(2)));
        }
        window = &fx.build();
        // The tools belong to the window's context, so the path can be set only once the window
        // exists. It must be there before the first start.
        window->context().tools.set(u"opendhcpserver"_s, fake_server_path());
        select(lab.alias);
    }

    // The environment belongs to the whole test process, so values left set would reach the
    // servers of later tests. The mode is set by a test before it creates its rig. Clearing it
    // here also covers a test that returns early on a failed check.
    ~LabRig() {
        qunsetenv("KORVANE_FAKE_DHCP_STARTS");
        qunsetenv("KORVANE_FAKE_DHCP_MODE");
    }

    // Runs one of the lab's actions and waits until it and its queries have ended.
    void act(void (*action)(LabController&)) {
        // The action may only begin work here. The wait below lets its queries end, so the checks
        // after act() see the final state and not an intermediate one.
        action(fx.controller());
        if (!fx.wait_idle()) {
            // QFAIL marks the running test as failed but returns only from this function, so the
            // test's remaining lines still run.
            QFAIL("the lab action did not end");
        }
    }

    // The alias must already be in the window's adapter list. An adapter added to the host after
    // the window was built needs refresh_adapters first.
    void select(const QString& alias) {
        if (!fx.select_adapter(alias)) {
            QFAIL(qPrintable(u"adapter not listed: "_s + alias));
        }
    }

    QString starts_path() const { return scratch.filePath(u"starts.txt"_s); }
    QString backup_path() const { return fx.test_env.paths->adapter_backup_path; }
    QString marker_path() const { return fx.test_env.paths->lab_marker_path; }
    const LabState& state() const { return fx.state(); }
    // Null after a stop and after a start without DHCP. A non-null result does not mean a live
    // server: it is also returned after the server has exited by itself and after a server start
    // that failed, so check is_running() for that.
    const DhcpBackend* dhcp() const { return fx.controller().running_dhcp(); }
    QTimer* timer() const { return find_widget<QTimer>(*window, u"timer"_s); }

    // One process id per server start, in start order.
    QList<qint64> server_starts() const {
        // Each line begins with the process id, followed by a tab, so "4321\t..." gives 4321. With
        // no server started there is no text and the list is empty.
        QList<qint64> pids;
        const QString text = QString::fromUtf8(read_bytes(starts_path()));
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
            pids << line.section(u'\t', 0, 0).toLongLong();
        }
        return pids;
    }

    // Reads the simulated host afresh through NetworkManager and returns the same JSON form as the
    // backup file, so the two can be compared directly.
    Json live(const QString& alias = LAB) const {
        return NetworkManager(*fx.host).get_ipv4_state(alias).to_json();
    }

    Json backup() const { return file_json(backup_path()); }
    Json marker() const { return file_json(marker_path()); }

    // An absent or empty file gives a null Json, which equals none of the expected objects.
    // Parsing the empty text would throw instead.
    static Json file_json(const QString& path) {
        const QByteArray bytes = read_bytes(path);
        return bytes.isEmpty() ? Json() : Json::parse(bytes.toStdString());
    }

    QStringList log() const { return fx.log_messages(); }
    QStringList shown() const { return fx.test_env.prompts->texts(); }
    QString dhcp_card() const { return fx.ui().card_dhcp->value->text(); }
    QString backend_card() const { return fx.ui().card_backend->value->text(); }
};

// The lab's actions as the Lab page's buttons and the poll timer run them.
void start_lab(LabController& lab) {
    // Wrapped in a free function, like the ones below, so that act() and the data tables can take
    // every action through one plain pointer type.
    lab.start_lab();
}
void apply_host_ip(LabController& lab) {
    lab.apply_host_ip();
}
void restore_adapter(LabController& lab) {
    lab.restore_adapter();
}
void stop_lab(LabController& lab) {
    // The controller's stop_lab() returns a result. It is dropped here so that the wrapper fits
    // the Action type, and tests check the state instead.
    lab.stop_lab();
}
void poll_runtime(LabController& lab) {
    lab.poll_runtime();
}
void refresh_adapters(LabController& lab) {
    lab.refresh_adapters();
}

using Action = void (*)(LabController&);

} // namespace

// QTest::addColumn and QFETCH carry values through QVariant, which needs the type declared as a
// metatype. The macro specialises a Qt template and therefore has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(korvane::testing::SimulatedAdapter)

class TestMainWindowLabLifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Covers the ordinary start from log to adapter to process, and is the reference for the
    // states that the later tests deviate from.
    void start_with_dhcp_logs_in_order_and_runs_one_server() {
        LabRig rig;
        rig.act(&start_lab);

        const QStringList log = rig.log();
        const qsizetype preflight = log.indexOf(u"Lab előellenőrzés"_s);
        const qsizetype prepared =
            log.indexOf(u"Lab adapter előkészítve: Ethernet 2 (10.66.66.1/24)"_s);
        const qsizetype started =
            log.indexOf(u"Open DHCP Server elindítva: "_s + fake_server_path());
        const qsizetype loaded = log.indexOf(u"DHCP foglalások betöltve: 0 db"_s);
        // indexOf gives -1 for an absent line. Checking only the first index against 0 is enough,
        // since the chain of comparisons forces the others above it. The last term requires the
        // two server lines to be neighbours.
        QVERIFY2(preflight >= 0 && preflight < prepared && prepared < started &&
                     started + 1 == loaded,
                 qPrintable(log.join(u'\n')));
        QCOMPARE(rig.shown(), QStringList());

        QCOMPARE(rig.dhcp_card(), u"Fut"_s);
        QCOMPARE(rig.backend_card(), fake_server_path());
        QCOMPARE(rig.fx.ui().card_dhcp->state(), CardState::Ok);
        QCOMPARE(rig.fx.ui().card_backend->state(), CardState::Info);
        QCOMPARE(rig.fx.ui().card_lab->value->text(), LAB);
        QVERIFY(rig.state().status.lab_running);
        QVERIFY(!rig.fx.ui().btn_start->isEnabled());
        QVERIFY(rig.fx.ui().btn_stop->isEnabled());
        QVERIFY(rig.timer()->isActive());

        QVERIFY(rig.backup() == ORIGINAL_STATE);
        // Compared as text, which also pins the key order and the nested field names that the
        // backup file is written with.
        QCOMPARE(QString::fromStdString(rig.live().dump()),
                 uR"({"alias":"Ethernet 2","dhcp":"Disabled","gateway":null,"dns":[],)"
                 uR"("ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})"_s);
        // The server writes its line by itself after it has been launched, possibly later than the
        // window becomes idle, so this has to be retried.
        QTRY_COMPARE(rig.server_starts().size(), 1);
        QCOMPARE(rig.dhcp()->process()->processId(), rig.server_starts().front());
        QVERIFY(rig.fx.ui().txt_runtime->toPlainText().contains(u"• Backend fut: igen"_s));
    }

    // With DHCP off there is no backend. A poll that treated this like a server that had ended
    // would turn the card to "Leállt", so two polls run and the cards must stay as the start left
    // them.
    void start_without_dhcp_never_reports_a_stopped_server() {
        LabRig rig;
        rig.fx.ui().chk_dhcp->setChecked(false);
        rig.act(&start_lab);

        QVERIFY(rig.state().status.lab_running);
        QCOMPARE(rig.dhcp_card(), u"Kikapcsolva"_s);
        QCOMPARE(rig.backend_card(), u"n/a"_s);
        rig.act(&poll_runtime);
        rig.act(&poll_runtime);
        QCOMPARE(rig.dhcp_card(), u"Kikapcsolva"_s);
        QCOMPARE(rig.backend_card(), u"n/a"_s);
        QCOMPARE(rig.fx.ui().card_dhcp->state(), CardState::Neutral);
        QCOMPARE(rig.fx.ui().card_backend->state(), CardState::Neutral);
        QVERIFY(!rig.dhcp());
        QVERIFY(rig.server_starts().isEmpty());
        QVERIFY(!rig.log().join(u'\n').contains(u"Open DHCP Server"_s));
    }

    void server_ending_shows_stopped_at_the_next_poll() {
        // Set before the rig because the server reads it from the environment it is started with.
        // The rig's destructor clears it again.
        qputenv("KORVANE_FAKE_DHCP_MODE", "exit-after-lease");
        LabRig rig;
        rig.act(&start_lab);
        QCOMPARE(rig.dhcp_card(), u"Fut"_s);
        // Waits for the process itself to end. The card is not checked until the poll below has
        // run, as that is what brings the news to the window.
        QTRY_VERIFY(!rig.dhcp()->is_running());

        rig.act(&poll_runtime);
        QCOMPARE(rig.dhcp_card(), u"Leállt"_s);
        QCOMPARE(rig.fx.ui().card_dhcp->state(), CardState::Err);
        // A dead server does not end the lab. The adapter still has the lab address, so stop has
        // to remain available to undo it.
        QVERIFY(rig.state().status.lab_running);
        QVERIFY(rig.fx.ui().btn_stop->isEnabled());
        QVERIFY(rig.timer()->isActive());
        QVERIFY(rig.fx.ui().txt_runtime->toPlainText().contains(u"• Backend PID: -"_s));
        // The server's file stays behind for the lease view.
        QVERIFY(rig.fx.ui().txt_runtime->toPlainText().contains(u"dhcpsrv.ini [OK]"_s));
    }

    void declined_link_question_changes_nothing_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("label");
        QTest::newRow("start") << &start_lab << u"Lab indítása"_s;
        QTest::newRow("apply") << &apply_host_ip << u"Host IP beállítás"_s;
    }

    // Start and apply share this check: with the link down they ask before touching anything. No
    // answer is scripted, so the question is declined, and neither the adapter, the backup, the
    // cards nor a server may show a trace of the attempt.
    void declined_link_question_changes_nothing() {
        QFETCH(Action, action);
        QFETCH(QString, label);
        SimulatedAdapter unplugged = dhcp_lab_port();
        unplugged.status = u"Disconnected"_s;
        LabRig rig(unplugged);
        const Json before = rig.live();
        const QString lab_card = rig.fx.ui().card_lab->value->text();

        rig.act(action);

        QCOMPARE(rig.fx.test_env.prompts->texts(u"question"_s).size(), 1);
        QVERIFY(rig.log().contains(u"Művelet megszakítva link figyelmeztetés miatt: "_s + label));
        QVERIFY(rig.live() == before);
        // The backup is written as part of preparing the adapter, so its absence shows that the
        // question came before that step.
        QVERIFY(!QFile::exists(rig.backup_path()));
        QCOMPARE(rig.fx.ui().card_lab->value->text(), lab_card);
        QCOMPARE(rig.dhcp_card(), u"Leállítva"_s);
        QCOMPARE(rig.backend_card(), u"nincs"_s);
        QVERIFY(!rig.state().status.lab_running);
        QVERIFY(rig.server_starts().isEmpty());
    }

    void not_elevated_shows_only_the_admin_warning_data() {
        QTest::addColumn<Action>("action");
        QTest::newRow("start") << &start_lab;
        QTest::newRow("apply") << &apply_host_ip;
        QTest::newRow("restore") << &restore_adapter;
    }

    void not_elevated_shows_only_the_admin_warning() {
        QFETCH(Action, action);
        // A backup is supplied so that the restore row has something to put back. Without one, the
        // box about there being no saved state could appear for a different reason.
        LabRig rig(dhcp_lab_port(), ORIGINAL_STATE);
        // Taken away after the window has started, so the card still has to change: the action
        // checks the rights again when it runs.
        rig.fx.host->set_admin(false);
        const Json before = rig.live();

        rig.act(action);

        // The whole list of boxes is compared, so a second message after the refusal would fail
        // the test.
        QCOMPARE(rig.shown(), QStringList{u"Indítsd a programot rendszergazdaként."_s});
        QCOMPARE(rig.fx.ui().card_admin->value->text(), u"nem"_s);
        QVERIFY(rig.live() == before);
        QVERIFY(rig.backup() == ORIGINAL_STATE);
        QVERIFY(!rig.state().status.lab_running);
    }

    void no_adapter_selected_warns() {
        LabRig rig;
        // Index 0 is the placeholder entry, which stands for no adapter. Each of the two actions
        // below has to warn once, so two equal texts are expected.
        rig.fx.ui().cmb_adapter->setCurrentIndex(0);
        rig.act(&start_lab);
        rig.act(&apply_host_ip);
        QCOMPARE(rig.fx.test_env.prompts->texts(u"warning"_s),
                 QStringList({u"Válassz lab adaptert."_s, u"Válassz lab adaptert."_s}));
        QVERIFY(!QFile::exists(rig.backup_path()));
    }

    void stop_with_restore_off_keeps_the_lab_address() {
        LabRig rig;
        rig.act(&start_lab);
        // Read before the stop, because afterwards there is no backend to ask.
        const qint64 pid = rig.dhcp()->process()->processId();
        rig.fx.ui().chk_restore->setChecked(false);
        rig.act(&stop_lab);

        QVERIFY(!rig.state().status.lab_running);
        QVERIFY(!rig.dhcp());
        QVERIFY(!process_alive(pid));
        QCOMPARE(rig.dhcp_card(), u"Leállítva"_s);
        QCOMPARE(rig.backend_card(), u"nincs"_s);
        QVERIFY(rig.fx.ui().btn_start->isEnabled());
        QVERIFY(!rig.fx.ui().btn_stop->isEnabled());
        QVERIFY(!rig.timer()->isActive());
        QVERIFY(rig.log().contains(u"DHCP backend leállítva"_s));
        QCOMPARE(json_text(json_array(rig.live(), "ips").front(), "IPAddress"), u"10.66.66.1"_s);
        // The backup stays on disk although the restore was skipped, so the earlier state can
        // still be put back later.
        QVERIFY(rig.backup() == ORIGINAL_STATE);
        QCOMPARE(rig.shown(), QStringList());
    }

    void stop_goes_on_when_the_restore_fails() {
        LabRig rig;
        rig.act(&start_lab);
        // Queued after the start, so that the start cannot use it up. The first matching script is
        // then the one that switches DHCP back on during the restore.
        rig.fx.host->fail_next(u"Set-NetIPInterface"_s, u"Hozzáférés megtagadva"_s);
        rig.act(&stop_lab);

        QCOMPARE(rig.fx.test_env.prompts->texts(u"critical"_s),
                 QStringList{u"Hozzáférés megtagadva"_s});
        QVERIFY(rig.log().contains(u"Visszaállítás hiba: Hozzáférés megtagadva"_s));
        QVERIFY(!rig.state().status.lab_running);
        QVERIFY(!rig.timer()->isActive());
        QVERIFY(rig.fx.ui().btn_start->isEnabled());
        QCOMPARE(rig.dhcp_card(), u"Leállítva"_s);
        // A failed restore must keep both the file and the remembered alias, since they are all
        // that is left of the earlier state. The alias is cleared only after the second attempt
        // below succeeds.
        QVERIFY(rig.backup() == ORIGINAL_STATE);
        QCOMPARE(rig.state().pre_lab_backup_alias, LAB);

        // The backup is still there, so restoring again succeeds.
        rig.act(&restore_adapter);
        QVERIFY(rig.live() == ORIGINAL_STATE);
        QCOMPARE(rig.state().pre_lab_backup_alias, QString());
    }

    void poll_behind_a_stop_box_leaves_the_stopped_cards() {
        LabRig rig;
        rig.act(&start_lab);
        rig.prompts->while_open = [&rig] {
            // Polls only if the timer is still active, as the real event loop would. If stop
            // opened the box before it stopped the timer, this poll would run in the middle of the
            // stop and could repaint the cards.
            if (rig.timer()->isActive()) {
                rig.fx.controller().poll_runtime();
            }
        };
        rig.fx.host->fail_next(u"Set-NetIPInterface"_s, u"Hozzáférés megtagadva"_s);
        rig.act(&stop_lab);

        // Shows that a box really opened and the hook had its chance. Without this the card checks
        // could pass with nothing tested.
        QCOMPARE(rig.fx.test_env.prompts->texts(u"critical"_s).size(), 1);
        QCOMPARE(rig.dhcp_card(), u"Leállítva"_s);
        QCOMPARE(rig.fx.ui().card_dhcp->state(), CardState::Neutral);
        QVERIFY(!rig.timer()->isActive());
    }

    void restore_without_backup_file_says_so() {
        LabRig rig;
        const Json before = rig.live();
        rig.act(&restore_adapter);
        QCOMPARE(rig.shown(), QStringList{u"Nincs mentett adapter állapot."_s});
        QCOMPARE(rig.fx.test_env.prompts->texts(u"info"_s).size(), 1);
        QVERIFY(rig.live() == before);
    }

    void stop_twice_restores_the_same_backup_again() {
        LabRig rig;
        rig.act(&start_lab);
        rig.act(&stop_lab);
        QVERIFY(rig.live() == ORIGINAL_STATE);
        // Someone sets the lab address by hand; the second stop puts the backup back again.
        NetworkManager(*rig.fx.host).set_static_ip(LAB, u"10.66.66.1"_s, 24);
        // No lab is running now, yet stop still restores from the backup file, which the first
        // stop left in place. The server line is logged once because the second stop finds no
        // backend, the restore line twice.
        rig.act(&stop_lab);

        QVERIFY(rig.live() == ORIGINAL_STATE);
        QCOMPARE(rig.log().count(u"DHCP backend leállítva"_s), 1);
        QCOMPARE(rig.log().count(u"Adapter visszaállítva: Ethernet 2"_s), 2);
        QCOMPARE(rig.dhcp_card(), u"Leállítva"_s);
        QVERIFY(!rig.state().status.lab_running);
        QCOMPARE(rig.shown(), QStringList());
    }

    void close_while_running_restores_without_dialog() {
        LabRig rig;
        rig.act(&start_lab);
        const qint64 pid = rig.dhcp()->process()->processId();
        const qsizetype log_lines = rig.log().size();

        // Nothing waits after close(), so the checks below hold only if closing finishes stopping
        // the server and restoring the adapter before it returns.
        rig.window->close();

        QVERIFY(!rig.dhcp());
        QVERIFY(!process_alive(pid));
        QVERIFY(rig.live() == ORIGINAL_STATE);
        QCOMPARE(rig.shown(), QStringList());
        // Closing restores quietly: neither a box nor a new log line is allowed.
        QCOMPARE(rig.log().size(), log_lines);
    }

    // A start that failed after the address was set leaves lab_running false but its marker
    // behind: closing restores whenever the restore option is on.
    void close_after_failed_start_restores_when_asked_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restore on") << true;
        QTest::newRow("restore off") << false;
    }

    void close_after_failed_start_restores_when_asked() {
        QFETCH(bool, restore);
        LabRig rig;
        rig.fx.ui().chk_restore->setChecked(restore);
        // A file that exists but cannot be run: the server start fails after the address is set.
        const QString broken = rig.scratch.filePath(u"dhcpsrv.exe"_s);
        write_bytes(broken, "MZ not a program");
        rig.window->context().tools.set(u"opendhcpserver"_s, broken);
        rig.act(&start_lab);

        QVERIFY(!rig.state().status.lab_running);
        // The backend object exists although its process never ran, so closing has to clear it as
        // well, in both rows.
        QVERIFY(rig.dhcp());
        QVERIFY(rig.fx.ui().btn_start->isEnabled());
        QVERIFY(!rig.timer()->isActive());
        const QStringList critical = rig.fx.test_env.prompts->texts(u"critical"_s);
        QCOMPARE(critical.size(), 1);
        QVERIFY(critical.front().startsWith(u"A dhcpsrv.exe nem indítható: "_s + broken));
        QVERIFY(rig.log().contains(u"Lab indítás hiba: "_s + critical.front()));
        QVERIFY(QFile::exists(rig.marker_path()));
        const qsizetype scripts = rig.fx.host->scripts().size();

        rig.window->close();

        QVERIFY(!rig.dhcp());
        if (restore) {
            QVERIFY(rig.live() == ORIGINAL_STATE);
            QVERIFY(!QFile::exists(rig.marker_path()));
        } else {
            // Counts the scripts sent to the host to show that closing did not touch the adapter.
            // It comes before rig.live(), which queries the host itself.
            QCOMPARE(rig.fx.host->scripts().size(), scripts);
            QCOMPARE(json_text(json_array(rig.live(), "ips").front(), "IPAddress"),
                     u"10.66.66.1"_s);
            QVERIFY(QFile::exists(rig.marker_path()));
        }
        // The one box is the error of the failed start. Closing adds none, whether or not it
        // restores.
        QCOMPARE(rig.shown().size(), 1);
    }

    void one_click_order_gives_the_users_dhcp_back() {
        LabRig rig;
        rig.act(&apply_host_ip);
        QVERIFY(rig.log().contains(u"Host IP beállítva: Ethernet 2 -> 10.66.66.1/24"_s));
        QVERIFY(!rig.state().status.lab_running);
        rig.act(&start_lab);
        QVERIFY(rig.state().status.lab_running);
        QVERIFY(rig.backup() == ORIGINAL_STATE);

        rig.act(&stop_lab);
        QVERIFY(rig.live() == ORIGINAL_STATE);
        QCOMPARE(rig.state().pre_lab_backup_alias, QString());
        QCOMPARE(rig.shown(), QStringList());
    }

    void second_start_leaves_exactly_one_server() {
        LabRig rig;
        rig.act(&start_lab);
        QTRY_COMPARE(rig.server_starts().size(), 1);
        const qint64 first = rig.server_starts().front();
        // A new host address: the adapter no longer looks like this form's lab, yet the backup
        // must still be the state from before the first start.
        rig.fx.ui().ed_host_ip->setText(u"10.66.66.2"_s);
        rig.act(&start_lab);
        QTRY_COMPARE(rig.server_starts().size(), 2);

        QVERIFY(!process_alive(first));
        // The backend must belong to the later start, so its id is compared with the last recorded
        // one.
        QCOMPARE(rig.dhcp()->process()->processId(), rig.server_starts().back());
        QVERIFY(rig.dhcp()->is_running());
        const QStringList log = rig.log();
        const qsizetype stopped = log.indexOf(u"DHCP backend leállítva"_s);
        // indexOf finds the first occurrence and lastIndexOf the last, so this places the stop
        // after the whole first start and before the launch of the second server: the old process
        // ends first.
        QVERIFY(stopped > log.indexOf(u"DHCP foglalások betöltve: 0 db"_s));
        QVERIFY(stopped < log.lastIndexOf(u"Open DHCP Server elindítva: "_s + fake_server_path()));
        QVERIFY(rig.backup() == ORIGINAL_STATE);

        rig.act(&stop_lab);
        QVERIFY(rig.live() == ORIGINAL_STATE);
    }

    // An adapter list read during a lab that no longer holds the lab's adapter (unplugged):
    // the state view says so.
    void a_vanished_lab_adapter_is_named_in_the_state_view() {
        LabRig rig;
        rig.select(LAB);
        rig.act(&start_lab);
        QVERIFY(rig.state().status.lab_running);
        // Checked before the adapter is removed, so the line found later is known to come from the
        // refresh.
        QVERIFY(!rig.fx.ui().txt_runtime->toPlainText().contains(u"nincs az adapterlistában"_s));
        rig.fx.host->remove_adapter(LAB);

        rig.act(&refresh_adapters);
        QVERIFY2(rig.fx.ui().txt_runtime->toPlainText().contains(
                     u"• Figyelem: a futó lab adaptere (Ethernet 2) nincs az adapterlistában"_s),
                 qPrintable(rig.fx.ui().txt_runtime->toPlainText()));
    }

    void start_on_another_adapter_stops_the_running_lab_first() {
        LabRig rig;
        SimulatedAdapter second = dhcp_lab_port();
        second.alias = u"Ethernet 3"_s;
        // A second adapter needs its own MAC and index besides the alias, since it starts as a
        // copy of the lab port.
        second.mac = u"00-E0-4C-68-01-03"_s;
        second.index = 14;
        rig.fx.host->add_adapter(second);
        rig.act(&refresh_adapters);
        rig.select(LAB);
        rig.act(&start_lab);
        const qint64 first = rig.dhcp()->process()->processId();

        rig.select(u"Ethernet 3"_s);
        rig.act(&start_lab);

        // There is one backup file for all adapters. The first adapter has to be restored before
        // the start on the second one replaces that file, otherwise its earlier state would be
        // lost.
        QVERIFY2(rig.live(LAB) == ORIGINAL_STATE, qPrintable(rig.log().join(u'\n')));
        QVERIFY(!process_alive(first));
        QVERIFY(rig.dhcp()->is_running());
        QCOMPARE(json_text(rig.backup(), "alias"), u"Ethernet 3"_s);
        QCOMPARE(json_text(json_array(rig.live(u"Ethernet 3"_s), "ips").front(), "IPAddress"),
                 u"10.66.66.1"_s);
        QCOMPARE(rig.fx.ui().card_lab->value->text(), u"Ethernet 3"_s);
        QVERIFY(rig.state().status.lab_running);
        QVERIFY(rig.log().contains(u"Adapter visszaállítva: Ethernet 2"_s));
    }

    // ---- A lab left behind, the marker, a second adapter ----

    void apply_on_another_adapter_stops_the_running_lab_first() {
        LabRig rig;
        SimulatedAdapter office = dhcp_lab_port();
        office.alias = u"Ethernet 3"_s;
        office.mac = u"00-E0-4C-68-01-03"_s;
        office.index = 14;
        // A static address makes this adapter's state differ from ORIGINAL_STATE, so the checks
        // can tell whose backup is in the file.
        office.dhcp = u"Disabled"_s;
        office.addresses = {{u"172.20.5.9"_s, 16}};
        rig.fx.host->add_adapter(office);
        rig.act(&refresh_adapters);
        rig.select(LAB);
        rig.act(&start_lab);
        QVERIFY(rig.state().status.lab_running);
        const Json office_before = rig.live(u"Ethernet 3"_s);

        rig.select(u"Ethernet 3"_s);
        rig.act(&apply_host_ip);
        QVERIFY2(rig.live(LAB) == ORIGINAL_STATE, qPrintable(rig.log().join(u'\n')));
        // Applying the host address alone is not a running lab, yet it does write a backup and a
        // marker, because the adapter has been changed.
        QVERIFY(!rig.state().status.lab_running);
        QVERIFY(!rig.dhcp());
        QVERIFY(rig.backup() == office_before);
        QCOMPARE(json_text(rig.marker(), "alias"), u"Ethernet 3"_s);

        // Stop works here without a running lab: it restores whatever the backup names, now
        // Ethernet 3, and leaves the already restored lab port alone.
        rig.act(&stop_lab);
        QVERIFY(rig.live(LAB) == ORIGINAL_STATE);
        QVERIFY(rig.live(u"Ethernet 3"_s) == office_before);
        QVERIFY(!QFile::exists(rig.marker_path()));
        QCOMPARE(rig.shown(), QStringList());
    }

    void marker_lives_while_the_lab_change_is_not_undone_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("stop with restore") << true;
        QTest::newRow("stop without restore") << false;
    }

    void marker_lives_while_the_lab_change_is_not_undone() {
        QFETCH(bool, restore);
        LabRig rig;
        // Fixes the clock at the time written in LEFT_MARKER, so that the marker of a real start
        // can be compared with the constant as a whole, started_at included.
        rig.fx.test_env.clock->now_fn = [] {
            return QDateTime(QDate(2026, 3, 14), QTime(9, 0, 0));
        };
        rig.act(&start_lab);
        QVERIFY(rig.marker() == LEFT_MARKER);

        rig.fx.ui().chk_restore->setChecked(restore);
        rig.act(&stop_lab);
        // The marker goes in both rows. After a stop with the restore switched off the address
        // stays, but the lab was ended on purpose and is not offered for restoring at the next
        // start.
        QVERIFY(!QFile::exists(rig.marker_path()));
        QCOMPARE(rig.live() == ORIGINAL_STATE, restore);
    }

    void start_up_offer_restores_the_left_lab() {
        // No answer is given, so the default-yes question is accepted and the restore runs while
        // the window starts.
        LabRig rig(lab_state_port(), ORIGINAL_STATE, LEFT_MARKER);

        QCOMPARE(rig.fx.test_env.prompts->texts(u"warning_question_default_yes"_s),
                 QStringList{LEFT_QUESTION});
        QVERIFY(rig.live() == ORIGINAL_STATE);
        QVERIFY(!QFile::exists(rig.marker_path()));
        const QStringList log = rig.log();
        const qsizetype summary = log.indexOf(LEFT_SUMMARY);
        // The summary of the left lab has to be logged before the restore, which then removes the
        // marker it is made from.
        QVERIFY2(summary >= 0 && summary < log.indexOf(u"Adapter visszaállítva: Ethernet 2"_s),
                 qPrintable(log.join(u'\n')));
        // Once restored, the lab is no longer listed as unclosed in the state view, in contrast to
        // the declined case below.
        QVERIFY(!rig.fx.ui().txt_runtime->toPlainText().contains(u"Le nem zárt lab"_s));
    }

    void declined_offer_keeps_marker_and_backup_and_shows_them() {
        LabRig rig(lab_state_port(), ORIGINAL_STATE, LEFT_MARKER, {false});

        QCOMPARE(rig.shown(), QStringList{LEFT_QUESTION});
        QVERIFY(rig.marker() == LEFT_MARKER);
        QVERIFY(rig.backup() == ORIGINAL_STATE);
        // Declining leaves the adapter as the earlier run left it, and the kept marker and backup
        // allow a later restore.
        QCOMPARE(json_text(rig.live(), "dhcp"), u"Disabled"_s);
        QVERIFY(rig.log().contains(LEFT_SUMMARY));
        QVERIFY(rig.fx.ui().txt_runtime->toPlainText().contains(u"• "_s + LEFT_SUMMARY));
    }

    void crash_left_lab_with_another_preset_keeps_the_backup() {
        LabRig rig(lab_state_port(), ORIGINAL_STATE, LEFT_MARKER, {false});
        rig.fx.controller().select_preset(u"ESP32 (Serial/Net)"_s);

        rig.act(&start_lab);
        QVERIFY(rig.state().status.lab_running);
        QVERIFY(rig.backup() == ORIGINAL_STATE);
        // The marker now describes the new lab, while the backup still holds the state from before
        // the first one. Stop therefore returns to the original and not to 10.66.66.1.
        QCOMPARE(json_text(rig.marker(), "host"), u"10.77.77.1"_s);

        rig.act(&stop_lab);
        QVERIFY(rig.live() == ORIGINAL_STATE);
        QVERIFY(!QFile::exists(rig.marker_path()));
    }

    void crash_left_lab_refuses_a_change_on_another_adapter() {
        LabRig rig(lab_state_port(), ORIGINAL_STATE, LEFT_MARKER, {false});
        // The single backup file still belongs to Ethernet 2. Applying an address to another
        // adapter would have to overwrite it, so the change must be refused before anything is
        // written.
        rig.select(u"Wi-Fi"_s);
        // Another network, so that the preflight does not stop at the overlap with the lab port.
        rig.fx.controller().select_preset(u"ESP32 (Serial/Net)"_s);
        const Json uplink_before = rig.live(u"Wi-Fi"_s);
        rig.prompts->answers.push_back(true); // the preflight's warnings about the uplink

        rig.act(&apply_host_ip);
        const QString refused =
            u"Az előző lab adaptere (Ethernet 2) még nincs visszaállítva, a lab "
            u"előtti mentése nem írható felül. Előbb állítsd vissza az "
            u"adaptert."_s;
        QCOMPARE(rig.fx.test_env.prompts->texts(u"critical"_s), QStringList{refused});
        // The one question is the preflight's. The start-up offer is recorded under a different
        // kind and is not counted here.
        QCOMPARE(rig.fx.test_env.prompts->texts(u"question"_s).size(), 1);
        QVERIFY(rig.log().contains(u"Host IP hiba: "_s + refused));
        QVERIFY(rig.live(u"Wi-Fi"_s) == uplink_before);
        QVERIFY(rig.backup() == ORIGINAL_STATE);
        QVERIFY(rig.marker() == LEFT_MARKER);
    }

    void lifecycle_lines_take_the_alias_literally() {
        SimulatedAdapter usb = dhcp_lab_port();
        usb.alias = u"Ethernet %1 (USB)"_s;
        LabRig rig(usb);
        rig.act(&apply_host_ip);
        rig.act(&start_lab);
        const QStringList log = rig.log();
        QVERIFY2(log.contains(u"Host IP beállítva: Ethernet %1 (USB) -> 10.66.66.1/24"_s),
                 qPrintable(log.join(u'\n')));
        QVERIFY(log.contains(u"Lab adapter előkészítve: Ethernet %1 (USB) (10.66.66.1/24)"_s));
    }

    void backup_of_an_abandoned_lab_is_kept_data() {
        QTest::addColumn<SimulatedAdapter>("adapter");
        QTest::addColumn<QString>("backup_alias");
        QTest::addColumn<bool>("kept");
        QTest::newRow("crash left the lab address on this adapter")
            << lab_state_port() << LAB << true;
        QTest::newRow("backup of another adapter") << lab_state_port() << u"Wi-Fi"_s << false;
        SimulatedAdapter other_address = lab_state_port();
        other_address.addresses = {{u"10.66.66.7"_s, 24}};
        QTest::newRow("adapter not in the lab state") << other_address << LAB << false;
    }

    // No marker exists in these rows, so the decision rests on the backup and the live state
    // alone. The old backup is kept if it names the selected adapter and that adapter still has
    // the form's lab address. Otherwise the start saves the present state over it.
    void backup_of_an_abandoned_lab_is_kept() {
        QFETCH(SimulatedAdapter, adapter);
        QFETCH(QString, backup_alias);
        QFETCH(bool, kept);
        Json old_backup = ORIGINAL_STATE;
        old_backup["alias"] = ss(backup_alias);
        LabRig rig(adapter, old_backup);
        const Json live_before = rig.live();

        rig.act(&start_lab);

        QVERIFY(rig.state().status.lab_running);
        QVERIFY(rig.backup() == (kept ? old_backup : live_before));
        rig.act(&stop_lab);
        // In the other rows the backup was replaced by the state before this start, so
        // ORIGINAL_STATE is not what stop returns to.
        if (kept) {
            QVERIFY(rig.live() == ORIGINAL_STATE);
        }
    }

    void refused_static_address_puts_the_backup_back_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("restore_fails");
        QTest::addColumn<QString>("outcome");
        const QString restored = u"Az adapter korábbi állapota visszaállítva."_s;
        // The number in the text tells the two queued failures apart: (1) is the refused lab
        // address, (2) the refused restore.
        const QString not_restored =
            u"Az adapter visszaállítása nem sikerült: A cím nem adható hozzá (2)."_s;
        QTest::newRow("start, restored")
            << &start_lab << u"Lab indítás hiba"_s << false << restored;
        QTest::newRow("apply, restored")
            << &apply_host_ip << u"Host IP hiba"_s << false << restored;
        QTest::newRow("start, restore refused")
            << &start_lab << u"Lab indítás hiba"_s << true << not_restored;
        QTest::newRow("apply, restore refused")
            << &apply_host_ip << u"Host IP hiba"_s << true << not_restored;
    }

    void refused_static_address_puts_the_backup_back() {
        QFETCH(Action, action);
        QFETCH(QString, prefix);
        QFETCH(bool, restore_fails);
        QFETCH(QString, outcome);
        // A static office address, so that restoring it needs New-NetIPAddress as well.
        SimulatedAdapter office = dhcp_lab_port();
        office.dhcp = u"Disabled"_s;
        office.addresses = {{u"172.20.5.9"_s, 16}};
        LabRig rig(office);
        const Json before = rig.live();
        rig.fx.host->fail_next(u"New-NetIPAddress"_s, u"A cím nem adható hozzá (1)."_s);
        if (restore_fails) {
            rig.fx.host->fail_next(u"New-NetIPAddress"_s, u"A cím nem adható hozzá (2)."_s);
        }

        rig.act(action);

        // The box holds the error and the outcome in one text with a line break, while the log has
        // them as two lines in a row.
        QCOMPARE(rig.fx.test_env.prompts->texts(u"critical"_s),
                 QStringList{u"A cím nem adható hozzá (1).\n"_s + outcome});
        const QStringList log = rig.log();
        const qsizetype error_line = log.indexOf(prefix + u": A cím nem adható hozzá (1)."_s);
        // value() returns an empty string past the end of the list, so an absent outcome line
        // fails the comparison instead of reading out of range.
        QVERIFY2(error_line >= 0 && log.value(error_line + 1) == outcome,
                 qPrintable(log.join(u'\n')));
        QVERIFY(rig.backup() == before);
        QVERIFY(!rig.state().status.lab_running);
        QVERIFY(rig.server_starts().isEmpty());
        if (restore_fails) {
            // The old address had been removed before the new one was refused. With the restore
            // refused too, the adapter ends up without an address, and the kept backup is the way
            // back.
            QVERIFY(json_array(rig.live(), "ips").empty());
        } else {
            QVERIFY(rig.live() == before);
        }
    }

    void reservations_outside_the_lab_network_are_left_out() {
        LabRig rig;
        rig.window->context().documents.dhcp_reservations = Json::parse(R"([
            {"hostname": "pi", "mac": "aa:bb:cc:dd:ee:ff", "ip": "10.66.66.110"},
            {"hostname": "cam", "mac": "AA-BB-CC-DD-EE-01", "ip": "10.77.77.110"},
            {"hostname": "host", "mac": "AA-BB-CC-DD-EE-02", "ip": "10.66.66.1"},
            {"hostname": "bcast", "mac": "AA-BB-CC-DD-EE-03", "ip": "10.66.66.255"}])");
        rig.act(&start_lab);

        const QStringList log = rig.log();
        // Unusable addresses inside the network are logged one by one, while those outside it are
        // only counted in the filter line below. That leaves 1 of the 4 to be loaded.
        for (const QString& skipped :
             {u"AA-BB-CC-DD-EE-02 -> 10.66.66.1"_s, u"AA-BB-CC-DD-EE-03 -> 10.66.66.255"_s}) {
            QVERIFY2(
                log.contains(u"DHCP foglalás kihagyva (host/hálózati/broadcast cím): "_s + skipped),
                qPrintable(log.join(u'\n')));
        }
        const qsizetype filtered = log.indexOf(
            u"DHCP foglalás szűrés: 1 db kívül esett az aktuális lab hálózaton (10.66.66.0/24)"_s);
        QVERIFY2(filtered >= 0 && filtered < log.indexOf(u"DHCP foglalások betöltve: 1 db"_s),
                 qPrintable(log.join(u'\n')));
        const QString ini = QString::fromUtf8(read_bytes(rig.dhcp()->config_path()));
        // The record was given as aa:bb:cc:dd:ee:ff, so the start itself writes the upper-case
        // form with dashes that the server's file uses.
        QVERIFY(ini.contains(u"[AA-BB-CC-DD-EE-FF]"_s));
        QVERIFY(!ini.contains(u"10.77.77.110"_s));
        QVERIFY(!ini.contains(u"[AA-BB-CC-DD-EE-02]"_s) && !ini.contains(u"[AA-BB-CC-DD-EE-03]"_s));
    }

    void reservations_are_normalised_when_loaded() {
        // Uses the bare fixture, because the file must exist before the window is built and
        // neither an adapter nor a server is needed.
        LabWindowFixture fx;
        // The first two records have the same MAC once case and separators are unified, and the
        // earlier one wins. The third fails because 300 exceeds the 255 limit of an address part,
        // and the last is not an object. The name " pi " is trimmed.
        write_bytes(fx.test_env.paths->dhcp_reservations_path, R"([
            {"hostname": " pi ", "mac": "aa:bb:cc:dd:ee:ff", "ip": "10.66.66.110"},
            {"hostname": "dup", "mac": "AA-BB-CC-DD-EE-FF", "ip": "10.66.66.111"},
            {"hostname": "bad", "mac": "AA-BB-CC-DD-EE-02", "ip": "10.66.66.300"},
            "not a record"])");
        MainWindow& window = fx.build();
        QVERIFY(window.context().documents.dhcp_reservations ==
                Json::parse(
                    R"([{"hostname": "pi", "mac": "AA-BB-CC-DD-EE-FF", "ip": "10.66.66.110"}])"));
    }
};

// Provides a main function with a QApplication, which the widgets need. The class is declared in a
// .cpp file, so its generated meta-object code has to be included right after.
QTEST_MAIN(TestMainWindowLabLifecycle)
#include "test_main_window_lab_lifecycle.moc"
