/*
 * Checks the OpenVPN profile helpers on real files: tool lookup, folder listing, config templates,
 * the client bundle, the TLS key and the quick PKI. Test slots build their own TestEnvironment, so
 * no profile folder is shared between them. Where a real openssl, openvpn, unzip or python3 is
 * needed, the slot skips itself if the host lacks it; otherwise that program judges the files
 * independently of the code that wrote them. The helpers at the top turn exceptions, exit codes
 * and archive errors into plain text, so a failed comparison shows what went wrong.
 */
#include "base/error.h"
#include "fakes/host_tools.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "services/ini_file.h"
#include "services/openvpn_profile.h"
#include "services/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <zip.h>

using namespace korvane;
using korvane::testing::host_tool;
using korvane::testing::host_tool_skip_reason;
using korvane::testing::posix_mode;
using korvane::testing::program_file;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// Must be a macro: QSKIP returns from the function it is expanded in, which has to be the test
// slot itself. It declares the variable in the caller's scope and expands to two statements, so it
// cannot be the body of an unbraced if. The name has to be a string literal for QStringLiteral.
// Checks placed before it still run on a host without the program.
#define REQUIRE_HOST_TOOL(variable, name)                                                          \
    const QString variable = host_tool(QStringLiteral(name));                                      \
    if (variable.isEmpty()) {                                                                      \
        QSKIP(qPrintable(host_tool_skip_reason(QStringLiteral(name))));                            \
    }

// Catches only Error; another exception type passes through to the test. When nothing is thrown
// the text is "(no error)", which matches none of the expected message prefixes, so a missing
// exception fails the check.
template <typename Action> QString error_of(Action action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// Built on a new Platform instead of using the TestEnvironment's runner, because its callers start
// the real openssl and openvpn. The returned pointer has to be held while the runner is in use, as
// callers pass it on by reference.
std::shared_ptr<ProcessRunner> host_runner() {
    return std::make_shared<ProcessRunner>(std::make_shared<Platform>());
}

// A file that the search path lookup accepts as a program.
void create_program(const QString& path) {
    // The content is never executed in these tests; the file only has to be found.
    write_bytes(path, "MZ");
    // On Unix a newly written file normally has no execute bit, and that bit is what marks it as a
    // program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Runs a host program and returns its combined output; fails the test on a non-zero exit.
QString host_output(const QString& program, const QStringList& args, const QString& cwd = {}) {
    QProcess process;
    // Tools differ in which stream they report on, so merging both lets callers search one string.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!cwd.isEmpty()) {
        process.setWorkingDirectory(cwd);
    }
    process.start(program, args);
    // False also covers a program that could not be started. After the two-minute limit the
    // process may still be running; the QProcess destructor kills it on return. A crash is caught
    // by the exit status, since its exit code means nothing.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        return QStringLiteral("(did not finish)");
    }
    // A failure comes back as text and not as an exception. Exit code 2 gives "(exit 2) " followed
    // by the output, so comparing the whole text or looking for a leading "(" detects it.
    const QString out = QString::fromUtf8(process.readAll());
    return process.exitCode() == 0 ? out
                                   : QStringLiteral("(exit %1) ").arg(process.exitCode()) + out;
}

// The quick PKI with the real OpenSSL, step by step as the page runs it.
PkiRunLog run_quick_pki(CommandRunner& runner, const QString& openssl, const QString& folder,
                        QuickPkiRun& run) {
    // current() returns null once no step is left, and succeeded() has to move the run on or the
    // same step would repeat. If run_pki_step throws, succeeded() is not called for that step and
    // the exception leaves the loop.
    while (const PkiStep* step = run.current()) {
        run.succeeded(run_pki_step(runner, openssl, folder, *step));
    }
    return run.log();
}

