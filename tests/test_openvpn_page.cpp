#include "fakes/event_loop_stall_probe.h"
#include "fakes/find_widget.h"
#include "fakes/host_tools.h"
#include "fakes/lab_view_navigation.h"
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "main_window.h"
#include "model/openvpn_client.h"
#include "model/openvpn_kit.h"
#include "openvpn/openvpn_page.h"
#include "services/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <chrono>
#include <memory>
#include <thread>

using namespace korvane;
using namespace std::chrono_literals;
using korvane::testing::EventLoopStallProbe;
using korvane::testing::find_widget;
using korvane::testing::host_tool;
using korvane::testing::host_tool_skip_reason;
using korvane::testing::posix_mode;
using korvane::testing::program_file;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// The program's search path points into the test's own folder for the life of the fixture, so
// that whether OpenSSL, OpenVPN and the OpenVPN GUI "are installed" is the test's choice.
class ScopedSearchPath {
public:
    // The old value is read in the initializer, before the body overwrites PATH. PATH belongs to
    // the whole process, so two of these alive at once must end in reverse order.
    explicit ScopedSearchPath(const QString& folder)
        : previous(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(folder));
    }
    ~ScopedSearchPath() { qputenv("PATH", previous); }
    // A copy would put the old PATH back when it ends, while the original is still in use.
    ScopedSearchPath(const ScopedSearchPath&) = delete;
    ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

private:
    QByteArray previous;
};

// Builds a result with an exit code and error output; standard output stays empty.
RunResult exit_with(int code, const QString& err = {}) {
    return RunResult{code, QString(), err};
}

// Compares the beginning of the file name without regard to case, so folders and an .exe ending
// don't matter. It also means that "openvpn" matches openvpn-gui.
bool is_program(const RunRequest& request, const QString& name) {
    return !request.args.isEmpty() &&
           QFileInfo(request.args.first()).fileName().startsWith(name, Qt::CaseInsensitive);
}

// A window on a TestEnvironment whose search path holds only what the test puts into bin/.
struct OvpnWindow {
    // The order of the members matters. bin needs te, and search_path needs bin; in the other
    // direction the window is destroyed first, while its environment and the changed PATH still
    // exist.
    TestEnvironment te;
    QString bin = te.path(QStringLiteral("bin"));
    ScopedSearchPath search_path{bin};
    std::unique_ptr<MainWindow> window;

    // `windows`: the window believes it runs on Windows, where the OpenVPN GUI exists.
    explicit OvpnWindow(bool windows = false)
        : te(windows) {
        // PATH already points to this folder by now, since the members are initialized before the
        // body runs; the folder itself appears only here.
        QDir().mkpath(bin);
    }

    // A file the search path lookup accepts as `name`; FakeRunner answers its runs.
    QString add_program(const QString& name) {
        const QString path = QDir(bin).filePath(program_file(name));
        write_bytes(path, "MZ");
        // Off Windows, a search path lookup passes over files without the execute permission.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Kept apart from the constructor so that a test can first place programs, files and runner
    // answers that the window may look at while it is being built.
    void build() {
        window = std::make_unique<MainWindow>(te.env());
        korvane::testing::build_lab_views(*window, {LAB_VIEW_OPENVPN});
    }

    template <class W> W* widget(const char* name) const {
        return find_widget<W>(*window, QLatin1String(name));
    }
    // QPushButton::click() does nothing on a disabled button, so a click during a running sequence
    // is dropped just as a user's would be.
    void click(const char* name) const { widget<QPushButton>(name)->click(); }
    OpenVpnPage* page() const { return widget<OpenVpnPage>("tab_ovpn"); }
    QString log_box() const { return widget<QTextEdit>("txt_ovpn")->toPlainText(); }
    QString status_line() const { return widget<QLabel>("lbl_ovpn_client_status")->text(); }
    QStringList items(const char* name) const {
        QStringList texts;
        const auto* list = widget<QListWidget>(name);
        for (int row = 0; row < list->count(); ++row) {
            texts << list->item(row)->text();
        }
        return texts;
    }
    // True once the running sequence (if any) has ended.
    bool wait_idle(int timeout_ms = 10000) const {
        // Handles events until the quick PKI button is enabled again. The button is already
        // disabled when the click returns, so waiting right after a click can't pass too early;
        // with nothing running, it returns true at once. On time-out the result is false, which
        // callers check with QVERIFY.
        return QTest::qWaitFor(
            [this] { return widget<QPushButton>("btn_ovpn_quick_pki")->isEnabled(); }, timeout_ms);
    }

    QString keygen_root() const { return te.paths->openvpn_keygen_root; }
    // Gives the path only and creates nothing, so tests can use it to check that a folder does not
    // exist.
    QString profile(const QString& name = OVPN_DEFAULT_PROFILE) const {
        return QDir(keygen_root()).filePath(name);
    }
    QString profile_file(const QString& name) const { return QDir(profile()).filePath(name); }
    QString app_log() const { return QString::fromUtf8(read_bytes(te.paths->log_path)); }

    // Copies the matching requests in the order they ran. Filtering by program keeps other runs,
    // such as the tasklist calls around a taskkill, out of the counts.
    std::vector<RunRequest> runs_of(const QString& program) const {
        std::vector<RunRequest> found;
        for (const RunRequest& request : te.runner->requests) {
            if (is_program(request, program)) {
                found.push_back(request);
            }
        }
        return found;
    }
};

// The first argument is the program's path; the rest can be compared with the lists in the model.
QStringList args_after_program(const RunRequest& request) {
    return request.args.mid(1);
}

// One line per process in the form that tasklist prints with /FO CSV /NH, with the process id in
// the second column. The memory column has a comma inside its quotes, so a reader that splits at
// commas blindly would be caught out.
QString tasklist_csv(const QList<qint64>& pids) {
    QStringList lines;
    for (const qint64 pid : pids) {
        lines << QStringLiteral("\"openvpn.exe\",\"%1\",\"Services\",\"0\",\"9,872 K\"").arg(pid);
    }
    return lines.join(u'\n');
}

// What tasklist prints when its filter matches nothing. It is plain text rather than CSV and must
// count as no process.
const QString NO_TASKS =
    QStringLiteral("INFO: No tasks are running which match the specified criteria.");

// The hexadecimal lines of an OpenVPN static key file: what must never show up in a log.
QStringList static_key_lines(const QString& key_file) {
    QStringList lines;
    // Splitting at '\n' and trimming handles LF and CRLF files alike. Dropping markers, comments
    // and blank lines leaves digits only; a blank entry would be found in any text and make
    // shows_any() true everywhere.
    for (const QString& line : QString::fromUtf8(read_bytes(key_file)).split(u'\n')) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith(u'-') && !text.startsWith(u'#')) {
            lines << text;
        }
    }
    return lines;
}

