#include "fakes/nothing_happens.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "services/child_process.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::end_process;
using korvane::testing::helper_program;
using korvane::testing::process_is_running;
using korvane::testing::program_file;
using korvane::testing::read_bytes;

class TestChildProcess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tree holds its child from the child's first instruction: a program the child starts
    // the moment it runs, however late the tree adopts the child, ends with the tree.
    void a_program_started_at_once_ends_with_the_tree() {
        QTemporaryDir folder;
        const QString tool = folder.filePath(program_file(u"tool"_s));
        QVERIFY(QFile::copy(helper_program(u"spawning_tool"_s), tool));
        const QString pid_file = folder.filePath(u"pids"_s);
        QProcess child;
        child.setProgram(tool);
        hide_child_window(child);
        ProcessTree tree;
        tree.prepare(child);
        child.start();
        QVERIFY(child.waitForStarted());
#ifdef Q_OS_WIN
        // Started suspended: nothing runs before the child is in the job. Wine starts the helper
        // and its copy well within this span when the child runs at once.
        EXPECT_NOTHING_FOR(std::chrono::seconds(3), QFileInfo::exists(pid_file),
                           "the child ran before it was in the job");
#else
        // In its own process group before its program runs: it may start its copy first.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pid_file), 30000);
#endif
        tree.adopt(child);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pid_file), 30000);
        const QList<QByteArray> pids = read_bytes(pid_file).split(' ');
        QCOMPARE(pids.size(), 2);
        const qint64 started = pids[1].toLongLong();
        QVERIFY(started > 0);

        tree.kill();
        QVERIFY(child.waitForFinished(30000));
        const bool ended = QTest::qWaitFor([&] { return !process_is_running(started); }, 5000);
        if (!ended) {
            end_process(started);
        }
        QVERIFY2(ended, "the program the child started outlived the tree");
    }

    // Hiding the window and the tree's suspended start are both kept, whichever is set first.
    void window_flags_and_tree_combine_data() {
        QTest::addColumn<bool>("hide_first");
        QTest::newRow("hidden, then the tree") << true;
        QTest::newRow("the tree, then hidden") << false;
    }
    void window_flags_and_tree_combine() {
#ifdef Q_OS_WIN
        QFETCH(bool, hide_first);
        QProcess child;
        ProcessTree tree;
        if (hide_first) {
            hide_child_window(child);
            tree.prepare(child);
        } else {
            tree.prepare(child);
            hide_child_window(child);
        }
        STARTUPINFOW startup{};
        PROCESS_INFORMATION information{};
        QProcess::CreateProcessArguments arguments{};
        arguments.startupInfo = &startup;
        arguments.processInformation = &information;
        child.createProcessArgumentsModifier()(&arguments);
        QVERIFY(arguments.flags & CREATE_NO_WINDOW);
        QVERIFY(arguments.flags & CREATE_SUSPENDED);
        QVERIFY(startup.dwFlags & STARTF_USESHOWWINDOW);
        QCOMPARE(startup.wShowWindow, WORD(SW_HIDE));
#else
        QSKIP("Windows only: elsewhere no window flags are set and the tree needs no suspended "
              "start");
#endif
    }
};

QTEST_GUILESS_MAIN(TestChildProcess)
#include "test_child_process.moc"
