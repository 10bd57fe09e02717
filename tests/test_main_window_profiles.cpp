/*
 * Drives a main window through its profiles page and checks what saving, activating, exporting,
 * importing and deleting a lab profile leaves behind in the widgets, the store file, memory, the
 * audit log and the text log. A test builds a Fixture, which writes the start-up file, fixes the
 * clock, puts scripted prompts in place of dialogs and then opens the window. Answers have to be
 * queued before the click that needs them; the results are compared afterwards. Slots ending in
 * _data supply the rows for the slot of the same name without that ending.
 */
#include "fakes/find_widget.h"
#include "fakes/test_environment.h"
#include "main_window.h"
#include "model/audit.h"
#include "model/lab_profiles.h"
#include "model/presets.h"
#include "sessions/profiles_page.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::find_widget;
using korvane::testing::read_bytes;
using korvane::testing::ScriptedPrompts;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// Kept in the text form that the store uses for timestamps, so the same constant sets the clock
// and serves as the expected created_at or updated_at.
const QString NOW = u"2024-06-01 12:00:00"_s;
// Serves both as the preset value in a snapshot and as the key into preset_targets, so the two
// must stay identical.
const QString NAS_PRESET = u"Headless Linux / NAS (SSH/SFTP)"_s;

// Scripted prompts that also keep the path each save dialog suggested.
class SaveDialogPrompts : public ScriptedPrompts {
public:
    // One entry per save dialog, in the order they were opened.
    QStringList suggested;

    QString save_file(const QString& caption, const QString& path, const QString& filter) override {
        // Recorded before the scripted answer is taken, so the suggestion is kept whatever the
        // dialog returns.
        suggested << path;
        return ScriptedPrompts::save_file(caption, path, filter);
    }
};

struct Fixture {
    explicit Fixture(const QByteArray& profiles_file = {}) {
        // Every time the code asks this clock it gets the same moment, which lets the tests
        // compare timestamps exactly.
        te.clock->now_fn = [] {
            return QDateTime::fromString(NOW, u"yyyy-MM-dd HH:mm:ss"_s);
        };
        // The file has to exist before the window is built, because tests use the list straight
        // after construction. With no argument nothing is written, which differs from passing
        // "{}", a file holding an empty object.
        if (!profiles_file.isEmpty()) {
            write_bytes(te.paths->lab_profiles_path, profiles_file);
        }
        auto scripted = std::make_shared<SaveDialogPrompts>();
        // A borrowed pointer: the local shared_ptr and env both end with this constructor, so it
        // stays valid only while the window keeps its share of the prompts.
        prompts = scripted.get();
        Environment env = te.env();
        env.prompts = scripted;
        window = std::make_unique<MainWindow>(env);
        window->goto_page(u"profiles"_s);
    }

    ProfilesPage& page() const { return *find_widget<ProfilesPage>(*window, u"tab_profiles"_s); }
    template <class W> W* widget(const QString& name) const {
        return find_widget<W>(*window, name);
    }
    // QPushButton::click() does nothing on a disabled button, so a check that expects no effect
    // should also look for the prompt or another visible sign.
    void click(const QString& button) const { widget<QPushButton>(button)->click(); }
    QListWidget* list() const { return widget<QListWidget>(u"lst_profiles"_s); }
    // Makes the item of this name current and selected, as a click does.
    void select(const QString& name) const {
        for (int row = 0; row < list()->count(); ++row) {
            // Matches the name stored under Qt::UserRole and not the visible text, which also
            // carries the description, as in "ESP32 lab — pad".
            if (list()->item(row)->data(Qt::UserRole).toString() == name) {
                list()->setCurrentRow(row);
                return;
            }
        }
        // QFAIL records the failure and returns from this helper only; the calling test carries on
        // with its next line.
        QFAIL(qPrintable(u"no list item "_s + name));
    }
    // Reads the file again on each call, so it shows what was really written, while document()
    // shows what the window holds in memory. The two can differ after a failed write.
    Json stored() const {
        return Json::parse(read_bytes(te.paths->lab_profiles_path).toStdString());
    }
    const Json& document() const { return window->context().documents.lab_profiles; }
    // Keeps the order of the log entries, so comparing with a full list checks the sequence and
    // also that nothing extra was audited.
    QStringList audit_actions() const {
        QStringList actions;
        for (const AuditEntry& entry : window->context().audit_log.entries()) {
            actions << entry.action;
        }
        return actions;
    }
    QString log_text() const { return QString::fromUtf8(read_bytes(te.paths->log_path)); }