// A bundle of every member, with stand-ins for the PKI's files.
QString written_bundle(const QString& folder, const QString& client) {
    // The templates come first so that the loop below fills in only what is still absent and keeps
    // files already written. write_client_bundle goes last because it throws when a source cannot
    // be read.
    write_ovpn_templates(folder, client);
    for (const QString& name : client_bundle_sources(client)) {
        if (!QFileInfo::exists(QDir(folder).filePath(name))) {
            write_bytes(QDir(folder).filePath(name), "data of " + name.toUtf8());
        }
    }
    return write_client_bundle(folder, client);
}

// "{member} {octal mode}" per member, as a Unix unzip reads the external attributes.
const QStringList BUNDLE_MODES{
    QStringLiteral("ca.crt 644"),  QStringLiteral("c1.crt 644"),
    QStringLiteral("c1.key 600"),  QStringLiteral("tls-crypt.key 600"),
    QStringLiteral("c1.ovpn 644"), QStringLiteral("README.txt 644"),
};

// The same through libzip: the host system of each member must be Unix for the mode to count.
QStringList libzip_modes(const QString& path) {
    // Receives libzip's error code when zip_open returns null. The code is returned as the only
    // list entry, so a failed QCOMPARE against the expected modes displays it.
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        return {QStringLiteral("(not opened: %1)").arg(code)};
    }
    QStringList modes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        const auto index = static_cast<zip_uint64_t>(i);
        zip_file_get_external_attributes(archive, index, 0, &system, &attributes);
        // The Unix mode sits in the upper 16 bits, and the mask drops the file type. For a regular
        // private file the upper half is 0100600, which leaves 0600 and prints as "600". Passing
        // all three texts to a single arg() call keeps a percent sign in a member name from being
        // taken as another placeholder.
        modes << QStringLiteral("%1 %2%3").arg(
            QString::fromUtf8(zip_get_name(archive, index, 0)),
            QString::number((attributes >> 16) & 07777, 8),
            system == ZIP_OPSYS_UNIX ? QString() : QStringLiteral(" (not Unix)"));
    }
    // Releases the archive without writing anything. The names from zip_get_name belong to the
    // archive, but they have been copied into QStrings by now.
    zip_discard(archive);
    return modes;
}

} // namespace

// QTest runs each private slot as a test function of its own, so helpers such as Tools belong in
// the ordinary private section.
class TestOpenVpnProfile : public QObject {
    Q_OBJECT

private:
    // A TestEnvironment plus a PATH under the test's control. The lambda in manager() captures
    // this, so a Tools object must stay in place and outlive the managers it hands out.
    struct Tools {
        TestEnvironment te;
        // Read at the moment of each lookup, not when the manager is made, so a test can change it
        // between two calls on the same ToolManager.
        QString path_variable;

