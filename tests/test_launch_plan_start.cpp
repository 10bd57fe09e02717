/*
 * Checks how a launch plan becomes a started program or an opened address. Each test builds a
 * Fixture for Windows or another system, takes a plan from a quick action, from a workflow action
 * or written by hand, and hands it to start_launch_plan with the fixture's seams. It then reads
 * what the environment's launcher and desktop recorded. Failures are expected as a thrown Error,
 * and its message is compared word for word.
 */
#include "base/error.h"
#include "fakes/test_environment.h"
#include "model/quick_actions.h"
#include "model/workflow_profiles.h"
#include "services/console_command.h"
#include "services/launch_plan_start.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

// A desktop without a handler for the address.
class RefusingOpener final : public ShellOpener {
public:
    // Filled before the refusal is returned, so a test can tell a refused address from one that
    // was never tried.
    std::vector<QUrl> urls;
    bool open_url(const QUrl& url) override {
        urls.push_back(url);
        return false;
    }
    bool open_path(const QString&) override { return false; }
};

struct Fixture {
    explicit Fixture(bool windows)
        : te(windows)
        , tools(
              te.root.path(), JsonStore(te.paths->tool_paths_path),
              ToolManagerSeams{te.platform, te.runner, te.launcher, te.desktop, [](const QString&) {
                                   return QString();
                               }}) {
        // A fixed folder lets the tests write the expected paths of mstsc.exe, cmd.exe and
        // ping.exe literally, whatever machine they run on.
        te.platform->system_dir = u"C:\\Windows\\System32"_s;
        // Puts putty in the catalog but not on the disk; until a test calls create_tool its path
        // stays unresolved, which the failure test relies on.
        tools.set_catalog(
            tool_defs_from_json(Json::array({{{"id", "putty"}, {"exe_name", "putty.exe"}}})));
    }

    // Must stay declared before tools: members are built in declaration order, and the tool
    // manager's constructor takes its paths and seams from te.
    TestEnvironment te;
    ToolManager tools;
    RefusingOpener refusing;

    // Without an argument addresses go to the environment's recording desktop; pass &refusing to
    // see a refusal.
    LaunchSeams seams(ShellOpener* opener = nullptr) {
        return {tools, *te.platform, *te.launcher, opener ? *opener : *te.desktop};
    }
    QString create_tool(const QString& relative) {
        const QString path = QDir::cleanPath(te.path(relative));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // The length is given explicitly because the last of the four bytes is zero, and a write
        // that measures the text would stop before it.
        if (!file.open(QIODevice::WriteOnly) || file.write("MZ\x90\x00", 4) != 4) {
            qFatal("cannot create %s", qPrintable(path));
        }
        return path;
    }
    // Uses qFatal since QCOMPARE returns from the calling function without a value, which a
    // function returning a reference cannot do.
    const LaunchRequest& only_launch() const {
        if (te.launcher->launches.size() != 1) {
            qFatal("expected one launch, got %zu", te.launcher->launches.size());
        }
        return te.launcher->launches.front();
    }
};

} // namespace

class TestLaunchPlanStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tool_route_goes_through_the_tool_manager() {
        Fixture f(false);
        const QString putty = f.create_tool(u"tools/putty/putty.exe"_s);
        start_launch_plan(std::get<LaunchPlan>(quick_ssh_plan(u"10.66.66.101"_s)), f.seams());
        QCOMPARE(f.only_launch().program, putty);
        QCOMPARE(f.only_launch().args, (QStringList{u"-ssh"_s, u"10.66.66.101"_s}));
        QVERIFY(f.only_launch().console == ConsoleMode::NewConsole);
    }

    void unresolved_tool_fails_and_starts_nothing() {
        Fixture f(false);
        try {
            start_launch_plan(std::get<LaunchPlan>(quick_ssh_plan(u"10.66.66.101"_s)), f.seams());
            QFAIL("an unresolved tool must fail");
        } catch (const Error& error) {
            QCOMPARE(error.message(), u"Nincs beállított útvonal: putty"_s);
        }
        // Looked at after the catch, so the error alone is not enough: nothing may have been
        // started before it was thrown.
        QVERIFY(f.te.launcher->launches.empty());
    }

    void system_program_starts_from_the_system_folder() {
        Fixture f(true);
        start_launch_plan(std::get<LaunchPlan>(quick_rdp_plan(u"10.66.66.101"_s, true)), f.seams());
        QCOMPARE(f.only_launch().program, u"C:\\Windows\\System32\\mstsc.exe"_s);
        QCOMPARE(f.only_launch().args, QStringList{u"/v:10.66.66.101"_s});
        QVERIFY(f.only_launch().native_arguments.isEmpty());
    }

    void plain_ping_elsewhere_runs_by_name() {
        Fixture f(false);
        start_launch_plan(std::get<LaunchPlan>(quick_ping_plan(u"10.66.66.101"_s, false)),
                          f.seams());
        QCOMPARE(f.only_launch().program, u"ping"_s);
        // Outside Windows ping runs until it is interrupted, so the count of 4 is what makes it
        // end.
        QCOMPARE(f.only_launch().args, (QStringList{u"-c"_s, u"4"_s, u"10.66.66.101"_s}));
    }

    void console_route_writes_the_line_for_cmd() {
        Fixture f(true);
        const LaunchPlan plan = quick_nmap_sweep_plan(u"C:/Program Files (x86)/Nmap/nmap.exe"_s,
                                                      u"10.66.66.1"_s, 24, true);
        start_launch_plan(plan, f.seams());
        const LaunchRequest& request = f.only_launch();
        QCOMPARE(request.program, u"C:\\Windows\\System32\\cmd.exe"_s);
        // Computed rather than written out, because toNativeSeparators changes the slashes on
        // Windows and leaves them alone elsewhere.
        const QString nmap = QDir::toNativeSeparators(u"C:/Program Files (x86)/Nmap/nmap.exe"_s);
        const QStringList command{nmap, u"-sn"_s, u"10.66.66.0/24"_s};
        QCOMPARE(request.args, QStringList{u"/k"_s} + command);
        QCOMPARE(request.native_arguments, cmd_arguments(command, ConsoleEnd::KeepOpen));
        QVERIFY(request.native_arguments.startsWith(u"/k \""_s));
        QVERIFY(request.console == ConsoleMode::NewConsole);
    }

    void console_ping_names_the_system_ping() {
        Fixture f(true);
        start_launch_plan(std::get<LaunchPlan>(quick_ping_plan(u"10.66.66.101"_s, true)),
                          f.seams());
        // With more than two quotes after /k, cmd strips the first and the last one; the inner
        // pair around the program path survives.
        QCOMPARE(f.only_launch().native_arguments,
                 u"/k \"\"C:\\Windows\\System32\\ping.exe\" 10.66.66.101 -t\""_s);
    }

    void url_route_opens_the_address() {
        Fixture f(true);
        const WorkflowAction action{.kind = u"proxmox_web"_s, .label = u"Proxmox"_s};
        const LaunchStep step =
            workflow_action_plan(action, u"Workflow"_s, u"10.67.90.100"_s, true,
                                 [](const QString&) { return std::optional<QString>(); });
        // The lookup passed above finds nothing for any key, so the address comes from the host
        // and the action's kind alone.
        start_launch_plan(std::get<LaunchPlan>(step), f.seams());
        QCOMPARE(f.te.desktop->urls.size(), size_t(1));
        QCOMPARE(f.te.desktop->urls.front().toString(), u"https://10.67.90.100:8006/"_s);
        QVERIFY(f.te.launcher->launches.empty());
    }

    void refused_address_is_a_failure() {
        Fixture f(true);
        const LaunchPlan plan{.route = LaunchRoute::Url,
                              .url = QUrl(u"http://10.66.66.101/"_s),
                              .log_line = u"Workflow Web (HTTP): 10.66.66.101"_s};
        try {
            start_launch_plan(plan, f.seams(&f.refusing));
            QFAIL("a refused address must fail");
        } catch (const Error& error) {
            QCOMPARE(error.message(), u"Nem sikerült megnyitni: http://10.66.66.101/"_s);
        }
        QCOMPARE(f.refusing.urls.size(), size_t(1));
    }

    void start_failure_carries_the_system_text() {
        Fixture f(true);
        f.te.launcher->fail_with = u"A rendszer nem találja a megadott fájlt."_s;
        try {
            start_launch_plan(std::get<LaunchPlan>(quick_rdp_plan(u"10.66.66.101"_s, true)),
                              f.seams());
            QFAIL("a failed start must fail");
        } catch (const Error& error) {
            // The launcher's text must arrive unchanged, with no prefix of the program's own.
            QCOMPARE(error.message(), u"A rendszer nem találja a megadott fájlt."_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestLaunchPlanStart)
#include "test_launch_plan_start.moc"
