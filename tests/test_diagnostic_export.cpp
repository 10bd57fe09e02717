/*
 * Exercises the diagnostic export from its sources to its outputs: reading the end of a log,
 * writing the text or HTML report, packing the ZIP and running the system commands whose output
 * goes into it. Tests that touch files build their own TestEnvironment, so they share no state and
 * can run in any order. Expected bytes are assembled apart from the code under test, and the ZIP
 * and HTML are also read by outside programs, Python and Chromium, where the host has them. Tests
 * tied to one platform or to a missing program skip themselves.
 */
#include "fakes/diagnostic_samples.h"
#include "fakes/host_tools.h"
#include "fakes/test_environment.h"
#include "model/diagnostic_export_rules.h"
#include "model/diagnostic_report.h"
#include "services/diagnostic_export_files.h"
#include "services/log_tail.h"
#include "services/zip_archive.h"
#include "version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace korvane;
using namespace korvane::testing;
using namespace Qt::StringLiterals;

namespace {

// Width counts characters, not bytes: the ő takes two bytes in UTF-8, so a width of 253 gives 254
// bytes, and 256 with CR LF. A width of 0 leaves the text unpadded, and longer text is not cut.
QStringList numbered_lines(int count, int width = 0) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        lines << u"[2024-05-06 07:00:00] sor %1 ő"_s.arg(i).leftJustified(width, u'x');
    }
    return lines;
}

// The break follows the last line as well, so the tail reader must not report an empty line after
// it.
QByteArray joined(const QStringList& lines, const QByteArray& line_break) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8() + line_break;
    }
    return bytes;
}

// The members a diagnostic ZIP must hold, in order, with their bytes.
struct ZipSources {
    QStringList names;
    QList<QByteArray> bytes;

    // Adding through here keeps both lists the same length, which the index loops over names and
    // bytes depend on.
    void add(const QString& name, const QByteArray& data) {
        names << name;
        bytes << data;
    }
};

#ifndef Q_OS_WIN
// Host programs: not run by a Windows build.
QString python_listing(const QString& python, const QString& zip_path) {
    QProcess process;
    // With -c, the argument after the script becomes sys.argv[1], the archive path. testzip reads
    // the members and checks their CRCs before the listing is printed.
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import hashlib, sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1])\n"
                                          "assert z.testzip() is None\n"
                                          "for i in z.infolist():\n"
                                          "    print(i.filename, i.compress_type, "
                                          "hashlib.sha256(z.read(i)).hexdigest())\n"),
                           zip_path});
    // A failed start, a timeout or a failed assertion comes back as text instead of a listing, so
    // the caller's comparison fails and shows Python's error output.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return u"python3 failed: "_s + QString::fromUtf8(process.readAllStandardError());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of the first element opened by `open_tag` (a pattern) and closed by `</tag>`, from
// Chromium's serialised DOM: text nodes there escape only &, <, > and the no-break space.
QString element_text(const QString& dom, const QString& open_tag, const QString& tag) {
    // The lazy group stops at the first closing tag, and the dot option lets it run across line
    // breaks. Without a match the captured text is empty.
    const QRegularExpression element(u"<%1>(.*?)</%2>"_s.arg(open_tag, tag),
                                     QRegularExpression::DotMatchesEverythingOption);
    QString text = element.match(dom).captured(1);
    text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&nbsp;"_s, u"\u00a0"_s);
    // The ampersand is decoded last. Done first, the escaped text &amp;lt; would become &lt; and
    // then <, although the page shows &lt; literally.
    return text.replace(u"&amp;"_s, u"&"_s);
}
#endif

} // namespace

class TestDiagnosticExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void log_tail_lines_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("CR LF, LF and CR")
            << QByteArray("a\r\nb\nc\rd") << 10 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        QTest::newRow("final break adds no line")
            << QByteArray("a\nb\n") << 10 << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("empty last line kept")
            << QByteArray("a\n\n") << 10 << QStringList{u"a"_s, QString()};
        QTest::newRow("CR CR LF is two breaks")
            << QByteArray("a\r\r\nb") << 10 << QStringList{u"a"_s, QString(), u"b"_s};
        QTest::newRow("empty file") << QByteArray() << 10 << QStringList{};
        // The literal is split after \xff because a hex escape takes in all hex digits that
        // follow, and b is one. The second line ends in a lone \xc3, the start of a two-byte
        // character, which must vanish without taking the line break with it.
        QTest::newRow("undecodable bytes dropped") << QByteArray("a\xff"
                                                                 "b\n\xc3\xb5k\xc3\n")
                                                   << 10 << QStringList{u"ab"_s, u"õk"_s};
        QTest::newRow("last two") << QByteArray("1\n2\n3\n") << 2 << QStringList{u"2"_s, u"3"_s};
        // Zero and negative limits both switch the limit off, so the whole file is returned.
        QTest::newRow("limit 0 gives all")
            << QByteArray("1\n2\n3") << 0 << QStringList{u"1"_s, u"2"_s, u"3"_s};
        QTest::newRow("negative limit gives all")
            << QByteArray("1\r2") << -5 << QStringList{u"1"_s, u"2"_s};
    }

    void log_tail_lines() {
        QFETCH(QByteArray, content);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        TestEnvironment te;
        const QString path = te.path(u"app.log"_s);
        write_bytes(path, content);
        QCOMPARE(safe_tail_lines(path, limit), expected);
    }

    void log_tail_of_long_logs_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("line_break");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("around_first_block"); // the two bytes before and at it
        // 150 and 5000 lines as the report asks for them; then lines of 256, 257 and 300 bytes
        // (one 2-byte character each) that put the start of the last 64 KiB at a line start,
        // between CR and LF and inside a line, with more lines asked for than that block holds.
        QTest::newRow("150 lines") << 150 << 0 << QByteArray("\n") << 200 << QByteArray();
        QTest::newRow("5000 lines") << 5000 << 0 << QByteArray("\r\n") << 200 << QByteArray();
        // At 256 bytes a line, 64 KiB is exactly 256 lines, so the block begins with a line's
        // opening bracket. The limit of 300 forces the reader to go further back.
        QTest::newRow("block starts a line")
            << 1000 << 253 << QByteArray("\r\n") << 300 << QByteArray("\n[");
        // At 257 bytes a line, 255 lines fill 65535 bytes, so the block's first byte is the LF of
        // the line before. Taking that LF for a break of its own would add an empty line.
        QTest::newRow("block starts between CR and LF")
            << 1000 << 254 << QByteArray("\r\n") << 300 << QByteArray("\r\n");
        // At 300 bytes a line, 218 lines fill 65400 bytes and the remaining 136 fall inside the
        // padding of the line before, which has to be joined across the block edge.
        QTest::newRow("block starts inside a line")
            << 1000 << 297 << QByteArray("\r\n") << 300 << QByteArray("xx");
        QTest::newRow("all of a long log") << 3000 << 100 << QByteArray("\n") << 0 << QByteArray();
    }

    void log_tail_of_long_logs() {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(QByteArray, line_break);
        QFETCH(int, limit);
        QFETCH(QByteArray, around_first_block);
        TestEnvironment te;
        const QString path = te.path(u"app.log"_s);
        const QStringList lines = numbered_lines(count, width);
        const QByteArray bytes = joined(lines, line_break);
        write_bytes(path, bytes);
        if (!around_first_block.isEmpty()) {
            // Checks the sample itself: if the line text changes length, the row no longer hits
            // its intended boundary, and this fails instead of letting the row pass for the wrong
            // reason.
            QCOMPARE(bytes.mid(bytes.size() - 64 * 1024 - 1, 2), around_first_block);
        }
        const QStringList tail = safe_tail_lines(path, limit);
        // With 150 lines and a limit of 200 the start would be -50, so it is clamped to 0 and the
        // whole list is expected; 5000 lines start at index 4800.
        QCOMPARE(tail, limit > 0 ? lines.mid(std::max(0, count - limit)) : lines);
    }

    void log_tail_without_a_file() {
        TestEnvironment te;
        // A log that cannot be read gives an empty list and no exception, so an absent log does
        // not stop an export.
        QCOMPARE(safe_tail_lines(te.path(u"missing.log"_s), 200), QStringList{});
        QCOMPARE(safe_tail_lines(te.root.path(), 200), QStringList{}); // a folder
    }

    void report_files_are_written_in_text_mode() {
        TestEnvironment te;
        const Json payload = build_lab_diagnostic_payload(full_diagnostic_input());
        const QString text_path = te.path(u"r.txt"_s);
        write_diagnostic_report(text_path, false, payload);
        QString expected = diag_payload_to_text(payload);
#ifdef Q_OS_WIN
        // Text mode writes each LF as CR LF on Windows, and the file is compared as raw bytes, so
        // the expected text needs the same change.
        expected.replace(u"\n"_s, u"\r\n"_s);
#endif
        QCOMPARE(QString::fromUtf8(read_bytes(text_path)), expected);
        const QString html_path = te.path(u"r.html"_s);
        write_diagnostic_report(html_path, true, payload);
        QVERIFY(read_bytes(html_path).startsWith("<!doctype html>"));
        // The writer does not create missing parent folders; it reports the failure by throwing
        // Error.
        QVERIFY_THROWS_EXCEPTION(
            Error, write_diagnostic_report(te.path(u"no/such/dir/r.txt"_s), false, payload));
    }

    void zip_holds_flat_byte_copies() {
        TestEnvironment te;
        const AppPaths& paths = *te.paths;
        // The explicit byte length is needed because the data contains a NUL, at which a
        // constructor that measures the string would stop. The mixed breaks and the \xff would
        // show up any text conversion on the way into the archive.
        const QByteArray log_bytes("[2024-05-06 07:00:00] Lab indítva\r\nbináris: \x00\xff\n", 48);
        write_bytes(paths.log_path, log_bytes);
        write_bytes(paths.tool_paths_path, "{\n  \"putty\": \"C:\\\\T\\\\putty.exe\"\n}");
        write_bytes(paths.setup_wizard_path, "{}\r\n");
        write_bytes(paths.lab_profiles_path, QByteArray()); // empty, still a member
        write_bytes(paths.adapter_backup_path, "{}");       // never copied
        write_bytes(paths.audit_log_path, "[]");            // the entries come from memory

        DiagnosticZipContent content;
        content.profile_snapshot = Json{{"name", "Műhely"}, {"host_ip", "10.66.66.1"}};
        content.audit_entries = Json::array({Json{{"action", "DIAG_EXPORT"}, {"level", "INFO"}}});
        content.app_log_path = paths.log_path;
        // Several of the listed files are not written in this test. They are simply left out of
        // the archive, and the empty result below shows that an absent file is not reported as
        // skipped.
        content.config_files = diagnostic_config_files(paths);
        content.command_outputs = {{u"ipconfig_all.txt"_s, u"Windows IP-konfiguráció\n\nhiba"_s}};

        const QString zip_path = te.path(u"out/korvane_diagnostic.zip"_s);
        write_bytes(zip_path, "not a zip yet"); // replaced
        QVERIFY(write_diagnostic_zip(zip_path, content).empty());

        ZipSources expected;
        // The order of these calls is part of the check: snapshot, version, audit log, application
        // log, configuration files in their listed order, then command outputs.
        expected.add(u"snapshot.json"_s,
                     QByteArray::fromStdString(dump_document(content.profile_snapshot)));
        // The version is written out here and again in the HTML test, so both literals have to
        // follow a version change.
        expected.add(u"app_version.txt"_s, "v4.3.5");
        expected.add(u"audit_log.json"_s,
                     "[\n  {\n    \"action\": \"DIAG_EXPORT\",\n    \"level\": \"INFO\"\n  }\n]");
        expected.add(u"app.log"_s, log_bytes);
        expected.add(u"tool_paths.json"_s, read_bytes(paths.tool_paths_path));
        expected.add(u"setup_wizard_state.json"_s, "{}\r\n");
        expected.add(u"lab_profiles.json"_s, QByteArray());
        expected.add(u"ipconfig_all.txt"_s, u"Windows IP-konfiguráció\n\nhiba"_s.toUtf8());

        ZipArchive zip(zip_path, ZipArchive::Mode::Read);
        // Comparing the names first ends the test on a wrong or missing member, before the loop
        // asks for it by name.
        QCOMPARE(zip.names(), expected.names);
        for (qsizetype i = 0; i < expected.names.size(); ++i) {
            QCOMPARE(zip.read(expected.names[i]), expected.bytes[i]);
        }
        zip.close();

#ifdef Q_OS_WIN
        // The checks above have already run on Windows by this point; the skip leaves out just the
        // second reading by Python.
        QSKIP("python3 is the Linux host's program; not run under Windows");
#else
        const QString python = host_tool(u"python3"_s);
        if (python.isEmpty()) {
            QSKIP(qPrintable(host_tool_skip_reason(u"python3"_s)));
        }
        QString listing;
        for (qsizetype i = 0; i < expected.names.size(); ++i) {
            // Deflate (8) for every member, names without folders.
            listing += u"%1 8 %2\n"_s.arg(
                expected.names[i],
                QString::fromLatin1(
                    QCryptographicHash::hash(expected.bytes[i], QCryptographicHash::Sha256)
                        .toHex()));
        }
        // Each line reads like "snapshot.json 8" followed by the SHA-256 in hex. The empty
        // lab_profiles.json must use method 8 too, so a writer that merely stores empty members
        // fails here.
        QCOMPARE(python_listing(python, zip_path), listing);
#endif
    }

    void zip_without_log_or_commands() {
        TestEnvironment te;
        DiagnosticZipContent content;
        content.profile_snapshot = Json::object();
        content.audit_entries = Json::array();
        // The path is set but no file exists there, so app.log must be absent from the members and
        // from the skipped list.
        content.app_log_path = te.paths->log_path; // not written
        content.config_files = diagnostic_config_files(*te.paths);
        const QString zip_path = te.path(u"d.zip"_s);
        QVERIFY(write_diagnostic_zip(zip_path, content).empty());
        ZipArchive zip(zip_path, ZipArchive::Mode::Read);
        QCOMPARE(zip.names(),
                 (QStringList{u"snapshot.json"_s, u"app_version.txt"_s, u"audit_log.json"_s}));
        QCOMPARE(zip.read(u"audit_log.json"_s), QByteArray("[]"));
    }

    void zip_skips_an_unreadable_file() {
#ifdef Q_OS_WIN
        QSKIP("file modes do not make a file unreadable here");
#else
        TestEnvironment te;
        const QString locked = te.paths->tool_meta_path;
        write_bytes(locked, "{}");
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        // Tries to open the file instead of checking the user id, so the test skips wherever the
        // permission bits do not block reading.
        if (QFile file(locked); file.open(QIODevice::ReadOnly)) {
            QSKIP("running as root: every file stays readable");
        }
        DiagnosticZipContent content;
        content.config_files = diagnostic_config_files(*te.paths);
        const QString zip_path = te.path(u"d.zip"_s);
        const std::vector<SkippedMember> skipped = write_diagnostic_zip(zip_path, content);
        // A file that exists but cannot be read is reported by member name with a reason, while
        // the rest of the archive is still written. A file that does not exist is passed over
        // silently.
        QCOMPARE(skipped.size(), 1u);
        QCOMPARE(skipped[0].member, u"tool_meta.json"_s);
        QVERIFY(!skipped[0].error.isEmpty());
        QVERIFY(
            !ZipArchive(zip_path, ZipArchive::Mode::Read).names().contains(u"tool_meta.json"_s));
#endif
    }

    void zip_that_cannot_be_written() {
        TestEnvironment te;
        DiagnosticZipContent content;
        // A folder already occupying the target path and a missing parent folder are both failures
        // of the archive as a whole, so they throw instead of returning skipped members.
        const QString folder = te.path(u"taken"_s);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY_THROWS_EXCEPTION(Error, write_diagnostic_zip(folder, content));
        QVERIFY_THROWS_EXCEPTION(Error, write_diagnostic_zip(te.path(u"no/such/d.zip"_s), content));
    }

    void config_files_in_member_order() {
        TestEnvironment te;
        QStringList names;
        for (const QString& path : diagnostic_config_files(*te.paths)) {
            names << QFileInfo(path).fileName();
        }
        // This order is also the order of the members in the ZIP, so moving an entry changes the
        // archive's layout.
        QCOMPARE(names,
                 (QStringList{u"tool_catalog.json"_s, u"tool_paths.json"_s, u"tool_meta.json"_s,
                              u"tool_packs.json"_s, u"preset_targets.json"_s,
                              u"lab_sessions.json"_s, u"dhcp_reservations.json"_s,
                              u"setup_wizard_state.json"_s, u"lab_profiles.json"_s}));
        // The report's path list is wider than the ZIP's file list: it names the DHCP ini file and
        // the adapter backup, neither of which is among the configuration files above.
        const DiagnosticPaths listed = diagnostic_paths(*te.paths);
        QCOMPARE(listed.dhcp_runtime_ini, te.paths->dhcp_ini_path);
        QCOMPARE(listed.tool_catalog, te.paths->catalog_path);
        QCOMPARE(listed.adapter_backup, te.paths->adapter_backup_path);
        QCOMPARE(listed.log_path, te.paths->log_path);
    }

    void commands_run_only_on_windows() {
        TestEnvironment te(false);
        QVERIFY(run_diagnostic_commands(*te.runner).empty());
        // An empty result alone could also come from commands that failed; the empty request list
        // proves that none was started.
        QVERIFY(te.runner->requests.empty());
    }

    void commands_from_the_system_folder() {
        TestEnvironment te(true);
        // The expected arguments below begin with this folder, which shows that programs are
        // started by full path and not by a search for their bare names.
        te.platform->system_dir = u"C:\\Windows\\System32"_s;
        // Gives the three commands three different fates: ipconfig succeeds with output, route
        // throws a timeout, and netsh exits with 1 and writes to its error stream alone.
        te.runner->handler = [](const RunRequest& request) -> RunResult {
            if (request.args[0].endsWith(u"route.exe"_s)) {
                throw RunTimedOut(u"Időtúllépés"_s);
            }
            if (request.args[0].endsWith(u"netsh.exe"_s)) {
                return {1, QString(), u"A parancs nem található."_s};
            }
            return {0, u"Windows IP-konfiguráció"_s, QString()};
        };
        const std::vector<DiagnosticCommandOutput> outputs = run_diagnostic_commands(*te.runner);

        QCOMPARE(te.runner->requests.size(), 3u);
        const QStringList expected_args[] = {{u"C:\\Windows\\System32\\ipconfig.exe"_s, u"/all"_s},
                                             {u"C:\\Windows\\System32\\route.exe"_s, u"print"_s},
                                             {u"C:\\Windows\\System32\\netsh.exe"_s, u"interface"_s,
                                              u"ipv4"_s, u"show"_s, u"interfaces"_s}};
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(te.runner->requests[i].args, expected_args[i]);
            QCOMPARE(te.runner->requests[i].timeout_s, 20);
            QVERIFY(te.runner->requests[i].decoding == OutputDecoding::Console);
        }
        // The timed-out route is left out; netsh's failure still has its output.
        QCOMPARE(outputs.size(), 2u);
        QCOMPARE(outputs[0].member, u"ipconfig_all.txt"_s);
        // The text is standard output, a line break, then standard error. Empty error output
        // therefore leaves a trailing break here, and empty standard output leaves a leading one
        // for netsh.
        QCOMPARE(outputs[0].text, u"Windows IP-konfiguráció\n"_s);
        QCOMPARE(outputs[1].member, u"netsh_ipv4_interfaces.txt"_s);
        QCOMPARE(outputs[1].text, u"\nA parancs nem található."_s);
    }

    void real_windows_commands() {
#ifndef Q_OS_WIN
        QSKIP("ipconfig, route and netsh are Windows programs");
#else
        const auto platform = std::make_shared<Platform>();
        ProcessRunner runner(platform);
        const std::vector<DiagnosticCommandOutput> outputs = run_diagnostic_commands(runner);
        // Each command that ran is a member, whatever it printed (Wine's netsh prints nothing);
        // one whose program is missing (Wine has no route.exe) is left out.
        QStringList members;
        for (const DiagnosticCommandOutput& output : outputs) {
            members << output.member;
        }
        QStringList installed;
        // Walks the commands in their defined order, so the comparison with members checks the
        // order as well as the selection.
        for (const DiagnosticCommand& command : diagnostic_commands()) {
            if (QFileInfo::exists(platform->system_program(command.program))) {
                installed << command.member;
            }
        }
        // Guarantees that the list is not empty, so once members equals it, reading outputs[0]
        // below is valid.
        QVERIFY(installed.contains(u"ipconfig_all.txt"_s));
        QCOMPARE(members, installed);
        QVERIFY(!outputs[0].text.trimmed().isEmpty());
#endif
    }

    void runtime_and_platform_texts() {
        const QString runtime = runtime_version_text();
        QVERIFY2(
            QRegularExpression(u"^Qt \\d+\\.\\d+\\.\\d+ \\((GCC|Clang|MSVC) [\\d.]+, \\S+\\)$"_s)
                .match(runtime)
                .hasMatch(),
            qPrintable(runtime));
        // qVersion gives the version of the Qt library loaded at run time, which can differ from
        // the one compiled against.
        QVERIFY(runtime.startsWith(u"Qt "_s + QString::fromLatin1(qVersion()) + u" ("_s));
        const QString platform = platform_description();
        QVERIFY(!platform.trimmed().isEmpty());
        // The description depends on the host, so just its shape can be checked: some text, on a
        // single line.
        QVERIFY(!platform.contains(u'\n'));
    }

    void html_report_in_a_real_browser() {
#ifdef Q_OS_WIN
        QSKIP("Chromium is the Linux host's program; not run under Windows");
#else
        const QString chromium = host_tool(u"chromium"_s);
        if (chromium.isEmpty()) {
            QSKIP(qPrintable(host_tool_skip_reason(u"chromium"_s)));
        }
        TestEnvironment te;
        Json payload = build_lab_diagnostic_payload(full_diagnostic_input());
        payload["report_template"] = "esp32_net_test";
        // Unescaped, this text would close the pre element early and run a script that changes the
        // page title. The title and pre comparisons below would then both fail.
        payload["panels"]["session_panel_text"] = "</pre><script>document.title='x'</script>";
        const QString report_path = te.path(u"lab_diagnostic.html"_s);
        write_diagnostic_report(report_path, true, payload);

        // A fresh profile folder keeps the run apart from a user's own browser settings and from
        // an instance already running; it is removed when the test ends.
        QTemporaryDir profile;
        QStringList args{u"--headless"_s,
                         u"--disable-gpu"_s,
                         u"--no-first-run"_s,
                         u"--disable-background-networking"_s,
                         u"--disable-component-update"_s,
                         u"--disable-sync"_s,
                         u"--user-data-dir="_s + profile.path()};
        if (::geteuid() == 0) {
            args << u"--no-sandbox"_s; // Chromium refuses to start as root with its sandbox
        }
        // The option prints the DOM as it stands after loading, so what is compared is the
        // browser's own parse of the page and not the file's source.
        args << u"--dump-dom"_s << QUrl::fromLocalFile(report_path).toString();
        QProcess browser;
        browser.start(chromium, args);
        QVERIFY2(browser.waitForFinished(120000), "Chromium did not finish");
        const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
        // The exit code and the output are checked together, since an empty DOM would make the
        // later comparisons fail without a cause. The last 2000 characters of the error output go
        // into the message.
        QVERIFY2(browser.exitCode() == 0 && !dom.isEmpty(),
                 qPrintable(QString::fromUtf8(browser.readAllStandardError()).right(2000)));

        const QString title = u"Korvane – Lab diagnosztikai riport"_s;
        QCOMPARE(element_text(dom, u"title"_s, u"title"_s), title);
        QCOMPARE(element_text(dom, u"h1"_s, u"h1"_s), title);
        QCOMPARE(element_text(dom, u"div class=\"meta\""_s, u"div"_s),
                 u"Verzió: v4.3.5 \u00a0•\u00a0 Export: 2024-05-06 07:08:09"_s);
        // Escaping round-trips: the browser's text is the report, the injected markup included.
        QCOMPARE(element_text(dom, u"pre"_s, u"pre"_s), diag_payload_to_text(payload));
        // The injected tag appears in the serialised DOM as &lt;script, so a literal <script would
        // mean that a real element had been created.
        QVERIFY(!dom.contains(u"<script"_s));
#endif
    }
};

QTEST_GUILESS_MAIN(TestDiagnosticExport)
#include "test_diagnostic_export.moc"