        ToolManager manager() {
            ToolManagerSeams seams{
                te.platform, te.runner, te.launcher, te.desktop, [this](const QString& name) {
                    // Every other variable reads as empty, so the host's environment cannot affect
                    // the result through this function.
                    return name == QStringLiteral("PATH") ? path_variable : QString();
                }};
            return ToolManager(te.root.path(), JsonStore(te.paths->tool_paths_path),
                               std::move(seams));
        }
    };

private Q_SLOTS:
    void tool_path_prefers_the_tool_manager_then_absolute_search_path() {
        Tools f;
        const QString bin = f.te.path(QStringLiteral("bin"));
        const QString on_path = bin + u'/' + program_file(QStringLiteral("openssl"));
        create_program(on_path);
        // A relative entry (the current folder) is never searched: the program runs elevated.
        const QString cwd = f.te.path(QStringLiteral("cwd"));
        create_program(cwd + u'/' + program_file(QStringLiteral("openssl")));
        const QString previous_cwd = QDir::currentPath();
        // The current folder belongs to the whole process. Both lookups are stored and the old
        // folder restored before any QCOMPARE, because a failed comparison returns at once and
        // would leave the later tests in this folder.
        QVERIFY(QDir::setCurrent(cwd));
        // The relative entry stands first, so if it were searched, the copy in cwd would win over
        // the one in bin.
        f.path_variable = QStringLiteral(".") + QDir::listSeparator() + bin;
        ToolManager tools = f.manager();
        const auto found =
            ovpn_tool_path(tools, QStringLiteral("openssl_cli"), QStringLiteral("openssl"));
        // The program still exists in the current folder, yet with no absolute entry left the
        // lookup has to find nothing.
        f.path_variable = QStringLiteral(".");
        const auto relative_only =
            ovpn_tool_path(tools, QStringLiteral("openssl_cli"), QStringLiteral("openssl"));
        QVERIFY(QDir::setCurrent(previous_cwd));
        QCOMPARE(found, std::optional<QString>(on_path));
        QCOMPARE(relative_only, std::nullopt);

        // Neither this name nor its folder can be reached through PATH, so a match can only come
        // from the saved setting. PATH offers a valid openssl at the same time, which shows that
        // the setting takes precedence.
        const QString configured = f.te.path(QStringLiteral("tools/mine/openssl-3.exe"));
        create_program(configured);
        tools.set(QStringLiteral("openssl_cli"), configured);
        f.path_variable = bin;
        QCOMPARE(ovpn_tool_path(tools, QStringLiteral("openssl_cli"), QStringLiteral("openssl")),
                 std::optional<QString>(configured));
        // A saved path that no longer exists falls back to the search path.
        QVERIFY(QFile::remove(configured));
        QCOMPARE(ovpn_tool_path(tools, QStringLiteral("openssl_cli"), QStringLiteral("openssl")),
                 std::optional<QString>(on_path));
        // This tool was neither saved nor created in bin, so both sources fail and the result is
        // empty, not a guessed path.
        QCOMPARE(
            ovpn_tool_path(tools, QStringLiteral("openvpn_gui"), QStringLiteral("openvpn-gui")),
            std::nullopt);
    }

    void file_list_only_reads_and_folder_is_made_on_demand() {
        TestEnvironment te;
        const QString root = te.paths->openvpn_keygen_root;
        const QString folder = ovpn_profile_dir(root, QStringLiteral("my vpn/../x"));
        // Listing a folder that does not exist gives an empty list, and the next check makes sure
        // that reading did not create it.
        QVERIFY(read_profile_entries(folder).empty());
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(profile_file_items(read_profile_entries(folder)), QStringList{PROFILE_EMPTY_ITEM});

        QCOMPARE(ensure_profile_dir(root, QStringLiteral("my vpn/../x")), folder);
        QVERIFY(QFileInfo(folder).isDir());
        // Taken literally, the name would climb out of its folder. The space and both slashes
        // become underscores while the dots stay, so "my vpn/../x" is the single folder name
        // "my_vpn_.._x".
        QCOMPARE(QFileInfo(folder).fileName(), QStringLiteral("my_vpn_.._x"));
        write_bytes(folder + QStringLiteral("/ca.crt"), "12345");
        QVERIFY(QDir(folder).mkdir(QStringLiteral("old")));
        // The five bytes written above appear as "5 B"; a folder shows a marker in place of a
        // size.
        QCOMPARE(profile_file_items(read_profile_entries(folder)),
                 (QStringList{QStringLiteral("ca.crt   [5 B]"), QStringLiteral("old   [DIR]")}));

        // A plain file stands where the parent folder should be, so creating a folder below it
        // fails even for a root user, whom permission bits would not stop.
        write_bytes(te.path(QStringLiteral("blocker")), "file");
        QVERIFY(error_of([&] {
                    ensure_profile_dir(te.path(QStringLiteral("blocker")), {});
                }).startsWith(QStringLiteral("A profil mappa nem hozható létre: ")));
    }