    // Members are destroyed in reverse order, so the window goes first and the environment it
    // works on outlives it. Keep te declared above window.
    TestEnvironment te;
    SaveDialogPrompts* prompts = nullptr;
    std::unique_ptr<MainWindow> window;
};

QByteArray profiles_file(const Json& profiles, bool safe_lab_mode = false) {
    Json document = {
        {"version", "4.3.5"}, {"profiles", profiles}, {"safe_lab_mode_default", safe_lab_mode}};
    return QByteArray::fromStdString(dump_document(document));
}

// Both timestamps are earlier than NOW, so a test can tell a value that was kept from one that was
// written again.
Json profile_with(const QString& name, const Json& snapshot) {
    return {{"name", ss(name)},
            {"desc", ""},
            {"created_at", "2024-01-01 08:00:00"},
            {"updated_at", "2024-01-01 08:00:00"},
            {"snapshot", snapshot}};
}

QString text_of(const Json& object, const char* key) {
    return json_text(object, key);
}

} // namespace

class TestMainWindowProfiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts from an object with neither version nor profiles, so the first save has to supply the
    // whole document structure. The typed "  ESP32 lab " must be stored trimmed, as "ESP32 lab".
    void the_first_save_into_the_start_up_file() {
        Fixture f("{}");
        f.widget<QLineEdit>(u"ed_profile_name"_s)->setText(u"  ESP32 lab "_s);
        f.widget<QLineEdit>(u"ed_profile_desc"_s)->setText(u"pad"_s);
        f.click(u"btn_profile_save"_s);

        const Json stored = f.stored();
        QCOMPARE(text_of(stored, "version"), u"4.3.5"_s);
        QVERIFY(stored.at("safe_lab_mode_default") == Json(false));
        QCOMPARE(stored.at("profiles").size(), 1u);
        // Refers into the local copy named stored; binding it to f.stored() directly would leave
        // it dangling, since that returns a temporary.
        const Json& profile = stored.at("profiles")[0];
        QCOMPARE(text_of(profile, "name"), u"ESP32 lab"_s);
        QCOMPARE(text_of(profile, "created_at"), NOW);
        QCOMPARE(text_of(profile.at("snapshot"), "preset"), CUSTOM_PRESET_NAME);
        QCOMPARE(text_of(profile.at("snapshot"), "tool_pack"), ALL_TOOLS_PACK);
        QCOMPARE(f.audit_actions(), QStringList{PROFILE_SAVE});
        QVERIFY(f.log_text().contains(u"Lab profil mentve: ESP32 lab"_s));
        QCOMPARE(f.list()->count(), 1);
        QCOMPARE(f.list()->item(0)->text(), u"ESP32 lab — pad"_s);
    }

    void an_empty_name_is_asked_for() {
        Fixture f;
        // An empty optional stands for a cancelled input dialog. The first click must therefore
        // save nothing, and the second, answered with "  Kérdezett ", must account for the only
        // audit entry.
        f.prompts->text_answers.push_back(std::nullopt);
        f.click(u"btn_profile_save"_s);
        f.prompts->text_answers.push_back(u"  Kérdezett "_s);
        f.click(u"btn_profile_save"_s);

        QCOMPARE(f.prompts->texts(u"text_input"_s),
                 (QStringList{PROFILE_NAME_LABEL, PROFILE_NAME_LABEL}));
        QCOMPARE(f.audit_actions(), QStringList{PROFILE_SAVE});
        QVERIFY(profile_by_name(f.stored(), u"Kérdezett"_s));
        // The answer given in the dialog is used for the save but does not end up in the name
        // field.
        QCOMPARE(f.widget<QLineEdit>(u"ed_profile_name"_s)->text(), QString());
    }

    void saving_over_a_profile_keeps_its_creation_and_imported_keys() {
        Json imported = profile_with(u"Pi"_s, Json::object());
        // A key that the page has no field for; it must survive when the profile is saved again.
        imported["owner"] = "szerviz";
        Fixture f(profiles_file(Json::array({imported})));
        f.select(u"Pi"_s);
        // Selecting fills the name field, and that name is what makes the save replace the entry:
        // the list stays at one profile, with created_at kept and updated_at set to NOW.
        QCOMPARE(f.widget<QLineEdit>(u"ed_profile_name"_s)->text(), u"Pi"_s);
        f.widget<QLineEdit>(u"ed_profile_desc"_s)->setText(u"új leírás"_s);
        f.click(u"btn_profile_save"_s);

        const Json stored = f.stored();
        QCOMPARE(stored.at("profiles").size(), 1u);
        const Json& profile = stored.at("profiles")[0];
        QCOMPARE(text_of(profile, "created_at"), u"2024-01-01 08:00:00"_s);
        QCOMPARE(text_of(profile, "updated_at"), NOW);
        QCOMPARE(text_of(profile, "desc"), u"új leírás"_s);
        QCOMPARE(text_of(profile, "owner"), u"szerviz"_s);
    }

    void a_public_session_target_is_asked_about_data() {
        QTest::addColumn<bool>("mode_before");
        QTest::addColumn<bool>("mode_in_snapshot");
        // Without a value the row expects no question at all; false means No and true means Yes.
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<QString>("session_target");
        QTest::newRow("mode on, No empties") << true << true << std::optional(false) << QString();
        QTest::newRow("mode on, Yes sets") << true << true << std::optional(true) << u"8.8.8.8"_s;
        QTest::newRow("mode off, no question")
            << false << false << std::optional<bool>() << u"8.8.8.8"_s;
        // A profile saved with the mode off must not carry a public address past it.
        QTest::newRow("mode on, snapshot off, No empties")
            << true << false << std::optional(false) << QString();
        // A question is due when the mode is on either before activation or in the snapshot. Here
        // it is off before and on in the snapshot, so the question comes, and No leaves the
        // session target empty.
        QTest::newRow("mode off, snapshot on, No empties")
            << false << true << std::optional(false) << QString();
    }

    void a_public_session_target_is_asked_about() {
        QFETCH(bool, mode_before);
        QFETCH(bool, mode_in_snapshot);
        QFETCH(std::optional<bool>, answer);
        QFETCH(QString, session_target);
        const Json snapshot = {{"session_target_ip", " 8.8.8.8 "},
                               {"safe_lab_mode", mode_in_snapshot}};
        Fixture f(profiles_file(Json::array({profile_with(u"Pi"_s, snapshot)}), mode_before));
        // The spy only records signals sent after it is attached, so it has to come before the
        // click.
        QSignalSpy session(&f.page(), &ProfilesPage::session_target_requested);
        if (answer) {
            f.prompts->answers.push_back(*answer);
        }
        f.select(u"Pi"_s);
        f.click(u"btn_profile_apply"_s);

        QCOMPARE(f.prompts->texts(u"warning_question"_s).size(), answer ? 1 : 0);
        // The signal is expected once in every row; a refused address is reported as an empty
        // string and not by leaving the signal out.
        QCOMPARE(session.size(), 1);
        QCOMPARE(session.at(0).at(0).toString(), session_target);
        // The answer concerns the address only. Whether Yes or No, the mode ends up as the
        // snapshot says.
        QCOMPARE(f.window->context().documents.safe_lab_mode, mode_in_snapshot);
        QCOMPARE(f.widget<QCheckBox>(u"chk_safe_lab_mode"_s)->isChecked(), mode_in_snapshot);
    }

    void the_mode_of_a_snapshot_is_switched_before_the_activation_is_audited() {
        const Json snapshot = {{"session_target_ip", "10.0.0.9"}, {"safe_lab_mode", true}};
        // The file starts with the mode off, so activating this snapshot is a real change and must
        // produce an audit entry of its own.
        Fixture f(profiles_file(Json::array({profile_with(u"Pi"_s, snapshot)})));
        QVERIFY(!f.widget<QCheckBox>(u"chk_safe_lab_mode"_s)->isChecked());
        f.select(u"Pi"_s);
        f.click(u"btn_profile_apply"_s);

        QVERIFY(f.widget<QCheckBox>(u"chk_safe_lab_mode"_s)->isChecked());
        QCOMPARE(f.audit_actions(), (QStringList{SAFE_LAB_MODE_SET, PROFILE_APPLY}));
        // The front entry is the mode switch, as the order checked just above shows.
        QCOMPARE(audit_details_text(f.window->context().audit_log.entries().front().details),
                 uR"({"enabled": true})"_s);
        QVERIFY(f.stored().at("safe_lab_mode_default") == Json(true));
        QVERIFY(f.log_text().contains(u"Lab profil aktiválva: Pi"_s));
    }

    void activation_sets_the_preset_and_replaces_its_target_data() {
        QTest::addColumn<QString>("target_ip");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("stored_ip");
        QTest::newRow("a target") << u" 10.67.10.20 "_s << 2222 << u"10.67.10.20"_s;
        QTest::newRow("an empty target clears the saved one") << QString() << 0 << QString();
    }

    void activation_sets_the_preset_and_replaces_its_target() {
        QFETCH(QString, target_ip);
        QFETCH(int, port);
        QFETCH(QString, stored_ip);
        const Json snapshot = {{"preset", ss(NAS_PRESET)},
                               {"preset_target_ip", ss(target_ip)},
                               {"preset_target_port", port}};
        Fixture f(profiles_file(Json::array({profile_with(u"NAS"_s, snapshot)})));
        // Has to be a reference, because it first plants the old target in the window's live
        // document and later reads the result of the activation from the same place.
        Json& targets = f.window->context().documents.preset_targets;
        targets[ss(NAS_PRESET)] = {{"ip", "10.67.10.99"}, {"port", 22}};
        f.select(u"NAS"_s);
        f.click(u"btn_profile_apply"_s);

        // The host address is the same in both rows, so it comes with the preset and does not
        // depend on the target in the snapshot.
        QCOMPARE(f.widget<QLineEdit>(u"ed_host_ip"_s)->text(), u"10.67.10.1"_s);
        const PresetTarget saved = get_preset_target(targets, NAS_PRESET);
        QCOMPARE(saved.ip, stored_ip);
        QCOMPARE(saved.port, port);
        // Checks the file as well, since a change made only in memory would pass the comparisons
        // above.
        const Json on_disk = Json::parse(read_bytes(f.te.paths->preset_targets_path).toStdString());
        QCOMPARE(get_preset_target(on_disk, NAS_PRESET).ip, stored_ip);
    }

    void a_name_with_an_em_dash_can_be_activated_exported_and_deleted() {
        // The name contains the same " — " that separates name and description in the list.
        // Cutting the item text "Pi — műhely — asztal" at the first dash would give "Pi", which
        // matches no profile.
        const QString name = u"Pi — műhely"_s;
        Json profile = profile_with(name, Json::object());
        profile["desc"] = "asztal";
        Fixture f(profiles_file(Json::array({profile})));
        QCOMPARE(f.list()->item(0)->text(), u"Pi — műhely — asztal"_s);
        f.select(name);
        f.click(u"btn_profile_apply"_s);
        const QString path = f.te.path(u"export.json"_s);
        f.prompts->file_answers.push_back(path);
        f.click(u"btn_profile_export"_s);
        f.prompts->answers.push_back(true);
        f.click(u"btn_profile_delete"_s);

        // An info prompt here would mean that one of the three buttons had not found the selected
        // profile.
        QVERIFY(f.prompts->texts(u"info"_s).isEmpty());
        QCOMPARE(f.prompts->texts(u"question"_s), QStringList{profile_delete_question(name)});
        QCOMPARE(f.audit_actions(), (QStringList{PROFILE_APPLY, PROFILE_EXPORT, PROFILE_DELETE}));
        QVERIFY(f.stored().at("profiles").empty());
        QVERIFY(QFile::exists(path));
    }

    void nothing_selected_asks_for_a_profile_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("activate") << u"btn_profile_apply"_s;
        QTest::newRow("export") << u"btn_profile_export"_s;
        QTest::newRow("delete") << u"btn_profile_delete"_s;
    }

    void nothing_selected_asks_for_a_profile() {
        QFETCH(QString, button);
        Fixture f(profiles_file(Json::array({profile_with(u"Pi"_s, Json::object())})));
        f.select(u"Pi"_s);
        // The New button has to drop the selection made just before, so the button under test
        // finds no profile even though the list still holds one.
        f.click(u"btn_profile_new"_s);
        QCOMPARE(f.widget<QLineEdit>(u"ed_profile_name"_s)->text(), QString());
        QCOMPARE(f.widget<QTextEdit>(u"txt_profile_preview"_s)->toPlainText(), NO_PROFILE_SELECTED);
        f.click(button);
        QCOMPARE(f.prompts->texts(u"info"_s), QStringList{CHOOSE_PROFILE});
        QVERIFY(f.audit_actions().isEmpty());
    }

    void a_damaged_profile_is_not_activated() {
        Json damaged = profile_with(u"Pi"_s, Json::object());
        // A string where an object belongs. The profile still appears in the list and can be
        // selected; it is turned down only on activation.
        damaged["snapshot"] = "semmi";
        Fixture f(profiles_file(Json::array({damaged})));
        f.select(u"Pi"_s);
        f.click(u"btn_profile_apply"_s);
        QCOMPARE(f.prompts->texts(u"warning"_s), QStringList{PROFILE_DAMAGED});
        QVERIFY(f.audit_actions().isEmpty());
    }

    void an_invalid_import_changes_nothing_data() {
        QTest::addColumn<QByteArray>("content");
        // The three rows fail at different points: valid JSON of the wrong type, an object lacking
        // its name, and text that does not parse. All of them must give the same warning.
        QTest::newRow("a list") << QByteArray(R"([{"name": "Pi"}])");
        QTest::newRow("no name") << QByteArray(R"({"desc": "x"})");
        QTest::newRow("not JSON") << QByteArray("{name");
    }

    void an_invalid_import_changes_nothing() {
        QFETCH(QByteArray, content);
        Fixture f(profiles_file(Json::array({profile_with(u"Pi"_s, Json::object())})));
        // Raw bytes are compared, so even rewriting the file with equal content in another layout
        // would fail the test.
        const QByteArray before = read_bytes(f.te.paths->lab_profiles_path);
        const QString path = f.te.path(u"import.json"_s);
        write_bytes(path, content);
        f.prompts->file_answers.push_back(path);
        f.click(u"btn_profile_import"_s);

        QCOMPARE(f.prompts->texts(u"warning"_s),
                 QStringList{u"Import hiba: Érvénytelen profil JSON"_s});
        QCOMPARE(read_bytes(f.te.paths->lab_profiles_path), before);
        QCOMPARE(f.list()->count(), 1);
        QVERIFY(f.audit_actions().isEmpty());
    }

    void export_then_import_gives_the_profile_back() {
        Json profile =
            profile_with(u"NUL"_s, {{"adapter_alias", "Ethernet 2"}, {"preset", "Egyéni"}});
        profile["owner"] = "szerviz";
        Fixture f(profiles_file(Json::array({profile})));
        const QString path = f.te.path(u"_NUL.json"_s);
        f.select(u"NUL"_s);
        f.prompts->file_answers.push_back(path);
        f.click(u"btn_profile_export"_s);
        QCOMPARE(f.prompts->suggested, QStringList{u"_NUL.json"_s});
        // The export is the bare profile, without the surrounding document, and includes the extra
        // owner key.
        QCOMPARE(read_bytes(path), QByteArray::fromStdString(dump_document(profile)));

        f.prompts->answers.push_back(true);
        f.click(u"btn_profile_delete"_s);
        // Confirms the profile has left memory, so what is found after the import can only have
        // come from the exported file.
        QVERIFY(!profile_by_name(f.document(), u"NUL"_s));
        f.prompts->file_answers.push_back(path);
        f.click(u"btn_profile_import"_s);

        // Compares whole profiles, which means the import must keep the old created_at and
        // updated_at and not stamp them with NOW.
        QVERIFY(f.stored().at("profiles") == Json::array({profile}));
        QCOMPARE(f.audit_actions(), (QStringList{PROFILE_EXPORT, PROFILE_DELETE, PROFILE_IMPORT}));
        const Json& imported = f.window->context().audit_log.entries().back().details;
        QCOMPARE(text_of(imported, "path"), path);
        QVERIFY(f.log_text().contains(u"Profil export: "_s + path));
        QVERIFY(f.log_text().contains(u"Profil import: NUL"_s));
        QCOMPARE(f.list()->count(), 1);
    }

    void a_failed_write_is_reported_and_not_audited_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("warning_prefix");
        QTest::addColumn<QString>("success_line");
        QTest::newRow("save") << u"save"_s << QString() << u"Lab profil mentve"_s;
        // No success line is listed for the toggle, so the log check for it is skipped further
        // down.
        QTest::newRow("toggle") << u"toggle"_s << QString() << QString();
        QTest::newRow("delete") << u"delete"_s << QString() << u"Lab profil törölve"_s;
        QTest::newRow("import") << u"import"_s << u"Import hiba: "_s << u"Profil import: "_s;
    }

    void a_failed_write_is_reported_and_not_audited() {
        QFETCH(QString, action);
        QFETCH(QString, warning_prefix);
        QFETCH(QString, success_line);
        Fixture f(profiles_file(Json::array({profile_with(u"Pi"_s, Json::object())})));
        const QString import_path = f.te.path(u"Uj.json"_s);
        // The name differs from "Pi", so the import adds a second profile and does not replace the
        // first.
        write_bytes(import_path, R"({"name": "Új"})");
        // A folder where the file should be: every write of it fails.
        const QString store = f.te.paths->lab_profiles_path;
        // The window has already loaded the file at this point. The file must be removed first,
        // because mkpath cannot create a folder where a file of that name exists.
        QVERIFY(QFile::remove(store));
        QVERIFY(QDir().mkpath(store));

        if (action == u"save") {
            f.widget<QLineEdit>(u"ed_profile_name"_s)->setText(u"Új"_s);
            f.click(u"btn_profile_save"_s);
        } else if (action == u"toggle") {
            f.widget<QCheckBox>(u"chk_safe_lab_mode"_s)->click();
        } else if (action == u"delete") {
            f.select(u"Pi"_s);
            f.prompts->answers.push_back(true);
            f.click(u"btn_profile_delete"_s);
        } else {
            f.prompts->file_answers.push_back(import_path);
            f.click(u"btn_profile_import"_s);
        }

        const QStringList warnings = f.prompts->texts(u"warning"_s);
        QCOMPARE(warnings.size(), 1);
        // The warning must name the store path, which shows that it reports the failed write and,
        // for the import, not a problem with the imported file.
        QVERIFY2(warnings[0].startsWith(warning_prefix) && warnings[0].contains(store),
                 qPrintable(warnings[0]));
        // Cuts off "Import hiba: " where the row has it; what remains must appear in the log
        // through profile_write_failure_line, so the warning and the log give the same error.
        const QString store_error = warnings[0].mid(warning_prefix.size());
        QVERIFY(f.log_text().contains(profile_write_failure_line(store_error)));
        QVERIFY(f.audit_actions().isEmpty());
        // Every text contains the empty string, so without this guard the toggle row would fail.
        if (!success_line.isEmpty()) {
            QVERIFY(!f.log_text().contains(success_line));
        }
        // Memory keeps the change; the next successful write carries it.
        if (action == u"toggle") {
            QVERIFY(f.window->context().documents.safe_lab_mode);
        } else {
            // Starting from one profile, delete leaves 0, while save and import each add one and
            // give 2.
            QCOMPARE(f.list()->count(), action == u"delete" ? 0 : 2);
        }
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TestMainWindowProfiles)
#include "test_main_window_profiles.moc"