// An empty list of secrets gives false, so a test has to check first that it really read a key, or
// its "nothing leaked" check proves nothing.
bool shows_any(const QString& text, const QStringList& secrets) {
    for (const QString& secret : secrets) {
        if (text.contains(secret)) {
            return true;
        }
    }
    return false;
}

// A host program's combined output; the exit code in front when it failed.
QString host_output(const QString& program, const QStringList& args, const QString& cwd) {
    // Returns text even when something goes wrong, so that a failing QCOMPARE prints the program's
    // own message. A program that can't start and one that needs over a minute both give "(did not
    // finish)".
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(cwd);
    process.start(program, args);
    if (!process.waitForFinished(60000)) {
        return QStringLiteral("(did not finish)");
    }
    const QString out = QString::fromUtf8(process.readAll());
    return process.exitCode() == 0 ? out
                                   : QStringLiteral("(exit %1) ").arg(process.exitCode()) + out;
}

} // namespace

// Window tests hold their OvpnWindow as a local variable. A failed QCOMPARE returns from the slot,
// and the destructors still put PATH back for the next test.
class TestOpenVpnPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sub_view_sits_in_the_lab_views_openvpn_tab() {
        OvpnWindow f;
        f.build();
        QWidget* tab = f.widget<QWidget>("lab_tab_openvpn");
        // The page has to be a child of the lab view's tab, not a window or tab of its own.
        QCOMPARE(f.page()->parentWidget(), tab);
        QCOMPARE(f.widget<QLineEdit>("ed_ovpn_profile")->text(), QStringLiteral("labvpn"));
        QCOMPARE(f.widget<QLineEdit>("ed_ovpn_server_cn")->text(), QStringLiteral("server"));
        QCOMPARE(f.widget<QLineEdit>("ed_ovpn_client_cn")->text(), QStringLiteral("client1"));
        QCOMPARE(f.status_line(), QStringLiteral("Állapot: (nincs adat)"));
        // The client list waits for the first refresh: nothing ran at start.
        QVERIFY(f.items("lst_ovpn_client_cfg").isEmpty());
        QVERIFY(f.runs_of(QStringLiteral("tasklist")).empty());
    }

    void typing_a_profile_name_only_reads() {
        OvpnWindow f;
        f.build();
        QCOMPARE(f.items("lst_ovpn_files"), QStringList{PROFILE_EMPTY_ITEM});
        const QListWidgetItem* placeholder = f.widget<QListWidget>("lst_ovpn_files")->item(0);
        // The placeholder is a list entry like any other, so without this flag taken away a user
        // could select it as if it were a file.
        QVERIFY(!(placeholder->flags() & Qt::ItemIsSelectable));

        auto* profile = f.widget<QLineEdit>("ed_ovpn_profile");
        // Typing key by key changes the text several times, through "labvpn_" and "labvpn_u". If a
        // text change created the folder, each of these would leave one behind, and the listing
        // below would not be empty.
        QTest::keyClicks(profile, QStringLiteral("_uj"));
        QTest::keyClicks(f.widget<QLineEdit>("ed_ovpn_client_cn"), QStringLiteral("x"));
        QCOMPARE(QDir(f.keygen_root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});

        // Writing creates the folder; the file list follows.
        f.click("btn_ovpn_templates");
        QVERIFY(QFileInfo(f.profile(QStringLiteral("labvpn_uj"))).isDir());
        // Two entries, one for each template. The client's comes first by name and already carries
        // the typed "client1x".
        QCOMPARE(f.items("lst_ovpn_files").size(), 2);
        QVERIFY(f.items("lst_ovpn_files")
                    .at(0)
                    .startsWith(QStringLiteral("client1x.ovpn.example   [")));
        QVERIFY(f.log_box().endsWith(TEMPLATES_WRITTEN_STATUS));
    }

    void profile_folder_is_created_when_opened() {
        OvpnWindow f;
        f.build();
        // The field keeps the typed text, while the folder on disk gets the name after the
        // safe-name rule; the button creates it and then opens it.
        f.widget<QLineEdit>("ed_ovpn_profile")->setText(QStringLiteral("my vpn/../x"));
        f.click("btn_ovpn_profile_dir");
        const QString folder = f.profile(QStringLiteral("my_vpn_.._x"));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(f.te.desktop->urls.size(), size_t(1));
        // Both sides go through cleanPath, so that a different spelling of the same path does not
        // count as a difference.
        QCOMPARE(QDir::cleanPath(f.te.desktop->urls.front().toLocalFile()),
                 QDir::cleanPath(folder));
        QVERIFY(f.log_box().endsWith(QStringLiteral("OpenVPN profil mappa megnyitva: ") +
                                     QDir::toNativeSeparators(folder)));
    }

    void quick_pki_without_openssl_only_informs() {
        OvpnWindow f;
        f.build();
        // Building the window may run programs by itself, so the test compares with the count
        // before the click, not with zero.
        const size_t runs_before = f.te.runner->requests.size();
        f.click("btn_ovpn_quick_pki");

        QCOMPARE(f.te.prompts->texts(), QStringList{PKI_NO_OPENSSL_TEXT});
        QCOMPARE(f.te.runner->requests.size(), runs_before);
        // The profile folder is created even though OpenSSL is missing, but it stays empty. The
        // second listing asks for hidden files as well, so a leftover temporary file would show.
        QCOMPARE(QDir(f.keygen_root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{OVPN_DEFAULT_PROFILE});
        QCOMPARE(
            QDir(f.profile()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{});
    }

    void bundle_before_pki_lists_the_missing_files_data() {
        // An empty client_cn leaves the field as it is, with the default client1.
        QTest::addColumn<QString>("client_cn");
        QTest::addColumn<QString>("client");
        QTest::newRow("default") << QString() << QStringLiteral("client1");
        QTest::newRow("safe name")
            << QStringLiteral("Teszt Eszköz") << QStringLiteral("Teszt_Eszk_z");
    }

    void bundle_before_pki_lists_the_missing_files() {
        QFETCH(QString, client_cn);
        QFETCH(QString, client);
        OvpnWindow f;
        f.build();
        if (!client_cn.isEmpty()) {
            f.widget<QLineEdit>("ed_ovpn_client_cn")->setText(client_cn);
        }
        f.click("btn_ovpn_bundle");

        // The names come in bundle order, with the client's safe name filled in twice. The prompt
        // is an info, not a warning, because files that are not made yet are no failure.
        QCOMPARE(f.te.prompts->texts(QStringLiteral("info")),
                 QStringList{QStringLiteral("Hiányzó fájlok a kliens csomaghoz:\n- ca.crt\n- "
                                            "%1.crt\n- %1.key\n- tls-crypt.key")
                                 .arg(client)});
        // The template is written first, so it is never the missing one; no bundle appears.
        QVERIFY(QFileInfo::exists(f.profile_file(client + QStringLiteral(".ovpn.example"))));
        QVERIFY(!QFileInfo::exists(f.profile_file(client + QStringLiteral("_client_bundle.zip"))));
    }

    // A client named like a file of the kit would overwrite it: refused before anything runs or
    // is written, whichever button asks.
    void client_named_like_the_kit_is_refused_data() {
        // Every button puts its own prefix before the refusal in the log box, so the prefix is
        // part of the row. The row with "CA" shows that the case of the name makes no difference.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("client_cn");
        const QString pki = QStringLiteral("btn_ovpn_quick_pki");
        const QString templates = QStringLiteral("btn_ovpn_templates");
        const QString bundle = QStringLiteral("btn_ovpn_bundle");
        QTest::newRow("quick PKI, server")
            << pki << QStringLiteral("Gyors PKI hiba: ") << QStringLiteral("server");
        QTest::newRow("quick PKI, CA")
            << pki << QStringLiteral("Gyors PKI hiba: ") << QStringLiteral("CA");
        QTest::newRow("quick PKI, tls-crypt")
            << pki << QStringLiteral("Gyors PKI hiba: ") << QStringLiteral("tls-crypt");
        QTest::newRow("templates, dh")
            << templates << QStringLiteral("OpenVPN minta fájlok hiba: ") << QStringLiteral("dh");
        QTest::newRow("bundle, ca")
            << bundle << QStringLiteral("Kliens csomag hiba: ") << QStringLiteral("ca");
    }

    void client_named_like_the_kit_is_refused() {
        QFETCH(QString, button);
        QFETCH(QString, prefix);
        QFETCH(QString, client_cn);
        OvpnWindow f;
        f.add_program(QStringLiteral("openssl"));
        // OpenSSL is present and would succeed, so a missing refusal would not hide behind a
        // failing program: the run count and the prompts would give it away.
        f.te.runner->handler = [](const RunRequest&) {
            return exit_with(0);
        };
        // A kit made before, for a client of another name.
        QDir().mkpath(f.profile());
        for (const QString& name : kit_own_files()) {
            // Each file gets its own name as content, so one file written over another would show
            // as well as a lost one.
            write_bytes(f.profile_file(name), "kit's " + name.toUtf8());
        }
        f.build();
        f.widget<QLineEdit>("ed_ovpn_client_cn")->setText(client_cn);
        const size_t runs_before = f.te.runner->requests.size();
        f.click(qPrintable(button));
        QVERIFY(f.wait_idle());

        const QString refusal = client_name_refusal(client_cn).value_or(QString());
        // If the name were not refused, value_or() would give an empty text and this check would
        // fail, rather than the comparisons below passing on two empty strings.
        QVERIFY(refusal.contains(QStringLiteral("„%1”").arg(client_cn)));
        // ca.key and tls-crypt.key both exist here, yet no question about replacing them appears.
        // The name is refused before those questions are asked.
        QCOMPARE(f.te.prompts->texts(), QStringList{refusal});
        QCOMPARE(f.te.prompts->texts(QStringLiteral("warning")), QStringList{refusal});
        QCOMPARE(f.log_box(), prefix + refusal);
        QVERIFY(!f.log_box().contains(QStringLiteral("Gyors PKI kész.")));
        QCOMPARE(f.te.runner->requests.size(), runs_before);
        QStringList expected = kit_own_files();
        expected.sort(Qt::CaseInsensitive);
        QStringList present = QDir(f.profile()).entryList(QDir::Files | QDir::Hidden);
        present.sort(Qt::CaseInsensitive);
        // Comparing the complete listing, hidden files included, shows that no new file was left
        // behind; the loop below then checks that the old ones kept their bytes.
        QCOMPARE(present, expected);
        for (const QString& name : kit_own_files()) {
            QCOMPARE(read_bytes(f.profile_file(name)), "kit's " + name.toUtf8());
        }
    }

    void dh_failure_still_ends_with_the_summary() {
        OvpnWindow f;
        const QString openssl = f.add_program(QStringLiteral("openssl"));
        // Only the DH step fails; the eight required ones succeed without writing a file.
        f.te.runner->handler = [](const RunRequest& request) {
            return request.args.contains(QStringLiteral("dhparam"))
                       ? exit_with(1, QStringLiteral("dhparam: out of entropy"))
                       : exit_with(0);
        };
        f.build();
        f.click("btn_ovpn_quick_pki");
        QVERIFY(f.wait_idle());

        // Every step of the plan ran, in order, in the profile folder, with its time-out.
        const std::vector<PkiStep> plan =
            quick_pki_plan(QStringLiteral("server"), QStringLiteral("client1"));
        const std::vector<RunRequest> runs = f.runs_of(QStringLiteral("openssl"));
        // Compares the recorded runs with the model's plan, step by step, so the page may neither
        // skip, reorder nor add a step. The working folder matters because the arguments name
        // files without a path.
        QCOMPARE(runs.size(), plan.size());
        for (size_t index = 0; index < plan.size(); ++index) {
            QCOMPARE(runs[index].args.first(), openssl);
            QCOMPARE(args_after_program(runs[index]), plan[index].args);
            QCOMPARE(runs[index].timeout_s, plan[index].timeout_s);
            QCOMPARE(QDir::cleanPath(runs[index].cwd), QDir::cleanPath(f.profile()));
        }

        const QString box = f.log_box();
        // Eight commands and three lines for the DH failure stay below the summary's limit of 80
        // lines, so the first command is still visible.
        QVERIFY2(box.startsWith(
                     QStringLiteral("Gyors PKI kész.\n\n$ openssl genrsa -out ca.key 2048\n")),
                 qPrintable(box));
        // The failure names the full path of the program that ran, while the log's command lines
        // begin with a plain "$ openssl".
        QVERIFY2(box.endsWith(QStringLiteral("DH param (dh.pem) kihagyva/hiba: Hiba (1): %1 "
                                             "dhparam -out dh.pem 2048\n\ndhparam: out of entropy")
                                  .arg(openssl)),
                 qPrintable(box));
        QVERIFY(f.app_log().contains(QStringLiteral("Gyors PKI kész.")));
        // The optional step's failure is told in the summary alone and raises no dialog.
        QVERIFY(f.te.prompts->texts(QStringLiteral("warning")).isEmpty());

        // Without OpenVPN the fallback key is made; the templates follow; the list shows them.
        QVERIFY(f.app_log().contains(TLS_KEY_FALLBACK_STATUS));
        QVERIFY(QFileInfo::exists(f.profile_file(SERVER_TEMPLATE_FILE)));
        QVERIFY(
            f.items("lst_ovpn_files").join(u'\n').contains(QStringLiteral("tls-crypt.key   [")));
        const QStringList secret = static_key_lines(f.profile_file(TLS_CRYPT_KEY_FILE));
        // The fallback key has its 512 digits on one line. These two checks also make sure that
        // the searches below have something to look for.
        QCOMPARE(secret.size(), 1);
        QCOMPARE(secret.first().size(), 512);
        QVERIFY(!shows_any(f.app_log(), secret));
        QVERIFY(!shows_any(box, secret));
    }

    void failed_required_step_stops_with_a_warning() {
        OvpnWindow f;
        const QString openssl = f.add_program(QStringLiteral("openssl"));
        // Two steps name server.csr: the fourth writes it and the fifth signs it. Only the signing
        // also has -CAcreateserial, so the second condition selects the fifth step alone.
        f.te.runner->handler = [](const RunRequest& request) {
            return request.args.contains(QStringLiteral("server.csr")) &&
                           request.args.contains(QStringLiteral("-CAcreateserial"))
                       ? exit_with(2, QStringLiteral("unable to load CA private key"))
                       : exit_with(0);
        };
        f.build();
        f.click("btn_ovpn_quick_pki");
        QVERIFY(f.wait_idle());

        // The signing step was the fifth; nothing ran after it, no key, no templates.
        QCOMPARE(f.runs_of(QStringLiteral("openssl")).size(), size_t(5));
        const QStringList warnings = f.te.prompts->texts(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(
                     QStringLiteral("Hiba (2): %1 x509 -req -in server.csr").arg(openssl)),
                 qPrintable(warnings.first()));
        // The program's own message comes after a blank line, so the user sees the reason as well
        // as the command.
        QVERIFY(warnings.first().endsWith(QStringLiteral("\n\nunable to load CA private key")));
        QVERIFY(!f.log_box().contains(QStringLiteral("Gyors PKI kész.")));
        QVERIFY(f.app_log().contains(QStringLiteral("Gyors PKI hiba: Hiba (2)")));
        // The tls-crypt key and the templates follow only a PKI that went through; a required
        // failure ends the sequence before them.
        QVERIFY(!QFileInfo::exists(f.profile_file(TLS_CRYPT_KEY_FILE)));
        QVERIFY(!QFileInfo::exists(f.profile_file(SERVER_TEMPLATE_FILE)));
    }

    void existing_keys_are_replaced_only_when_confirmed_data() {
        // Answers are used up in the order the questions appear. The unchanged column names the
        // files that must still have their old bytes at the end.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("pki_runs");
        QTest::addColumn<QStringList>("unchanged");

        // With no answer prepared, the question counts as declined. The CA key is thus kept unless
        // somebody says yes.
        QTest::newRow("CA kept by default")
            << QStringList{CA_KEY_FILE} << QList<bool>{} << QStringList{PKI_REPLACE_CA_QUESTION}
            << false << QStringList{CA_KEY_FILE};
        QTest::newRow("CA replaced on yes")
            << QStringList{CA_KEY_FILE} << QList<bool>{true} << QStringList{PKI_REPLACE_CA_QUESTION}
            << true << QStringList{CA_KEY_FILE};
        // Declining the CA question ends the whole run, so the second question is not asked and
        // tls-crypt.key stays too.
        QTest::newRow("CA no stops before the tls question")
            << QStringList{CA_KEY_FILE, TLS_CRYPT_KEY_FILE} << QList<bool>{false}
            << QStringList{PKI_REPLACE_CA_QUESTION} << false
            << QStringList{CA_KEY_FILE, TLS_CRYPT_KEY_FILE};
        // This answer has a smaller reach: it keeps the old tls-crypt.key, but the PKI steps still
        // run.
        QTest::newRow("tls key kept, PKI runs")
            << QStringList{TLS_CRYPT_KEY_FILE} << QList<bool>{false}
            << QStringList{TLS_KEY_REPLACE_QUESTION} << true << QStringList{TLS_CRYPT_KEY_FILE};
        // tls-crypt.key is missing from the unchanged list because no OpenVPN is on the search
        // path, and the page then writes the fallback key itself.
        QTest::newRow("both replaced")
            << QStringList{CA_KEY_FILE, TLS_CRYPT_KEY_FILE} << QList<bool>{true, true}
            << QStringList{PKI_REPLACE_CA_QUESTION, TLS_KEY_REPLACE_QUESTION} << true
            << QStringList{CA_KEY_FILE};
    }

    void existing_keys_are_replaced_only_when_confirmed() {
        QFETCH(QStringList, existing);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, pki_runs);
        QFETCH(QStringList, unchanged);
        OvpnWindow f;
        f.add_program(QStringLiteral("openssl"));
        // The files have to exist before the click, since the questions depend on what lies in the
        // profile folder.
        for (const QString& name : existing) {
            write_bytes(f.profile_file(name), "OLD " + name.toUtf8());
        }
        f.te.prompts->answers.assign(answers.begin(), answers.end());
        f.build();
        f.click("btn_ovpn_quick_pki");
        QVERIFY(f.wait_idle());

        QCOMPARE(f.te.prompts->texts(QStringLiteral("warning_question")), questions);
        QCOMPARE(!f.runs_of(QStringLiteral("openssl")).empty(), pki_runs);
        QCOMPARE(f.log_box().startsWith(QStringLiteral("Gyors PKI kész.")), pki_runs);
        // The fake OpenSSL writes nothing, so an untouched key keeps its old bytes; only the
        // fallback writer could replace tls-crypt.key.
        for (const QString& name : unchanged) {
            QCOMPARE(read_bytes(f.profile_file(name)), "OLD " + name.toUtf8());
        }
        // Only the "both replaced" row gets here: the key existed and is not expected to survive.
        // Its old text must have given way to 512 hexadecimal digits.
        if (existing.contains(TLS_CRYPT_KEY_FILE) && !unchanged.contains(TLS_CRYPT_KEY_FILE)) {
            QCOMPARE(static_key_lines(f.profile_file(TLS_CRYPT_KEY_FILE)).join(QString()).size(),
                     512);
        }
    }

    void tls_key_button_asks_before_replacing() {
        OvpnWindow f;
        write_bytes(f.profile_file(TLS_CRYPT_KEY_FILE), "OLD KEY");
        f.build();
        f.click("btn_ovpn_tls_key");
        // No answer is prepared for the first click, so the question is declined and the old bytes
        // stay.
        QCOMPARE(f.te.prompts->texts(QStringLiteral("warning_question")),
                 QStringList{TLS_KEY_REPLACE_QUESTION});
        QCOMPARE(read_bytes(f.profile_file(TLS_CRYPT_KEY_FILE)), QByteArray("OLD KEY"));

        // With OpenVPN on the search path its own key generator runs, with the full target path.
        const QString openvpn = f.add_program(QStringLiteral("openvpn"));
        f.te.prompts->answers.push_back(true);
        f.click("btn_ovpn_tls_key");
        QVERIFY(f.wait_idle());
        const std::vector<RunRequest> runs = f.runs_of(QStringLiteral("openvpn"));
        // One run in all: the declined first click started nothing.
        QCOMPARE(runs.size(), size_t(1));
        QCOMPARE(runs.front().args,
                 (QStringList{openvpn, QStringLiteral("--genkey"), QStringLiteral("secret"),
                              QDir(f.profile()).filePath(TLS_CRYPT_KEY_FILE)}));
        QCOMPARE(runs.front().timeout_s, TLS_KEY_TIMEOUT_S);
        QVERIFY(f.log_box().endsWith(
            QStringLiteral("tls-crypt kulcs generálva OpenVPN CLI-vel: tls-crypt.key")));
    }

    void sequence_keeps_the_window_live_and_refuses_a_second_start() {
        OvpnWindow f;
        f.add_program(QStringLiteral("openssl"));
        // Nine steps of 60 ms add up to at least 540 ms. Waiting for the whole sequence on the
        // window's thread would show as a gap of that length, well above the 150 ms allowed below.
        f.te.runner->handler = [](const RunRequest&) {
            std::this_thread::sleep_for(60ms);
            return exit_with(0);
        };
        f.build();
        EventLoopStallProbe probe;
        f.click("btn_ovpn_quick_pki");

        // Checked right after the click, before any event is handled: the busy line, the wait
        // cursor and the disabled controls must already be in place, or a second click waiting in
        // the queue could still get through.
        auto* busy_line = f.widget<QLabel>("lbl_ovpn_busy");
        QVERIFY(!busy_line->isHidden());
        QVERIFY(busy_line->text().startsWith(QStringLiteral("Gyors PKI: 1/9. lépés")));
        QCOMPARE(f.page()->cursor().shape(), Qt::WaitCursor);
        for (const char* name :
             {"btn_ovpn_quick_pki", "btn_ovpn_tls_key", "btn_ovpn_bundle", "btn_ovpn_templates",
              "btn_ovpn_client_refresh", "btn_ovpn_client_stop"}) {
            QVERIFY2(!f.widget<QPushButton>(name)->isEnabled(), name);
        }
        // The profile name is locked as well, so the target folder can't change in the middle of a
        // run.
        QVERIFY(!f.widget<QLineEdit>("ed_ovpn_profile")->isEnabled());
        // A second start while one runs (a queued click, a shortcut) does nothing.
        f.page()->generate_quick_pki();
        f.page()->refresh_clients();
        f.page()->stop_all();

        QVERIFY(f.wait_idle());
        // Nine runs, not eighteen, and no tasklist afterwards: the calls made meanwhile were
        // dropped, not saved up for later.
        QCOMPARE(f.runs_of(QStringLiteral("openssl")).size(),
                 quick_pki_plan(QString(), QString()).size());
        QVERIFY(f.runs_of(QStringLiteral("tasklist")).empty());
        QVERIFY(busy_line->isHidden());
        QCOMPARE(f.page()->cursor().shape(), Qt::ArrowCursor);
        QVERIFY2(probe.longest_gap() < 150ms,
                 qPrintable(QString::number(probe.longest_gap().count())));
    }

    void refresh_lists_configs_and_processes_data() {
        QTest::addColumn<int>("config_files");
        QTest::addColumn<QString>("tasklist");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("running");

        QTest::newRow("nothing") << 0 << NO_TASKS << 0 << QStringLiteral("nem");
        QTest::newRow("two processes")
            << 3 << tasklist_csv({4242, 4343}) << 3 << QStringLiteral("igen | PID: 4242, 4343");
        // Only 400 of the 405 files are shown. The empty tasklist output in this row must also be
        // read as "not running".
        QTest::newRow("list cap") << 405 << QString() << 400 << QStringLiteral("nem");
    }

    void refresh_lists_configs_and_processes() {
        QFETCH(int, config_files);
        QFETCH(QString, tasklist);
        QFETCH(int, shown);
        QFETCH(QString, running);
        OvpnWindow f;
        // The files lie one level below the key folder, in a folder the page did not create, so
        // they are found only if the search goes into subfolders.
        const QString configs = QDir(f.keygen_root()).filePath(QStringLiteral("handed_out"));
        for (int index = 0; index < config_files; ++index) {
            write_bytes(QDir(configs).filePath(
                            QStringLiteral("c%1.ovpn").arg(index, 3, 10, QLatin1Char('0'))),
                        "client\n");
        }
        // Present in every row, including the one that expects no entry, which shows that a name
        // ending in .ovpn.example is not taken for a config.
        write_bytes(QDir(configs).filePath(QStringLiteral("template.ovpn.example")), "client\n");
        f.te.runner->handler = [tasklist](const RunRequest& request) {
            return is_program(request, QStringLiteral("tasklist"))
                       ? RunResult{0, tasklist, QString()}
                       : exit_with(0);
        };
        f.build();
        f.click("btn_ovpn_client_refresh");
        QVERIFY(f.wait_idle());

        const QStringList listed = f.items("lst_ovpn_client_cfg");
        QCOMPARE(listed.size(), shown);
        // first() must not be called on an empty list, which is what the "nothing" row has.
        if (shown > 0) {
            QCOMPARE(listed.first(),
                     QDir::toNativeSeparators(QDir(configs).filePath(QStringLiteral("c000.ovpn"))));
        }
        // The number shown is that of the listed entries, so 405 files are reported as 400. The
        // key folder is the sole folder named here.
        QCOMPARE(f.status_line(), QStringLiteral("Állapot: OpenVPN fut: %1 | Konfigok: %2 | "
                                                 "Mappák: %3")
                                      .arg(running, QString::number(shown),
                                           QDir::toNativeSeparators(f.keygen_root())));
        QVERIFY(f.log_box().endsWith(QStringLiteral("OpenVPN kliens lista frissítve.")));
        const std::vector<RunRequest> lists = f.runs_of(QStringLiteral("tasklist"));
        QCOMPARE(lists.size(), size_t(1));
        // The filter restricts the list to openvpn.exe, and /NH leaves out the header, so each
        // line of the CSV is a process.
        QCOMPARE(
            args_after_program(lists.front()),
            (QStringList{QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq openvpn.exe"),
                         QStringLiteral("/FO"), QStringLiteral("CSV"), QStringLiteral("/NH")}));
    }

    void four_config_folders_end_with_dots() {
#ifdef Q_OS_WIN
        QSKIP("the standard OpenVPN folders are absolute paths of the shared Wine prefix, which "
              "other tests read at the same time");
#else
        // Off Windows the fixed folder texts are relative names: made in a folder of the test's
        // own, they exist for the page exactly like the real ones on Windows.
        OvpnWindow f;
        // The working folder belongs to the whole process, so the old one is kept to be put back.
        const QString previous_cwd = QDir::currentPath();
        const QString cwd = f.te.path(QStringLiteral("cwd"));
        QDir().mkpath(cwd);
        QVERIFY(QDir::setCurrent(cwd));
        // Off Windows, the colon and the backslashes are ordinary characters, so each text is the
        // name of a single folder inside cwd.
        const QStringList standard{QStringLiteral("C:\\Program Files\\OpenVPN\\config"),
                                   QStringLiteral("C:\\Program Files\\OpenVPN\\config\\auto"),
                                   QStringLiteral("C:\\Program Files\\OpenVPN\\config\\server")};
        for (const QString& folder : standard) {
            QDir().mkpath(folder);
        }
        f.te.runner->queued.push_back(RunResult{0, NO_TASKS, QString()});
        f.build();
        f.click("btn_ovpn_client_refresh");
        // The result is stored and checked only after the old working folder is back. A QVERIFY
        // that failed here would return at once and leave later tests in this test's folder.
        const bool idle = f.wait_idle();
        QDir::setCurrent(previous_cwd);
        QVERIFY(idle);
        // With the key folder there are four folders. The line names the first three and replaces
        // the rest by " ...".
        QCOMPARE(f.status_line(),
                 QStringLiteral("Állapot: OpenVPN fut: nem | Konfigok: 0 | Mappák: ") +
                     standard.join(QStringLiteral(", ")) + QStringLiteral(" ..."));
#endif
    }

    void stop_all_reports_what_happened_data() {
        // Each row lists the tasklist outputs in the order they are used. The first tells what is
        // running, the one after a taskkill tells what survived, and the last serves the refresh
        // that follows.
        QTest::addColumn<QStringList>("tasklists");
        QTest::addColumn<bool>("taskkill");
        QTest::addColumn<QString>("status");

        QTest::newRow("nothing running")
            << QStringList{NO_TASKS, NO_TASKS} << false << OVPN_NOTHING_TO_STOP_STATUS;
        // The 2 in the status comes from the list taken before the stop, as the one after it is
        // empty.
        QTest::newRow("stopped") << QStringList{tasklist_csv({7, 8}), NO_TASKS, NO_TASKS} << true
                                 << QStringLiteral(
                                        "OpenVPN visszavonás: leállítás kérve (2 folyamat).");
        // The error counts the survivors in the second list, here process 8 alone, and not the two
        // that were running at first.
        QTest::newRow("one survives")
            << QStringList{tasklist_csv({7, 8}), tasklist_csv({8}), tasklist_csv({8})} << true
            << QStringLiteral("OpenVPN leállítás hiba: 1 folyamat még fut (PID: 8)");
    }

    void stop_all_reports_what_happened() {
        QFETCH(QStringList, tasklists);
        QFETCH(bool, taskkill);
        QFETCH(QString, status);
        OvpnWindow f;
        // The handler is copied into the runner, so the list is shared through a pointer.
        // Otherwise takeFirst() would work on a copy, and the check at the end could not see which
        // outputs were used.
        auto outputs = std::make_shared<QStringList>(tasklists);
        f.te.runner->handler = [outputs](const RunRequest& request) {
            if (is_program(request, QStringLiteral("tasklist")) && !outputs->isEmpty()) {
                return RunResult{0, outputs->takeFirst(), QString()};
            }
            // taskkill exits non-zero when a process had already ended: not a failure.
            return exit_with(128);
        };
        f.build();
        f.click("btn_ovpn_client_stop");
        QVERIFY(f.wait_idle());

        const std::vector<RunRequest> kills = f.runs_of(QStringLiteral("taskkill"));
        // With an empty first list, taskkill is not run at all.
        QCOMPARE(kills.size(), size_t(taskkill ? 1 : 0));
        if (taskkill) {
            // Stops by image name, not by process id: /F forces the end and /T takes child
            // processes along.
            QCOMPARE(args_after_program(kills.front()),
                     (QStringList{QStringLiteral("/F"), QStringLiteral("/IM"),
                                  QStringLiteral("openvpn.exe"), QStringLiteral("/T")}));
            QCOMPARE(kills.front().timeout_s, OVPN_PROCESS_COMMAND_TIMEOUT_S);
        }
        // Every list ran: the stop's own and the silent refresh after it.
        QVERIFY(outputs->isEmpty());
        // An exact comparison, so the refresh after the stop must add no line of its own to the
        // box.
        QCOMPARE(f.log_box(), status);
        QVERIFY(f.app_log().contains(status));
        // Even a process that survives is reported in the status only, without a dialog.
        QVERIFY(f.te.prompts->shown.empty());
    }

    void gui_start_needs_the_program() {
        // The window is told that it runs on Windows, since the OpenVPN GUI exists only there.
        OvpnWindow f(true);
        f.build();
        f.click("btn_ovpn_client_gui");
        QCOMPARE(f.log_box(),
                 QStringLiteral("OpenVPN GUI nincs beállítva az Eszközkönyvtárban (openvpn_gui)."));
        QVERIFY(f.te.launcher->launches.empty());

        const QString gui = f.add_program(QStringLiteral("openvpn-gui"));
        // The same window finds the program added a line earlier, so the missing tool was not
        // remembered from the first click.
        f.click("btn_ovpn_client_gui");
        QCOMPARE(f.te.launcher->launches.size(), size_t(1));
        // The GUI goes through the launcher, not the runner: it stays open on its own, and the
        // page does not wait for its end.
        QCOMPARE(f.te.launcher->launches.front().program, gui);
        QVERIFY(f.te.launcher->launches.front().args.isEmpty());
        QVERIFY(f.log_box().endsWith(QStringLiteral("OpenVPN GUI indítva: ") +
                                     QDir::toNativeSeparators(gui)));

        // A start that the system refuses ends as a line in the log box with the system's message,
        // again without a dialog.
        f.te.launcher->fail_with = QStringLiteral("Hozzáférés megtagadva");
        f.click("btn_ovpn_client_gui");
        QVERIFY(f.log_box().endsWith(
            QStringLiteral("OpenVPN GUI indítás hiba: Hozzáférés megtagadva")));
        QVERIFY(f.te.prompts->shown.empty());
    }

    void open_config_dir_falls_back_to_the_key_folder() {
        OvpnWindow f;
        f.build();
        f.click("btn_ovpn_client_open_dir");
        // None of the standard OpenVPN config folders is set up here, so the page opens the key
        // folder instead, and opens it once.
        QCOMPARE(f.te.desktop->urls.size(), size_t(1));
        QCOMPARE(QDir::cleanPath(f.te.desktop->urls.front().toLocalFile()),
                 QDir::cleanPath(f.keygen_root()));
    }

    void path_button_uses_the_tool_library_picker() {
        OvpnWindow f;
        // The file lies outside bin/, so the search path can't find it. If the page shows it
        // later, the path can only come from the choice made in the dialog.
        const QString chosen =
            f.te.path(QStringLiteral("elsewhere/") + program_file(QStringLiteral("openssl")));
        write_bytes(chosen, "MZ");
        f.te.prompts->file_answers.push_back(chosen);
        f.build();
        f.click("btn_ovpn_openssl_path");
        // The choice is stored in the tool library under openssl_cli, and the file info reads it
        // back from there after the refresh.
        QCOMPARE(f.window->context().tools.get(QStringLiteral("openssl_cli")),
                 std::optional(chosen));
        f.click("btn_ovpn_refresh_files");
        QVERIFY2(f.log_box().contains(QStringLiteral("OpenSSL: ") + chosen),
                 qPrintable(f.log_box()));
        QVERIFY(f.log_box().contains(QStringLiteral("EasyRSA: nincs beállítva")));
    }

    void real_quick_pki_and_bundle() {
        const QString openssl = host_tool(QStringLiteral("openssl"));
        if (openssl.isEmpty()) {
            QSKIP(qPrintable(host_tool_skip_reason(QStringLiteral("openssl"))));
        }
        OvpnWindow f;
        // The search path holds only bin/, so the host's program has to be linked into it to be
        // found.
        QVERIFY(QFile::link(openssl, QDir(f.bin).filePath(QStringLiteral("openssl"))));
        const QString openvpn = host_tool(QStringLiteral("openvpn"));
        // OpenVPN is optional: with it the tls-crypt key comes from its own generator, without it
        // from the fallback. The checks below hold for both.
        if (!openvpn.isEmpty()) {
            QVERIFY(QFile::link(openvpn, QDir(f.bin).filePath(QStringLiteral("openvpn"))));
        }
        // Replaced before build(), so the window is set up with the runner that starts real
        // processes.
        f.te.use_runner(std::make_shared<ProcessRunner>(f.te.platform));
        f.build();
        f.widget<QLineEdit>("ed_ovpn_client_cn")->setText(QStringLiteral("Teszt Eszköz"));
        f.click("btn_ovpn_quick_pki");
        // Making the real 2048-bit keys and DH parameters can take far longer than the default of
        // ten seconds, hence up to four minutes.
        QVERIFY(f.wait_idle(240000));

        QVERIFY2(f.log_box().startsWith(QStringLiteral("Gyors PKI kész.\n\n")),
                 qPrintable(f.log_box()));
        QVERIFY(f.te.prompts->texts(QStringLiteral("warning")).isEmpty());
        const QString folder = f.profile();
        // OpenSSL itself confirms that the CA signed both certificates, which comparing arguments
        // can't show.
        QCOMPARE(host_output(openssl,
                             {QStringLiteral("verify"), QStringLiteral("-CAfile"),
                              QStringLiteral("ca.crt"), QStringLiteral("server.crt"),
                              QStringLiteral("Teszt_Eszk_z.crt")},
                             folder),
                 QStringLiteral("server.crt: OK\nTeszt_Eszk_z.crt: OK\n"));
        const QString files = f.items("lst_ovpn_files").join(u'\n');
        for (const QString& name :
             {QStringLiteral("ca.crt"), QStringLiteral("server.key"),
              QStringLiteral("Teszt_Eszk_z.key"), QStringLiteral("dh.pem"),
              QStringLiteral("tls-crypt.key"), QStringLiteral("server.conf.example")}) {
            // The three blanks and the bracket stand right after the name, so a file with a longer
            // ending is not taken for this one.
            QVERIFY2(files.contains(name + QStringLiteral("   [")), qPrintable(name));
        }
        for (const QString& key : {QStringLiteral("ca.key"), QStringLiteral("server.key"),
                                   QStringLiteral("Teszt_Eszk_z.key"), TLS_CRYPT_KEY_FILE}) {
            // Key files may be read and written by their owner alone. ca.key matters most, because
            // whoever holds it can issue certificates that the server and its clients accept.
            QCOMPARE(posix_mode(QDir(folder).filePath(key)), 0600);
        }

        f.click("btn_ovpn_bundle");
        QVERIFY(f.wait_idle());
        const QString bundle =
            QDir(folder).filePath(QStringLiteral("Teszt_Eszk_z_client_bundle.zip"));
        QVERIFY(f.app_log().contains(
            QStringLiteral("Kliens csomag elkészült: Teszt_Eszk_z_client_bundle.zip")));
        ZipArchive zip(bundle, ZipArchive::Mode::Read);
        // The archive keeps the order of the bundle members, and ca.key is not among them.
        QCOMPARE(zip.names(),
                 (QStringList{QStringLiteral("ca.crt"), QStringLiteral("Teszt_Eszk_z.crt"),
                              QStringLiteral("Teszt_Eszk_z.key"), TLS_CRYPT_KEY_FILE,
                              QStringLiteral("Teszt_Eszk_z.ovpn"), QStringLiteral("README.txt")}));
        // The bundle refreshes the client panel silently.
        QVERIFY(f.status_line().startsWith(QStringLiteral("Állapot: OpenVPN fut: ")));

        // No key material in either log.
        const QString app_log = f.app_log();
        // Private key files in PEM form have these words in their first line, so finding them
        // would mean that a key's content had reached a log.
        QVERIFY(!app_log.contains(QStringLiteral("PRIVATE KEY")));
        QVERIFY(!f.log_box().contains(QStringLiteral("PRIVATE KEY")));
        const QStringList secret = static_key_lines(QDir(folder).filePath(TLS_CRYPT_KEY_FILE));
        // The lines are joined because OpenVPN's generator spreads the key over several lines,
        // while the fallback writes one. Both come to 512 digits, and the length shows that the
        // key was really read before the logs are searched for it.
        QCOMPARE(secret.join(QString()).size(), 512);
        QVERIFY(!shows_any(app_log, secret));
        QVERIFY(!shows_any(f.log_box(), secret));
    }
};

// Creates a QApplication, which the widgets need, unlike the model's tests.
QTEST_MAIN(TestOpenVpnPage)
#include "test_openvpn_page.moc"