    void templates_written_in_text_mode() {
        TestEnvironment te;
        const QString folder = ensure_profile_dir(te.paths->openvpn_keygen_root, {});
        // The exact comparison below fails if any of this earlier content survives, so the
        // template has to replace the file and not append to it.
        write_bytes(folder + QStringLiteral("/server.conf.example"),
                    "old content, longer than new");
        write_ovpn_templates(folder, QStringLiteral("client1"));
        // Both sides of this comparison rely on native_line_break(), so a wrong value there would
        // go unnoticed. The platform checks at the end therefore look for the carriage return
        // itself.
        QCOMPARE(read_bytes(folder + QStringLiteral("/server.conf.example")),
                 server_conf_template(native_line_break()).toUtf8());
        QCOMPARE(read_bytes(folder + QStringLiteral("/client1.ovpn.example")),
                 client_ovpn_template(QStringLiteral("client1"), native_line_break()).toUtf8());
#ifdef Q_OS_WIN
        QVERIFY(read_bytes(folder + QStringLiteral("/server.conf.example")).contains("\r\n"));
#else
        QVERIFY(!read_bytes(folder + QStringLiteral("/server.conf.example")).contains('\r'));
#endif
    }

    void bundle_before_pki_lists_the_four_missing_files() {
        TestEnvironment te;
        const QString folder = ensure_profile_dir(te.paths->openvpn_keygen_root, {});
        // With the templates in place, only the files made by the PKI and the TLS key step can be
        // missing.
        write_ovpn_templates(folder, QStringLiteral("Teszt_Eszk_z"));
        const QStringList missing = missing_bundle_files(folder, QStringLiteral("Teszt_Eszk_z"));
        QCOMPARE(missing, (QStringList{QStringLiteral("ca.crt"), QStringLiteral("Teszt_Eszk_z.crt"),
                                       QStringLiteral("Teszt_Eszk_z.key"),
                                       QStringLiteral("tls-crypt.key")}));
        QCOMPARE(bundle_missing_text(missing),
                 QStringLiteral("Hiányzó fájlok a kliens csomaghoz:\n- ca.crt\n- Teszt_Eszk_z.crt\n"
                                "- Teszt_Eszk_z.key\n- tls-crypt.key"));
        // Writing does not depend on the caller having asked for the missing files first: an
        // unreadable source raises an Error, and no zip may be left behind.
        QVERIFY(error_of([&] {
                    write_client_bundle(folder, QStringLiteral("Teszt_Eszk_z"));
                }).startsWith(QStringLiteral("Nem olvasható: ")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Teszt_Eszk_z_client_bundle.zip")));
    }

    void bundle_members_readme_and_mode() {
        TestEnvironment te;
        const QString folder = ensure_profile_dir(te.paths->openvpn_keygen_root, {});
        write_ovpn_templates(folder, QStringLiteral("c1"));
        // Each file gets different content, so a member stored under the wrong name would show up.
        for (const char* name : {"ca.crt", "c1.crt", "c1.key", "tls-crypt.key"}) {
            write_bytes(folder + u'/' + QString::fromLatin1(name), QByteArray("data of ") + name);
        }
        QVERIFY(missing_bundle_files(folder, QStringLiteral("c1")).isEmpty());
        const QString zip_path = write_client_bundle(folder, QStringLiteral("c1"));
        QCOMPARE(zip_path, QDir(folder).filePath(QStringLiteral("c1_client_bundle.zip")));
#ifndef Q_OS_WIN
        QCOMPARE(posix_mode(zip_path), 0600);
#endif
        ZipArchive zip(zip_path, ZipArchive::Mode::Read);
        // The order counts as well as the names. The template c1.ovpn.example is stored as
        // c1.ovpn, as the comparison of their contents below confirms.
        QCOMPARE(zip.names(),
                 (QStringList{QStringLiteral("ca.crt"), QStringLiteral("c1.crt"),
                              QStringLiteral("c1.key"), QStringLiteral("tls-crypt.key"),
                              QStringLiteral("c1.ovpn"), QStringLiteral("README.txt")}));
        QCOMPARE(zip.read(QStringLiteral("c1.key")), QByteArray("data of c1.key"));
        QCOMPARE(zip.read(QStringLiteral("c1.ovpn")),
                 read_bytes(folder + QStringLiteral("/c1.ovpn.example")));
        // The README has CRLF line breaks on every platform, unlike the templates, which follow
        // the host.
        QCOMPARE(zip.read(QStringLiteral("README.txt")),
                 QStringLiteral("Korvane - OpenVPN kliens csomag (LAB)\r\n"
                                "A .ovpn fájlban állítsd be a szerver IP címet.\r\n")
                     .toUtf8());
        zip.close();

        const QString unzip = host_tool(QStringLiteral("unzip"));
        if (unzip.isEmpty()) {
            QSKIP(qPrintable(host_tool_skip_reason(QStringLiteral("unzip"))));
        }
        const QString listing = host_output(unzip, {QStringLiteral("-l"), zip_path});
        // The dot also matches line breaks here, so the pattern proves the order of the members
        // across lines, whatever sizes and dates stand between them.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("ca\\.crt\\n.*c1\\.crt\\n.*c1\\.key\\n.*tls-crypt\\.key\\n"
                                    ".*c1\\.ovpn\\n.*README\\.txt\\n"),
                     QRegularExpression::DotMatchesEverythingOption)
                     .match(listing)
                     .hasMatch(),
                 qPrintable(listing));
        // This makes unzip unpack each member without saving it and compare the checksum.
        const QString tested = host_output(unzip, {QStringLiteral("-t"), zip_path});
        QVERIFY2(tested.contains(QStringLiteral("No errors detected")), qPrintable(tested));
    }

    // The bundle file is owner-only; its keys must stay so once unpacked.
    void unpacked_keys_are_private_and_the_rest_readable() {
        TestEnvironment te;
        const QString folder = ensure_profile_dir(te.paths->openvpn_keygen_root, {});
        const QString zip_path = written_bundle(folder, QStringLiteral("c1"));
        // Needs no host program, so the stored modes are checked even where the rest of the test
        // is skipped.
        QCOMPARE(libzip_modes(zip_path), BUNDLE_MODES);
#ifdef Q_OS_WIN
        QSKIP("python3, unzip and POSIX modes are the Linux host's");
#else
        REQUIRE_HOST_TOOL(python, "python3");
        const QString python_modes = host_output(
            python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                    "    print(i.filename, i.create_system, "
                                    "format(i.external_attr >> 16 & 0o7777, 'o'))\n"),
                     zip_path});
        // Python also prints the creating system, where 3 means Unix, so "c1.key 600" becomes
        // "c1.key 3 600". Splitting at the first space works because no member name contains one.
        QStringList expected_python;
        for (const QString& line : BUNDLE_MODES) {
            expected_python << line.section(u' ', 0, 0) + QStringLiteral(" 3 ") +
                                   line.section(u' ', 1);
        }
        QCOMPARE(python_modes, expected_python.join(u'\n') + u'\n');

        REQUIRE_HOST_TOOL(unzip, "unzip");
        const QString target = te.path(QStringLiteral("unpacked"));
        const QString unpacked =
            host_output(unzip, {QStringLiteral("-q"), zip_path, QStringLiteral("-d"), target});
        // Only host_output's failure texts start with a parenthesis; other messages from unzip are
        // tolerated.
        QVERIFY2(!unpacked.startsWith(QStringLiteral("(")), qPrintable(unpacked));
        QStringList file_modes;
        for (const QString& line : BUNDLE_MODES) {
            const QString name = line.section(u' ', 0, 0);
            // Printed in octal to match BUNDLE_MODES: decimal 384 becomes "600". This tests the
            // files on disk, while the earlier checks read only the archive's attributes.
            file_modes << name + u' ' + QString::number(posix_mode(QDir(target).filePath(name)), 8);
        }
        QCOMPARE(file_modes, BUNDLE_MODES);
