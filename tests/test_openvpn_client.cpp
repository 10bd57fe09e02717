#include "base/error.h"
#include "fakes/test_environment.h"
#include "model/openvpn_client.h"
#include "services/openvpn_processes.h"

#include <QDir>
#include <QTest>

using namespace korvane;
using korvane::testing::FakeRunner;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

using PidList = QList<qint64>;

QString tasklist_lines(int count, int first_pid = 100) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines << QStringLiteral("\"openvpn.exe\",\"%1\",\"Services\",\"0\",\"12,345 K\"")
                     .arg(first_pid + i);
    }
    return lines.join(u'\n');
}

PidList pid_range(int count, int first_pid = 100) {
    PidList pids;
    for (int i = 0; i < count; ++i) {
        pids << first_pid + i;
    }
    return pids;
}

RunResult output(const QString& out) {
    return RunResult{0, out, QString()};
}

bool is_program(const RunRequest& request, const char* name) {
    return request.args.value(0).endsWith(QString::fromLatin1(name), Qt::CaseInsensitive);
}

} // namespace

class TestOpenVpnClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tasklist_pids_data() {
        QTest::addColumn<QString>("out");
        QTest::addColumn<PidList>("expected");
        QTest::newRow("empty") << QString() << PidList{};
        QTest::newRow("blank") << QStringLiteral("  \n ") << PidList{};
        QTest::newRow("info notice")
            << QStringLiteral("INFO: No tasks are running which match the specified criteria.")
            << PidList{};
        QTest::newRow("info lower case, wrapped")
            << QStringLiteral("info: No tasks are running which match\nthe specified criteria.")
            << PidList{};
        QTest::newRow("five") << tasklist_lines(5) << pid_range(5);
        QTest::newRow("eleven") << tasklist_lines(11) << pid_range(11);
        QTest::newRow("unquoted, blanks, upper case")
            << QStringLiteral("  OpenVPN.EXE , 77 ,Services,0,1 K") << PidList{77};
        QTest::newRow("non-numeric id skipped")
            << QStringLiteral("\"openvpn.exe\",\"n/a\",\"S\"\n\"openvpn.exe\",\"42\",\"S\"")
            << PidList{42};
        QTest::newRow("other images ignored")
            << QStringLiteral("\"openvpn-gui.exe\",\"5\"\n\"openvpn.exe\",\"6\"") << PidList{6};
        QTest::newRow("one part only") << QStringLiteral("\"openvpn.exe\"") << PidList{};
        QTest::newRow("localized memory field")
            << QStringLiteral("\"openvpn.exe\",\"4242\",\"Services\",\"0\",\"72\u00A0008 Ko\"")
            << PidList{4242};
        QTest::newRow("CR LF line ends")
            << QStringLiteral("\"openvpn.exe\",\"1\"\r\n\"openvpn.exe\",\"2\"\r\n")
            << PidList{1, 2};
    }

    void tasklist_pids() {
        QFETCH(QString, out);
        QFETCH(PidList, expected);
        QCOMPARE(parse_tasklist_pids(out), expected);
    }

    void status_line_data() {
        QTest::addColumn<PidList>("pids");
        QTest::addColumn<int>("configs");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected");
        const QStringList one{QStringLiteral("C:\\k")};
        QTest::newRow("nothing runs")
            << PidList{} << 0 << QStringList{}
            << QStringLiteral("Állapot: OpenVPN fut: nem | Konfigok: 0 | Mappák: ");
        QTest::newRow("five ids")
            << pid_range(5) << 2 << one
            << QStringLiteral("Állapot: OpenVPN fut: igen | PID: 100, 101, 102, 103, 104 | "
                              "Konfigok: 2 | Mappák: C:\\k");
        QTest::newRow("eleven ids show eight and (+3)")
            << pid_range(11) << 1 << one
            << QStringLiteral("Állapot: OpenVPN fut: igen | PID: 100, 101, 102, 103, 104, 105, "
                              "106, 107 (+3) | Konfigok: 1 | Mappák: C:\\k");
        QTest::newRow("eight ids, no suffix")
            << pid_range(8) << 0 << one
            << QStringLiteral("Állapot: OpenVPN fut: igen | PID: 100, 101, 102, 103, 104, 105, "
                              "106, 107 | Konfigok: 0 | Mappák: C:\\k");
        QTest::newRow("three folders")
            << PidList{} << 3
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
            << QStringLiteral("Állapot: OpenVPN fut: nem | Konfigok: 3 | Mappák: a, b, c");
        QTest::newRow("four folders end with dots")
            << PidList{} << 3
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d")}
            << QStringLiteral("Állapot: OpenVPN fut: nem | Konfigok: 3 | Mappák: a, b, c ...");
        QTest::newRow("count capped at 400")
            << PidList{} << 401 << QStringList{}
            << QStringLiteral("Állapot: OpenVPN fut: nem | Konfigok: 400 | Mappák: ");
    }

    void status_line() {
        QFETCH(PidList, pids);
        QFETCH(int, configs);
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QCOMPARE(ovpn_client_status_line(pids, configs, folders), expected);
    }

    void candidate_folders_drop_case_duplicates() {
        const QStringList fixed{
            QStringLiteral("C:\\Program Files\\OpenVPN\\config"),
            QStringLiteral("C:\\Program Files\\OpenVPN\\config-auto"),
            QStringLiteral("C:\\Program Files\\OpenVPN\\config\\auto"),
            QStringLiteral("C:\\Program Files\\OpenVPN\\config\\client"),
            QStringLiteral("C:\\Program Files\\OpenVPN\\config\\server"),
        };
        const QStringList candidates = ovpn_config_dir_candidates(QStringLiteral("/app/keys"));
        QCOMPARE(candidates,
                 fixed + QStringList{QDir::toNativeSeparators(QStringLiteral("/app/keys"))});
        QCOMPARE(ovpn_config_dir_candidates(QStringLiteral("c:\\program files\\openvpn\\CONFIG")),
                 fixed);
        QCOMPARE(unique_paths_ignoring_case({QStringLiteral("A\\b"), QStringLiteral("x"),
                                             QStringLiteral("a\\B"), QStringLiteral("X")}),
                 (QStringList{QStringLiteral("A\\b"), QStringLiteral("x")}));
    }

    void config_files_sorted_by_name_then_path_and_capped() {
        const QStringList sorted = sorted_config_files({
            QStringLiteral("/z/B.ovpn"),
            QStringLiteral("/y/a.ovpn"),
            QStringLiteral("/A/b.ovpn"),
            QStringLiteral("C:\\x\\a.ovpn"),
        });
        QCOMPARE(sorted, (QStringList{QStringLiteral("/y/a.ovpn"), QStringLiteral("C:\\x\\a.ovpn"),
                                      QStringLiteral("/A/b.ovpn"), QStringLiteral("/z/B.ovpn")}));
        QStringList many;
        for (int i = 0; i < 450; ++i) {
            many << QStringLiteral("/c/%1.ovpn").arg(i, 3, 10, QLatin1Char('0'));
        }
        const QStringList capped = sorted_config_files(many);
        QCOMPARE(capped.size(), 400);
        QCOMPARE(capped.last(), QStringLiteral("/c/399.ovpn"));
    }

    void stop_status() {
        QCOMPARE(ovpn_stop_status(pid_range(3), {}),
                 QStringLiteral("OpenVPN visszavonás: leállítás kérve (3 folyamat)."));
        QCOMPARE(ovpn_stop_status(pid_range(3), PidList{555}),
                 QStringLiteral("OpenVPN visszavonás: leállítás kérve (3 folyamat)."));
        QCOMPARE(ovpn_stop_status(pid_range(3), PidList{101, 102}),
                 QStringLiteral("OpenVPN leállítás hiba: 2 folyamat még fut (PID: 101, 102)"));
    }

    void config_search_collects_recursively_from_existing_folders() {
        TestEnvironment te;
        const QString keys = te.path(QStringLiteral("lab_data/openvpn_keygen"));
        write_bytes(keys + QStringLiteral("/labvpn/client1.ovpn"), "x");
        write_bytes(keys + QStringLiteral("/labvpn/client1.ovpn.example"), "x");
        write_bytes(keys + QStringLiteral("/other/deep/x.OVPN"), "x");
        QCOMPARE(ovpn_client_config_dirs(keys), QStringList{QDir::toNativeSeparators(keys)});
        const QStringList found =
            sorted_config_files(find_ovpn_configs(ovpn_client_config_dirs(keys)));
        // Names match as on Windows, whatever their case; the templates do not match.
        QCOMPARE(found, (QStringList{
                            QDir::toNativeSeparators(keys + QStringLiteral("/labvpn/client1.ovpn")),
                            QDir::toNativeSeparators(keys + QStringLiteral("/other/deep/x.OVPN")),
                        }));
        const QString file_root = keys + QStringLiteral("/labvpn/client1.ovpn");
        QVERIFY(!ovpn_client_config_dirs(file_root).contains(QDir::toNativeSeparators(file_root)));
    }

    void config_search_caps_each_folder_after_400() {
        TestEnvironment te;
        const QString first = te.path(QStringLiteral("first"));
        const QString second = te.path(QStringLiteral("second"));
        for (int i = 0; i < 410; ++i) {
            write_bytes(QStringLiteral("%1/%2.ovpn").arg(first).arg(i), "x");
        }
        for (int i = 0; i < 3; ++i) {
            write_bytes(QStringLiteral("%1/s%2.ovpn").arg(second).arg(i), "x");
        }
        const QString file = te.path(QStringLiteral("a-file.ovpn"));
        write_bytes(file, "x");
        const QStringList found = find_ovpn_configs({first, file, second});
        // Stops at 401 in the first folder; the second is still searched and stops after one.
        QCOMPARE(found.size(), 402);
        QCOMPARE(found.filter(QStringLiteral("second")).size(), 1);
    }

    void running_pids_runs_tasklist_from_the_system_folder() {
        TestEnvironment te(true);
        te.runner->queued.push_back(output(tasklist_lines(5)));
        QCOMPARE(ovpn_running_pids(*te.runner), pid_range(5));
        QCOMPARE(te.runner->requests.size(), size_t(1));
        const RunRequest& request = te.runner->requests.front();
        QCOMPARE(
            request.args,
            (QStringList{te.platform->system_program(QStringLiteral("tasklist.exe")),
                         QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq openvpn.exe"),
                         QStringLiteral("/FO"), QStringLiteral("CSV"), QStringLiteral("/NH")}));
        QCOMPARE(request.timeout_s, 15);
    }

    void running_pids_ignore_exit_code_and_swallow_failures() {
        TestEnvironment te(true);
        te.runner->queued.push_back(RunResult{1, tasklist_lines(2), QStringLiteral("warn")});
        QCOMPARE(ovpn_running_pids(*te.runner), pid_range(2));
        te.runner->handler = [](const RunRequest&) -> RunResult {
            throw Error(QStringLiteral("Időtúllépés (15 mp): tasklist"));
        };
        QCOMPARE(ovpn_running_pids(*te.runner), PidList{});
    }

    void stop_with_nothing_running_runs_no_taskkill() {
        TestEnvironment te(true);
        te.runner->queued.push_back(output(
            QStringLiteral("INFO: No tasks are running which match the specified criteria.")));
        QCOMPARE(ovpn_client_stop_all(*te.runner), OVPN_NOTHING_TO_STOP_STATUS);
        QCOMPARE(te.runner->requests.size(), size_t(1));
        QVERIFY(is_program(te.runner->requests.front(), "tasklist.exe"));
    }

    void stop_kills_and_checks_the_processes_are_gone() {
        TestEnvironment te(true);
        te.runner->queued.push_back(output(tasklist_lines(3)));
        // taskkill fails for a process that had just ended: only the check afterwards counts.
        te.runner->queued.push_back(RunResult{128, QString(), QStringLiteral("not found")});
        te.runner->queued.push_back(output(QStringLiteral("INFO: none")));
        QCOMPARE(ovpn_client_stop_all(*te.runner),
                 QStringLiteral("OpenVPN visszavonás: leállítás kérve (3 folyamat)."));
        QCOMPARE(te.runner->requests.size(), size_t(3));
        const RunRequest& kill = te.runner->requests.at(1);
        QCOMPARE(kill.args,
                 (QStringList{te.platform->system_program(QStringLiteral("taskkill.exe")),
                              QStringLiteral("/F"), QStringLiteral("/IM"),
                              QStringLiteral("openvpn.exe"), QStringLiteral("/T")}));
        QCOMPARE(kill.timeout_s, 15);
        QVERIFY(is_program(te.runner->requests.at(2), "tasklist.exe"));
    }

    void stop_reports_survivors_and_runner_failures() {
        TestEnvironment te(true);
        te.runner->queued.push_back(output(tasklist_lines(2)));
        te.runner->queued.push_back(output(QString()));
        te.runner->queued.push_back(output(tasklist_lines(1, 101)));
        QCOMPARE(ovpn_client_stop_all(*te.runner),
                 QStringLiteral("OpenVPN leállítás hiba: 1 folyamat még fut (PID: 101)"));

        TestEnvironment broken(true);
        broken.runner->handler = [](const RunRequest& request) -> RunResult {
            if (is_program(request, "taskkill.exe")) {
                throw Error(QStringLiteral("Nem indítható: taskkill.exe"));
            }
            return output(tasklist_lines(1));
        };
        QCOMPARE(ovpn_client_stop_all(*broken.runner),
                 QStringLiteral("OpenVPN leállítás hiba: Nem indítható: taskkill.exe"));
    }
};

QTEST_GUILESS_MAIN(TestOpenVpnClient)
#include "test_openvpn_client.moc"