#endif
    }

    void fallback_key_is_random_private_and_accepted_by_openvpn() {
        TestEnvironment te;
        const QString folder = ensure_profile_dir(te.paths->openvpn_keygen_root, {});
        write_fallback_tls_key(folder);
        const QByteArray first = read_bytes(tls_key_path(folder));
        const QList<QByteArray> lines = first.trimmed().split('\n');
        // A header, one line of key data and a footer. The 512 hex digits stand for 256 bytes, and
        // trimming each line allows for either kind of line break.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1).trimmed().size(), 512);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{512}$"))
                    .match(QString::fromLatin1(lines.at(1).trimmed()))
                    .hasMatch());
        // The second call writes to the same path, so differing content shows that the key is
        // generated anew each time and that an existing one is replaced.
        write_fallback_tls_key(folder);
        QVERIFY(read_bytes(tls_key_path(folder)) != first);
#ifndef Q_OS_WIN
        QCOMPARE(posix_mode(tls_key_path(folder)), 0600);
#endif
        REQUIRE_HOST_TOOL(openvpn, "openvpn");
        // OpenSSL 3 has no BF-CBC, OpenVPN's default for this self-test.
        const QString test =
            host_output(openvpn, {QStringLiteral("--test-crypto"), QStringLiteral("--secret"),
                                  tls_key_path(folder), QStringLiteral("--cipher"),
                                  QStringLiteral("AES-256-CBC")});
        // The self-test has to load the key file first, so success also shows that OpenVPN accepts
        // its format.
        QVERIFY2(test.contains(QStringLiteral("crypto self-test mode SUCCEEDED")),
                 qPrintable(test));
    }

    void openvpn_cli_writes_the_tls_crypt_key() {
        REQUIRE_HOST_TOOL(openvpn, "openvpn");
        TestEnvironment te;
        const QString folder = ensure_profile_dir(te.paths->openvpn_keygen_root, {});
        auto runner = host_runner();
        // The key is checked where tls_key_path() expects it, the same place the fallback writes
        // to, so later steps need not know which way it was made.
        generate_tls_key_with_cli(*runner, openvpn, folder);
        const QByteArray key = read_bytes(tls_key_path(folder));
        QVERIFY(key.contains("-----BEGIN OpenVPN Static key V1-----"));
        QCOMPARE(posix_mode(tls_key_path(folder)), 0600);
        const QString test =
            host_output(openvpn, {QStringLiteral("--test-crypto"), QStringLiteral("--secret"),
                                  tls_key_path(folder), QStringLiteral("--cipher"),
                                  QStringLiteral("AES-256-CBC")});
        // The same self-test as for the fallback key, so both sources are held to one standard.
        QVERIFY2(test.contains(QStringLiteral("SUCCEEDED")), qPrintable(test));
    }

    void failing_tool_raises_the_exit_code_command_and_output() {
        REQUIRE_HOST_TOOL(openssl, "openssl");
        TestEnvironment te;
        const QString folder = ensure_profile_dir(te.paths->openvpn_keygen_root, {});
        auto runner = host_runner();
        // The input file does not exist in the folder, so openssl exits with 1. The message must
        // then hold that code, the command joined with spaces, and a blank line before the output.
        const QStringList command{openssl, QStringLiteral("x509"), QStringLiteral("-in"),
                                  QStringLiteral("nincs.csr")};
        const QString error = error_of([&] { ovpn_run_capture(*runner, command, folder, 30); });
        QVERIFY2(error.startsWith(QStringLiteral("Hiba (1): ") + command.join(u' ') +
                                  QStringLiteral("\n\n")),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("nincs.csr")), qPrintable(error));
        // The result text of a successful run is standard output, a line break, standard error.
        QCOMPARE(
            ovpn_run_capture(*runner, {openssl, QStringLiteral("version")}, folder, 30).left(8),
            QStringLiteral("OpenSSL "));
    }

    void quick_pki_plan_with_real_openssl() {
        REQUIRE_HOST_TOOL(openssl, "openssl");
        TestEnvironment te;
        const QString folder = ensure_profile_dir(te.paths->openvpn_keygen_root, {});
        // An older key readable by others is made private before OpenSSL replaces it.
        write_bytes(folder + QStringLiteral("/server.key"), "old");
        // This is mode 0604 on Unix. The loop over the steps below requires 0600 for every private
        // key they name.
        QFile::setPermissions(folder + QStringLiteral("/server.key"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        auto runner = host_runner();
        // The space and the accented letter test the name cleaning: "lab server" becomes
        // "lab_server" and "Teszt Eszköz" becomes "Teszt_Eszk_z", in file names and certificate
        // subjects alike.
        QuickPkiRun run(QStringLiteral("lab server"), QStringLiteral("Teszt Eszköz"));
        const PkiRunLog log = run_quick_pki(*runner, openssl, folder, run);

        for (const PkiStep& step : run.steps()) {
            for (const QString& file : step.creates) {
                // The size is 0 for a missing file too, so this covers both existence and content.
                QVERIFY2(QFileInfo(QDir(folder).filePath(file)).size() > 0, qPrintable(file));
            }
            // An empty private_key means that the step produces no key to protect.
            if (!step.private_key.isEmpty()) {
                QCOMPARE(posix_mode(QDir(folder).filePath(step.private_key)), 0600);
            }
        }
        // Both certificates must chain to the new CA. The whole output is compared, so a warning
        // or a failure text fails the test. Running inside the folder lets the files be given, and
        // echoed, by bare name.
        QCOMPARE(host_output(openssl,
                             {QStringLiteral("verify"), QStringLiteral("-CAfile"),
                              QStringLiteral("ca.crt"), QStringLiteral("server.crt"),
                              QStringLiteral("Teszt_Eszk_z.crt")},
                             folder),
                 QStringLiteral("server.crt: OK\nTeszt_Eszk_z.crt: OK\n"));
        const auto subject = [&](const char* cert) {
            return host_output(openssl,
                               {QStringLiteral("x509"), QStringLiteral("-noout"),
                                QStringLiteral("-subject"), QStringLiteral("-in"),
                                QString::fromLatin1(cert)},
                               folder)
                .trimmed();
        };
        QCOMPARE(subject("ca.crt"), QStringLiteral("subject=CN = Korvane-CA"));
        QCOMPARE(subject("server.crt"), QStringLiteral("subject=CN = lab_server"));
        QCOMPARE(subject("Teszt_Eszk_z.crt"), QStringLiteral("subject=CN = Teszt_Eszk_z"));
        const auto extensions = [&](const char* cert) {
            return host_output(openssl,
                               {QStringLiteral("x509"), QStringLiteral("-noout"),
                                QStringLiteral("-ext"), QStringLiteral("keyUsage,extendedKeyUsage"),
                                QStringLiteral("-in"), QString::fromLatin1(cert)},
                               folder);
        };
        // The server and client certificates carry different extended key usages, which OpenVPN's
        // remote-cert-tls option uses to stop a client certificate from posing as a server.
        QVERIFY2(extensions("server.crt")
                     .contains(QStringLiteral("Digital Signature, Key Encipherment")),
                 qPrintable(extensions("server.crt")));
        QVERIFY(extensions("server.crt").contains(QStringLiteral("TLS Web Server Authentication")));
        QVERIFY(extensions("Teszt_Eszk_z.crt")
                    .contains(QStringLiteral("TLS Web Client Authentication")));
        QVERIFY(
            host_output(openssl,
                        {QStringLiteral("dhparam"), QStringLiteral("-check"),
                         QStringLiteral("-noout"), QStringLiteral("-in"), QStringLiteral("dh.pem")},
                        folder)
                .contains(QStringLiteral("DH parameters appear to be ok")));

        const QString summary = log.summary();
        QVERIFY(summary.startsWith(QStringLiteral("Gyors PKI kész.\n\n")));
        // The log shows the bare program name, although the steps were run with the path that
        // host_tool found.
        QVERIFY(summary.contains(QStringLiteral("$ openssl x509 -req -in Teszt_Eszk_z.csr")));
        // The summary is text for display, so no key content may reach it.
        QVERIFY(!summary.contains(QStringLiteral("PRIVATE KEY")));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOpenVpnProfile)
#include "test_openvpn_profile.moc"
