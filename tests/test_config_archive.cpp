/*
 * Checks how the application's configuration files travel between installs in a ZIP archive and
 * how a factory reset empties them. The first tests call the planning and reading functions
 * directly: archive members go in, a plan comes out with the writes, the skipped members and an
 * adapter backup that waits for a decision. The later ones drive the real window through one rig:
 * files, simulated adapters and scripted answers are put in place first, a button is clicked, and
 * the outcome is compared across disk, memory, audit log, message log and message boxes. Files
 * meant to be loaded at start-up must be written before the window is built.
 */
#include "fakes/lab_view_navigation.h"
#include "fakes/lab_window_fixture.h"
#include "lab/lab_controller.h"
#include "model/audit.h"
#include "model/config_archive.h"
#include "model/tool_packs.h"
#include "records/config_archive.h"
#include "services/config_archive_files.h"
#include "services/zip_archive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::find_widget;
using korvane::testing::LabWindowFixture;
using korvane::testing::read_bytes;
using korvane::testing::SimulatedAdapter;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// Takes the entry from the production whitelist, so a test member carries the same archive path
// that the planner and the log lines use.
ConfigFile whitelisted(ConfigStore store) {
    for (const ConfigFile& file : app_config_whitelist()) {
        if (file.store == store) {
            return file;
        }
    }
    // A store that is not on the list gives a default entry instead of a failure; the test then
    // fails later, where it compares paths or messages.
    return {};
}

// The third field, the read error, stays empty, which stands for a member that was read without
// trouble. A test that wants a damaged member sets read_error afterwards.
ReadConfigMember member(ConfigStore store, const QByteArray& bytes) {
    return {whitelisted(store), bytes, {}};
}

// One document of every configuration file, as another install would hold them.
const std::vector<std::pair<QString, QByteArray>> OTHER_INSTALL{
    {u"app/config/tool_paths.json"_s, "{\n  \"putty\": \"C:/Tools/putty.exe\"\n}"},
    {u"app/config/tool_meta.json"_s, "{\n  \"putty\": {\n    \"manual_version\": \"0.81\"\n  }\n}"},
    {u"app/config/tool_packs.json"_s,
     "{\n  \"version\": \"4.3.5\",\n  \"packs\": [\n    {\n      \"name\": \"Saját\",\n"
     "      \"tools\": [\"putty\"]\n    }\n  ]\n}"},
    {u"app/config/preset_targets.json"_s,
     "{\n  \"Raspberry (SSH/SFTP)\": {\n    \"ip\": \"10.66.66.120\",\n    \"port\": 22\n  }\n}"},
    {u"app/config/lab_sessions.json"_s,
     "{\n  \"Pi\": {\n    \"name\": \"Pi\",\n    \"adapter\": \"Ethernet 2\"\n  }\n}"},
    {u"app/config/dhcp_reservations.json"_s,
     "[\n  {\n    \"mac\": \"AA-BB-CC-DD-EE-01\",\n    \"ip\": \"10.66.66.120\",\n"
     "    \"name\": \"pi\"\n  }\n]"},
    {u"app/config/lab_profiles.json"_s,
     "{\n  \"version\": \"4.3.5\",\n  \"profiles\": [\n    {\n      \"name\": \"Műhely\"\n    }\n"
     "  ],\n  \"safe_lab_mode_default\": true\n}"},
    {u"app/config/tool_install_wizard_state.json"_s,
     "{\n  \"putty\": {\n    \"opened_download\": true\n  }\n}"},
    {u"app/config/setup_wizard_state.json"_s, "{\n  \"completed\": true\n}"},
    {u"app/state/adapter_backup.json"_s,
     "{\n  \"alias\": \"Ethernet 9\",\n  \"dhcp\": \"Enabled\",\n  \"gateway\": null,\n"
     "  \"dns\": [],\n  \"ips\": []\n}"},
    {u"app/state/audit_log.json"_s,
     "[\n  {\n    \"ts\": \"2026-01-02 03:04:05\",\n    \"level\": \"INFO\",\n"
     "    \"action\": \"PROFILE_SAVE\",\n    \"details\": {\n      \"name\": \"Műhely\"\n    }\n"
     "  }\n]"},
};

// A static address with gateway and DNS on "Ethernet 2", as another machine's backup holds it.
const QByteArray FOREIGN_BACKUP =
    "{\n  \"alias\": \"Ethernet 2\",\n  \"dhcp\": \"Disabled\",\n  \"gateway\": \"192.168.1.1\",\n"
    "  \"dns\": [\n    \"192.168.1.1\"\n  ],\n  \"ips\": [\n    {\n      \"IPAddress\": "
    "\"192.168.1.50\",\n"
    "      \"PrefixLength\": 24\n    }\n  ]\n}";
// The address, gateway and DNS in this line come from FOREIGN_BACKUP, so the two have to be
// changed together. Both the plan test and the window test expect exactly this text when the user
// says no.
const QString FOREIGN_BACKUP_DECLINED =
    u"Beállítás import kihagyva (app/state/adapter_backup.json): nem hagytad jóvá (Ethernet 2: "
    u"192.168.1.50/24, átjáró 192.168.1.1, DNS 192.168.1.1)"_s;

// What the JSON library says about text it cannot parse.
QString parser_message(const char* text) {
    // The expected text is produced by running the same parser on the same input, so the tests do
    // not depend on how the library words its errors. The input has to be invalid JSON.
    try {
        const Json parsed = Json::parse(text);
        Q_UNUSED(parsed);
    } catch (const Json::exception& error) {
        return QString::fromUtf8(error.what());
    }
    // Reached only when the text parsed, in which case there is no message to compare with.
    return {};
}

// Spoils the checksum a member's local header and the central directory record for it, so
// that its data no longer reads back.
void damage_checksum(const QString& path, const QByteArray& member_name) {
    // The member has to be in the archive, because the offsets below are counted from where its
    // name is found.
    QByteArray bytes = read_bytes(path);
    // The local header has its checksum 16 bytes before the name, the central record 30.
    const qsizetype local = bytes.indexOf(member_name);
    // In a ZIP file the local headers come before the central directory, so the first hit is the
    // local one. Searching on from the end of that hit keeps the same name from being found twice.
    const qsizetype central = bytes.indexOf(member_name, local + member_name.size());
    // A local header has its checksum at offset 14 and the name at 30, hence 16; a central record
    // has them at 16 and 46, hence 30.
    for (const qsizetype crc : {local - 16, central - 30}) {
        // An exclusive or with a value other than zero changes the byte whatever it was, so the
        // stored checksum is sure to differ from the right one. The member's data stays as it was
        // written.
        bytes[crc] = char(bytes[crc] ^ 0x5a);
    }
    write_bytes(path, bytes);
}

// Archive names are paths relative to the application root, so the same string serves for the
// member in the ZIP and for the file on disk.
QString disk(const TestEnvironment& te, const QString& archive_path) {
    return QDir(te.paths->app_root).filePath(archive_path);
}

// Writes the names exactly as given and in the given order, without consulting the whitelist. That
// lets tests build archives the export would not produce, such as ones with root-level or wrongly
// cased names.
void write_zip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& members) {
    ZipArchive zip(path, ZipArchive::Mode::Create);
    for (const auto& [name, bytes] : members) {
        zip.add(name, bytes);
    }
    // Closed here so that the archive is complete before a test damages it, reads it or hands it
    // to the import.
    zip.close();
}

// The result is in whitelist order, which the export test relies on when it compares this list
// with the archive's names and the manifest.
QStringList existing_whitelisted(const TestEnvironment& te) {
    QStringList present;
    for (const ConfigFile& file : app_config_whitelist()) {
        if (QFileInfo::exists(disk(te, file.archive_path))) {
            present << file.archive_path;
        }
    }
    return present;
}

// Sorted by name, and the name holds the date and time from year to second, so the order is also
// by age. Tests that take front() expect a single backup.
QStringList zip_backups(const TestEnvironment& te) {
    return QDir(te.paths->exports_dir)
        .entryList({u"app_config_backup_*.zip"_s}, QDir::Files, QDir::Name);
}

// A window on the simulated notebook; `lab` adds the lab and uplink ports and selects the first.
struct ArchiveRig {
    // Owns the test environment as well as the window, so paths, prompts and adapters obtained
    // through the rig are valid only as long as the rig is.
    LabWindowFixture fx;

    // The adapters are added here because the window is only created by build(), which then finds
    // them in place. Tests that change an adapter's settings do so between the two.
    explicit ArchiveRig(bool lab = false) {
        if (lab) {
            fx.host->add_adapter(korvane::testing::lab_port_adapter());
            fx.host->add_adapter(korvane::testing::uplink_adapter());
        }
    }
    // Selecting the lab adapter works only on a rig constructed with lab set to true, since that
    // is what adds the ports.
    MainWindow& build(bool select_lab = false) {
        MainWindow& window = fx.build();
        // A warning is logged instead of using QVERIFY, which returns without a value and so
        // cannot stand in a function that returns a reference.
        if (select_lab && !fx.select_adapter(u"Ethernet 2"_s)) {
            qWarning("lab adapter not listed");
        }
        return window;
    }
    const TestEnvironment& te() const { return fx.test_env; }
    // The prompts are reached through a pointer, so even this const method gives access to queues
    // the test can fill.
    korvane::testing::ScriptedPrompts& prompts() const { return *fx.test_env.prompts; }
    // Answers to file dialogs and questions must be queued before this call, because the action
    // may ask as soon as the button is clicked. A reset with a lab running can still be under way
    // on return, so those tests go on waiting.
    void click(const char* name) {
        fx.window->goto_page(u"setup"_s);
        fx.widget<QPushButton>(name)->click();
        // A QVERIFY here would leave only this helper and not the calling test, so the timeout is
        // reported and the test's own checks decide.
        if (!fx.wait_idle()) {
            qWarning("the lab did not become idle");
        }
    }
    // Queues the path as the answer to the file dialog. Yes or no answers for questions during the
    // import are queued separately, and beforehand.
    void import_file(const QString& path) {
        prompts().file_answers.push_back(path);
        click("btn_setup_import");
    }
    // Needs a selected lab adapter, so both the constructor and build() must have been given true.
    // It returns true only if the work settled and the lab is really running, which callers verify
    // before testing anything else.
    bool start_lab_without_dhcp() {
        fx.ui().chk_dhcp->setChecked(false);
        fx.controller().start_lab();
        return fx.wait_idle() && fx.state().status.lab_running;
    }
    // This is the log held in memory, not the file. The two can differ when a write fails, and the
    // test of a failed audit write depends on that difference.
    std::vector<AuditEntry> audit() const { return fx.window->context().audit_log.entries(); }
    QStringList log() const { return fx.log_messages(); }
};

} // namespace

// Lets QTest carry the guard as a data column and fetch it again. The macro specializes a Qt
// template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(korvane::AdapterBackupGuard)

class TestConfigArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Rules ----

    void whitelist_mirrors_the_application_root() {
        TestEnvironment te;
        // The order matters as much as the content: applied files, skipped members and manifest
        // entries are all expected in this order by later tests.
        const QStringList expected{te.paths->tool_paths_path,   te.paths->tool_meta_path,
                                   te.paths->tool_packs_path,   te.paths->preset_targets_path,
                                   te.paths->lab_sessions_path, te.paths->dhcp_reservations_path,
                                   te.paths->lab_profiles_path, te.paths->tool_install_wizard_path,
                                   te.paths->setup_wizard_path, te.paths->adapter_backup_path,
                                   te.paths->audit_log_path};
        QStringList actual;
        for (const ConfigFile& file : app_config_whitelist()) {
            // Cleaning the path removes differences such as doubled separators, so that only the
            // location is compared.
            actual << QDir::cleanPath(config_file_on_disk(*te.paths, file));
        }
        QCOMPARE(actual, expected);
    }

    void names_and_manifest() {
        // The space becomes an underscore and the colons are dropped, as Windows does not accept
        // colons in file names: "03:04:05" turns into "030405".
        QCOMPARE(config_export_file_name(u"2026-01-02 03:04:05"_s),
                 u"app_config_export_2026-01-02_030405.zip"_s);
        QCOMPARE(config_backup_file_name(u"2026-01-02 03:04:05"_s),
                 u"app_config_backup_2026-01-02_030405.zip"_s);
        // The list of files is empty at this point; an archive written by the export has the names
        // of its members there.
        QCOMPARE(qs(app_config_export_manifest(u"2026-01-02 03:04:05"_s).dump()),
                 u"{\"app\":{\"name\":\"Korvane\",\"version\":\"v4.3.5\"},"
                 u"\"exported_at\":\"2026-01-02 03:04:05\",\"files\":[]}"_s);
    }

    void import_plan_keeps_sound_members_data() {
        QTest::addColumn<int>("store");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("skipped"); // empty: written
        // One byte over the limit is the smallest size that must be refused. Blanks alone are not
        // JSON either, so the expected reason also shows that the size is judged before the text
        // is parsed.
        const QByteArray big(CONFIG_MEMBER_LIMIT + 1, ' ');
        QTest::newRow("map") << int(ConfigStore::ToolPaths) << QByteArray("{}") << QString();
        QTest::newRow("list") << int(ConfigStore::AuditLog) << QByteArray("[]") << QString();
        // Valid JSON is not enough: each store has its own outer shape, and the next two rows swap
        // list and map in both directions.
        QTest::newRow("list for a map")
            << int(ConfigStore::LabSessions) << QByteArray("[]")
            << u"Beállítás import kihagyva (app/config/lab_sessions.json): nem JSON objektum"_s;
        QTest::newRow("map for a list")
            << int(ConfigStore::DhcpReservations) << QByteArray("{}")
            << u"Beállítás import kihagyva (app/config/dhcp_reservations.json): nem JSON lista"_s;
        QTest::newRow("not JSON")
            << int(ConfigStore::ToolMeta) << QByteArray("{\"a\": ")
            << u"Beállítás import kihagyva (app/config/tool_meta.json): hibás JSON: "_s +
                   parser_message("{\"a\": ");
        // The empty bytes tell the test body to set a read error. The archive name x.zip is made
        // up and has to match the one used there.
        QTest::newRow("damaged in the archive")
            << int(ConfigStore::LabProfiles) << QByteArray()
            << u"Beállítás import kihagyva (app/config/lab_profiles.json): nem olvasható: "
               u"ZIP hiba: x.zip – app/config/lab_profiles.json (CRC error)"_s;
        QTest::newRow("oversized")
            << int(ConfigStore::ToolPacks) << big
            << u"Beállítás import kihagyva (app/config/tool_packs.json): nagyobb, mint 20 MB"_s;
    }

    void import_plan_keeps_sound_members() {
        QFETCH(int, store);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, skipped);
        ReadConfigMember read = member(ConfigStore(store), bytes);
        // Empty bytes would also fail to parse, so the expected "nem olvasható" shows that a read
        // error is reported before the content is looked at.
        if (bytes.isEmpty()) {
            read.read_error = u"ZIP hiba: x.zip – %1 (CRC error)"_s.arg(read.file.archive_path);
        }
        const ConfigImportPlan plan = plan_config_import({read}, AdapterBackupGuard{});
        // A sound member gives one write and no log line, a refused one gives no write and one
        // line. Checking both sides catches a member that is dropped silently or counted twice.
        QCOMPARE(plan.writes.size(), skipped.isEmpty() ? 1u : 0u);
        QCOMPARE(plan.skipped_log_lines(),
                 skipped.isEmpty() ? QStringList() : QStringList{skipped});
    }

    void adapter_backup_only_without_a_lab_of_this_machine_data() {
        QTest::addColumn<AdapterBackupGuard>("guard");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing") << AdapterBackupGuard{} << QString();
        // Each of the three blocking rows sets a single flag, so every condition is shown to be
        // enough alone. In order, the flags are a running lab, an unrestored backup and a marker
        // that names an adapter.
        QTest::newRow("lab runs") << AdapterBackupGuard{true, false, false} << u"lab fut"_s;
        QTest::newRow("unrestored")
            << AdapterBackupGuard{false, true, false} << u"visszaállítatlan adapter backup"_s;
        QTest::newRow("marker") << AdapterBackupGuard{false, false, true}
                                << u"a lab jelölő adaptert nevez meg"_s;
    }

    void adapter_backup_only_without_a_lab_of_this_machine() {
        QFETCH(AdapterBackupGuard, guard);
        QFETCH(QString, reason);
        // The tool paths come along to show that the guard holds back only the adapter backup and
        // not the rest of the import.
        const ConfigImportPlan plan = plan_config_import(
            {member(ConfigStore::ToolPaths, "{}"), member(ConfigStore::AdapterBackup, "{}")},
            guard);
        // Holds for the row without a block too: an adapter backup that could be taken is kept
        // apart and does not count as applied until it has been settled.
        QCOMPARE(plan.applied(), QStringList{u"app/config/tool_paths.json"_s});
        if (reason.isEmpty()) {
            // Nothing on this machine stands against it: the user decides.
            QVERIFY(plan.adapter_backup.has_value());
            QVERIFY(plan.skipped.empty());
            return;
        }
        // When the machine's own state forbids the backup, nothing is left to ask. It goes
        // straight to the skipped members, with the reason.
        QVERIFY(!plan.adapter_backup.has_value());
        QCOMPARE(plan.skipped_log_lines().size(), 1);
        QVERIFY(plan.skipped_log_lines()[0].startsWith(
            u"Beállítás import kihagyva (app/state/adapter_backup.json): "_s));
        QVERIFY(plan.skipped_log_lines()[0].contains(reason));
    }

    void adapter_backup_is_written_only_on_yes_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void adapter_backup_is_written_only_on_yes() {
        QFETCH(bool, confirmed);
        // The audit log follows the adapter backup on purpose, so that the place where an accepted
        // backup is inserted can be seen.
        ConfigImportPlan plan =
            plan_config_import({member(ConfigStore::ToolPaths, "{}"),
                                member(ConfigStore::AdapterBackup, FOREIGN_BACKUP),
                                member(ConfigStore::AuditLog, "[]")},
                               AdapterBackupGuard{});
        // Either answer clears the waiting backup: yes moves it to the writes, no to the skipped
        // members.
        plan.settle_adapter_backup(confirmed);
        QVERIFY(!plan.adapter_backup.has_value());
        if (confirmed) {
            // The accepted backup stands between its whitelist neighbours and is not simply
            // appended after the audit log.
            QCOMPARE(plan.applied(), (QStringList{u"app/config/tool_paths.json"_s,
                                                  u"app/state/adapter_backup.json"_s,
                                                  u"app/state/audit_log.json"_s}));
            QVERIFY(plan.skipped.empty());
            return;
        }
        QCOMPARE(plan.applied(),
                 (QStringList{u"app/config/tool_paths.json"_s, u"app/state/audit_log.json"_s}));
        QCOMPARE(plan.skipped_log_lines(), QStringList{FOREIGN_BACKUP_DECLINED});
    }

    void adapter_backup_question_names_what_a_restore_would_set_data() {
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("static") << FOREIGN_BACKUP
                                << QStringList{u"Adapter: Ethernet 2"_s,
                                               u"IPv4 cím: 192.168.1.50/24"_s,
                                               u"Átjáró: 192.168.1.1"_s, u"DNS: 192.168.1.1"_s};
        QTest::newRow("DHCP with servers set by hand")
            << QByteArray(R"({"alias": "Wi-Fi", "dhcp": "Enabled", "gateway": "10.0.0.1",
                             "dns": ["10.0.0.1"], "dns_static": ["9.9.9.9", "1.1.1.1"],
                             "ips": [{"IPAddress": "10.0.0.7", "PrefixLength": 24}]})")
            << QStringList{u"Adapter: Wi-Fi"_s, u"IPv4 cím: DHCP"_s, u"Átjáró: DHCP-ből"_s,
                           u"DNS: 9.9.9.9, 1.1.1.1"_s};
        // A null gateway and empty lists must read as "nincs", not as blank text after the label.
        QTest::newRow("nothing set")
            << QByteArray(R"({"alias": "Ethernet", "dhcp": "Disabled", "gateway": null,
                             "dns": [], "ips": []})")
            << QStringList{u"Adapter: Ethernet"_s, u"IPv4 cím: nincs"_s, u"Átjáró: nincs"_s,
                           u"DNS: nincs"_s};
    }

    void adapter_backup_question_names_what_a_restore_would_set() {
        QFETCH(QByteArray, backup);
        QFETCH(QStringList, lines);
        // Splitting first makes contains() compare whole lines, so "DNS: nincs" would not pass as
        // part of a longer line.
        const QStringList question = adapter_backup_import_question(backup).split(u'\n');
        for (const QString& line : lines) {
            QVERIFY2(question.contains(line), qPrintable(line));
        }
        QCOMPARE(question.last(), u"Átveszed az adapter backupot?"_s);
    }

    // ---- Files ----

    void reader_takes_exact_names_and_stops_past_the_limit() {
        TestEnvironment te;
        const QString path = te.path(u"a.zip"_s);
        // Two names must be passed over, one without its folder and one with different letter
        // case. The valid tool paths come last in the archive, which makes the order of the result
        // meaningful.
        write_zip(path,
                  {{u"tool_paths.json"_s, "{}"},
                   {u"app/config/Tool_Meta.json"_s, "{}"},
                   {u"app/state/audit_log.json"_s, QByteArray(CONFIG_MEMBER_LIMIT + 500, '[')},
                   {u"app/config/tool_paths.json"_s, "{\"x\": 1}"}});
        const std::vector<ReadConfigMember> members = read_config_members(path);
        QCOMPARE(members.size(), 2u);
        // First in the result although last in the archive: members come back in whitelist order.
        QCOMPARE(members[0].file.archive_path, u"app/config/tool_paths.json"_s);
        QCOMPARE(members[0].bytes, QByteArray("{\"x\": 1}"));
        // Of limit + 500 stored bytes, limit + 1 are returned. That one extra byte is enough for
        // the plan to recognise an oversized member without the rest being unpacked.
        QCOMPARE(members[1].bytes.size(), CONFIG_MEMBER_LIMIT + 1);
    }

    // ---- The actions in the window ----

    void export_of_a_fresh_install_lists_exactly_the_present_files() {
        ArchiveRig rig;
        rig.build();
        // Taken after the window is built, so that files created during start-up are counted as
        // well.
        const QStringList present = existing_whitelisted(rig.te());
        const QString target = rig.te().path(u"out/export.zip"_s);
        rig.prompts().file_answers.push_back(target);
        rig.click("btn_setup_export");

        ZipArchive zip(target, ZipArchive::Mode::Read);
        // The manifest is the last member. The list is copied before the name is appended, because
        // present is needed unchanged below.
        QCOMPARE(zip.names(), QStringList(present) << u"manifest.json"_s);
        const Json manifest = Json::parse(zip.read(u"manifest.json"_s).toStdString());
        QStringList listed;
        for (const Json& name : manifest["files"]) {
            listed << qs(name.get<std::string>());
        }
        QCOMPARE(listed, present);
        for (const QString& name : present) {
            // The files must be carried byte for byte; a version that was parsed and written again
            // could differ in spacing or key order.
            QCOMPARE(zip.read(name), read_bytes(disk(rig.te(), name)));
        }
        QCOMPARE(rig.audit().back().action, CONFIG_EXPORT);
        QCOMPARE(rig.prompts().texts(u"info"_s).back(),
                 u"Beállítás export elkészült (ZIP):\n\n"_s + target);
        QVERIFY(rig.log().contains(u"Beállítás export: "_s + target));
    }

    void export_without_files_holds_only_the_manifest() {
        TestEnvironment te;
        const QString target = te.path(u"x.zip"_s);
        // No window was built, so the application root has no configuration files. The returned
        // list names only archived configuration files, which is why it is empty although the
        // manifest is written.
        QCOMPARE(write_config_archive(*te.paths, target, u"2026-01-02 03:04:05"_s, {}),
                 QStringList());
        QCOMPARE(ZipArchive(target, ZipArchive::Mode::Read).names(),
                 QStringList{u"manifest.json"_s});
    }

    void export_on_one_install_restores_every_file_on_another() {
        ArchiveRig from;
        // Written before build(), so the exporting window starts with these files as its own
        // configuration.
        for (const auto& [name, bytes] : OTHER_INSTALL) {
            write_bytes(disk(from.te(), name), bytes);
        }
        from.build();
        const QString archive = from.te().path(u"carry.zip"_s);
        from.prompts().file_answers.push_back(archive);
        from.click("btn_setup_export");
        // Eleven configuration files and the manifest.
        QCOMPARE(ZipArchive(archive, ZipArchive::Mode::Read).names().size(), 12);

        ArchiveRig to;
        to.build();
        to.prompts().answers = {true}; // the adapter backup too
        // Read from the archive and not from the constant, so the comparison below starts from
        // what was really carried over.
        const QByteArray archived_audit =
            ZipArchive(archive, ZipArchive::Mode::Read).read(u"app/state/audit_log.json"_s);
        to.fx.window->goto_page(u"profiles"_s); // its Safe Lab box follows the import silently
        to.import_file(archive);
        ZipArchive zip(archive, ZipArchive::Mode::Read);
        for (const ConfigFile& file : app_config_whitelist()) {
            // The import adds its own entry to the log it has just taken over, so this file cannot
            // equal the archived one. It is checked separately below.
            if (file.store == ConfigStore::AuditLog) {
                continue;
            }
            QCOMPARE(read_bytes(disk(to.te(), file.archive_path)), zip.read(file.archive_path));
        }
        const Json audit =
            Json::parse(read_bytes(disk(to.te(), u"app/state/audit_log.json"_s)).toStdString());
        const Json before = Json::parse(archived_audit.toStdString());
        // The imported entries are kept and exactly one is added: with one archived entry the file
        // holds two.
        QCOMPARE(audit.size(), before.size() + 1);
        QCOMPARE(qs(audit[0].dump()), qs(before[0].dump()));
        QCOMPARE(qs(audit.back()["action"].dump()), u"\"CONFIG_IMPORT\""_s);
        // The whole whitelist counts as applied, including the adapter backup that was agreed to
        // and the audit log itself.
        QCOMPARE(audit.back()["details"]["applied"].size(), 11u);
        // The entry names the backup made on the receiving install just before the import, which
        // is how its previous configuration can be found again.
        QCOMPARE(qs(audit.back()["details"]["backup"].get<std::string>()),
                 QDir(to.te().paths->exports_dir).filePath(zip_backups(to.te()).front()));

        // Memory follows the files.
        AppContext& ctx = to.fx.window->context();
        QCOMPARE(qs(ctx.tools.paths["putty"].get<std::string>()), u"C:/Tools/putty.exe"_s);
        QVERIFY(ctx.documents.safe_lab_mode);
        to.fx.window->goto_page(u"profiles"_s);
        QVERIFY(find_widget<QCheckBox>(*to.fx.window, u"chk_safe_lab_mode"_s)->isChecked());
        QCOMPARE(ctx.documents.dhcp_reservations.size(), 1u);
        QVERIFY(ctx.documents.lab_sessions.contains("Pi"));
        QCOMPARE(to.audit().size(), 2u);
        // The box on the open profiles page was changed by the program and not by the user, so the
        // change must not be recorded as a setting of Safe Lab mode.
        for (const AuditEntry& entry : to.audit()) {
            QVERIFY(entry.action != SAFE_LAB_MODE_SET);
        }
        QVERIFY(to.prompts().texts(u"info"_s).back().startsWith(
            u"Beállítás import kész.\nAlkalmazott fájlok: 11\nBackup: "_s));
        // Index 9 is the adapter backup in OTHER_INSTALL, counted from zero. Comparing the
        // complete list also shows that this warning was asked only once.
        QCOMPARE(to.prompts().texts(u"warning_question"_s),
                 QStringList{adapter_backup_import_question(OTHER_INSTALL[9].second)});
        QVERIFY(to.log().contains(adapter_backup_taken_line(OTHER_INSTALL[9].second)));
    }

    // The adapter backup of another machine names an alias that may be this machine's uplink: a
    // restore would put that machine's addresses on it.
    void another_machines_adapter_backup_needs_a_yes_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("no, the default") << false;
        QTest::newRow("yes") << true;
    }

    void another_machines_adapter_backup_needs_a_yes() {
        QFETCH(bool, confirmed);
        ArchiveRig rig(true);
        SimulatedAdapter& port = rig.fx.host->adapter(u"Ethernet 2"_s);
        // Set before the window is built. The address belongs neither to DHCP nor to the foreign
        // backup, so the end of the test can tell which settings the adapter has.
        port.dhcp = u"Disabled"_s; // a static address of its own
        port.addresses = {{u"172.16.0.5"_s, 16}};
        rig.build(true);
        const QString archive = rig.te().path(u"other.zip"_s);
        write_zip(archive, {{u"app/config/tool_paths.json"_s, "{}"},
                            {u"app/state/adapter_backup.json"_s, FOREIGN_BACKUP}});
        // Without a queued answer the prompt falls back to its default, so this row checks that
        // the default is no.
        if (confirmed) {
            rig.prompts().answers = {true};
        }
        rig.import_file(archive);

        // The question must appear in both rows; a declined backup is one the user was asked
        // about.
        QCOMPARE(rig.prompts().texts(u"warning_question"_s),
                 QStringList{adapter_backup_import_question(FOREIGN_BACKUP)});
        const QString info = rig.prompts().texts(u"info"_s).back();
        const QString applied = qs(rig.audit().back().details["applied"].dump());
        if (confirmed) {
            QCOMPARE(read_bytes(rig.te().paths->adapter_backup_path), FOREIGN_BACKUP);
            QVERIFY(rig.log().contains(adapter_backup_taken_line(FOREIGN_BACKUP)));
            QCOMPARE(applied,
                     u"[\"app/config/tool_paths.json\",\"app/state/adapter_backup.json\"]"_s);
            QVERIFY(info.contains(u"Alkalmazott fájlok: 2"_s));
        } else {
            // This machine had no adapter backup before the import, so after a no there must still
            // be none.
            QVERIFY(!QFileInfo::exists(rig.te().paths->adapter_backup_path));
            QVERIFY(rig.log().contains(FOREIGN_BACKUP_DECLINED));
            QCOMPARE(applied, u"[\"app/config/tool_paths.json\"]"_s);
            QVERIFY2(info.contains(u"\n\nKihagyott fájlok: 1\n- app/state/adapter_backup.json: "
                                   u"nem hagytad jóvá"_s),
                     qPrintable(info));
        }

        // What "Adapter visszaállítás" then does to this machine's "Ethernet 2".
        rig.fx.controller().restore_adapter();
        QVERIFY(rig.fx.wait_idle());
        QCOMPARE(port.addresses.size(), 1u);
        if (confirmed) {
            QCOMPARE(port.addresses[0].ip, u"192.168.1.50"_s);
            QCOMPARE(port.dns, QStringList{u"192.168.1.1"_s});
        } else {
            QCOMPARE(port.addresses[0].ip, u"172.16.0.5"_s);
            // With no backup file the restore has nothing to work from: it reports that and leaves
            // the adapter alone.
            QCOMPARE(rig.prompts().texts(u"info"_s).back(), u"Nincs mentett adapter állapot."_s);
        }
    }

    // The box names every member left out and why; the log has the same lines.
    void the_result_names_the_members_left_out() {
        ArchiveRig rig;
        rig.build();
        const QString archive = rig.te().path(u"mixed.zip"_s);
        // Three members are sound and three are refused for different reasons: broken JSON, the
        // wrong outer shape and a damaged checksum.
        write_zip(archive, {{u"app/config/tool_paths.json"_s, "{}"},
                            {u"app/config/tool_meta.json"_s, "{\"a\": "},
                            {u"app/config/preset_targets.json"_s, "{}"},
                            {u"app/config/lab_sessions.json"_s, "[]"},
                            {u"app/config/lab_profiles.json"_s, "{\"profiles\": []}"},
                            {u"app/config/setup_wizard_state.json"_s, "{}"}});
        // Has to follow write_zip(), since it changes bytes in the finished file. The JSON of this
        // member is valid, so the checksum is the only thing wrong with it.
        damage_checksum(archive, "app/config/lab_profiles.json");
        rig.import_file(archive);

        const QString damaged_reason =
            u"nem olvasható: ZIP hiba: %1 – app/config/lab_profiles.json "
            u"(CRC error)"_s.arg(archive);
        const QString info = rig.prompts().texts(u"info"_s).back();
        QVERIFY2(info.startsWith(u"Beállítás import kész.\nAlkalmazott fájlok: 3\nBackup: "_s),
                 qPrintable(info));
        // Checked against the end of the text, so nothing may follow the list. The refused members
        // appear in whitelist order, each with its own reason.
        QVERIFY2(info.endsWith(u"\n\nKihagyott fájlok: 3\n"
                               u"- app/config/tool_meta.json: hibás JSON: "_s +
                               parser_message("{\"a\": ") +
                               u"\n- app/config/lab_sessions.json: nem JSON objektum\n"
                               u"- app/config/lab_profiles.json: "_s +
                               damaged_reason),
                 qPrintable(info));
        // The reason must not carry the text of a success status along with the checksum error.
        QVERIFY(!info.contains(u"No error"_s));
        QVERIFY(rig.log().contains(u"Beállítás import kihagyva (app/config/lab_profiles.json): "_s +
                                   damaged_reason));
        QCOMPARE(qs(rig.audit().back().details["applied"].dump()),
                 u"[\"app/config/tool_paths.json\",\"app/config/preset_targets.json\","
                 u"\"app/config/setup_wizard_state.json\"]"_s);
    }

    void root_level_members_apply_nothing() {
        ArchiveRig rig;
        rig.build();
        // Read after build(), so that a change made at start-up is not taken for one made by the
        // import.
        const QByteArray paths_before = read_bytes(rig.te().paths->tool_paths_path);
        const QString archive = rig.te().path(u"flat.zip"_s);
        // The names are right except for the missing folders. Such members are not matched, so
        // they are not reported as skipped either.
        write_zip(archive,
                  {{u"tool_paths.json"_s, "{\"putty\": \"x\"}"}, {u"audit_log.json"_s, "[]"}});
        rig.import_file(archive);
        QCOMPARE(read_bytes(rig.te().paths->tool_paths_path), paths_before);
        QVERIFY(rig.prompts().texts(u"info"_s).back().contains(u"Alkalmazott fájlok: 0"_s));
        // An import that applies nothing still completes, and is recorded with an empty list.
        QCOMPARE(rig.audit().back().action, CONFIG_IMPORT);
        QCOMPARE(qs(rig.audit().back().details["applied"].dump()), u"[]"_s);
    }

    void not_a_zip_shows_the_error_after_the_backup() {
        ArchiveRig rig;
        rig.build();
        const QString text = rig.te().path(u"notes.zip"_s);
        write_bytes(text, "this is only text, long enough not to look like anything else");
        rig.import_file(text);
        // The backup exists even though the import failed, because it is made before the chosen
        // file is opened.
        QCOMPARE(zip_backups(rig.te()).size(), 1);
        const QStringList warnings = rig.prompts().texts(u"warning"_s);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].startsWith(u"Beállítás import hiba\n"_s));
        QVERIFY(warnings[0].contains(text));
        QVERIFY(rig.log().last().startsWith(u"Beállítás import hiba: "_s));
        // A failed import leaves no entry. The check also relies on start-up not writing one.
        QVERIFY(rig.audit().empty());
    }

    void corrupt_and_oversized_members_leave_good_files_alone() {
        ArchiveRig rig;
        rig.build();
        // Written straight to disk after the window was built, which gives the file a known
        // content that a wrong write would destroy.
        write_bytes(rig.te().paths->lab_sessions_path, "{\n  \"keep\": {}\n}");
        const QByteArray sessions_before = read_bytes(rig.te().paths->lab_sessions_path);
        const QByteArray meta_before = read_bytes(rig.te().paths->tool_meta_path);
        const QString archive = rig.te().path(u"bad.zip"_s);
        // The finished text is valid JSON of limit + 9 bytes: 7 before the filler and 2 after it.
        // Only its size can be the reason for refusing it.
        QByteArray huge = "{\"a\": \"";
        huge.append(QByteArray(CONFIG_MEMBER_LIMIT, 'x')).append("\"}");
        write_zip(archive, {{u"app/config/lab_sessions.json"_s, "[1, 2"},
                            {u"app/config/tool_meta.json"_s, huge},
                            {u"app/config/preset_targets.json"_s, "{\"Egyéni\": {}}"}});
        rig.import_file(archive);
        QCOMPARE(read_bytes(rig.te().paths->lab_sessions_path), sessions_before);
        QCOMPARE(read_bytes(rig.te().paths->tool_meta_path), meta_before);
        // The sound member is written although the two before it in whitelist order were refused:
        // a bad member does not stop the import.
        QCOMPARE(read_bytes(rig.te().paths->preset_targets_path), QByteArray("{\"Egyéni\": {}}"));
        QCOMPARE(qs(rig.audit().back().details["applied"].dump()),
                 u"[\"app/config/preset_targets.json\"]"_s);
        const QStringList log = rig.log();
        QVERIFY(log.contains(
            u"Beállítás import kihagyva (app/config/lab_sessions.json): hibás JSON: "_s +
            parser_message("[1, 2")));
        // Reading stops past the limit, so the text is also cut short. The log must still name the
        // size and not a parse error.
        QVERIFY(log.contains(
            u"Beállítás import kihagyva (app/config/tool_meta.json): nagyobb, mint 20 MB"_s));
    }

    // A write that fails part-way: what reached the disk is what memory holds afterwards.
    void failure_part_way_leaves_memory_matching_the_disk() {
        ArchiveRig rig;
        rig.build();
        // The file has to go first, because a folder cannot be created under a name that is
        // already taken by a file.
        QFile::remove(rig.te().paths->tool_meta_path);
        QVERIFY(QDir().mkpath(rig.te().paths->tool_meta_path)); // a folder: its write fails
        const QString archive = rig.te().path(u"part.zip"_s);
        // All three are valid, so the plan accepts them. In whitelist order the first is written,
        // the second fails on the folder, and the third must not be reached.
        write_zip(archive, {{u"app/config/tool_paths.json"_s, "{\"putty\": \"/x/putty.exe\"}"},
                            {u"app/config/tool_meta.json"_s, "{}"},
                            {u"app/config/lab_sessions.json"_s, "{\"late\": {}}"}});
        rig.import_file(archive);
        QVERIFY(rig.prompts().texts(u"warning"_s).back().startsWith(u"Beállítás import hiba\n"_s));
        AppContext& ctx = rig.fx.window->context();
        // The first file did reach the disk, so memory has to show it even though the import as a
        // whole was reported as failed.
        QCOMPARE(qs(ctx.tools.paths.dump()), u"{\"putty\":\"/x/putty.exe\"}"_s);
        QVERIFY(!ctx.documents.lab_sessions.contains("late"));
        // The file may be absent or may hold older content; both are fine as long as the new key
        // is not in it.
        QVERIFY(!QFileInfo::exists(rig.te().paths->lab_sessions_path) ||
                !read_bytes(rig.te().paths->lab_sessions_path).contains("late"));
        QVERIFY(rig.audit().empty() || rig.audit().back().action != CONFIG_IMPORT);
    }

    void backup_member_is_skipped_while_a_lab_runs() {
        ArchiveRig rig(true);
        rig.build(true);
        QVERIFY(rig.start_lab_without_dhcp());
        // Starting the lab saved the adapter's own settings here. If this file were replaced, a
        // later restore would use another machine's settings.
        const QByteArray own_backup = read_bytes(rig.te().paths->adapter_backup_path);
        QVERIFY(!own_backup.isEmpty());
        const QString archive = rig.te().path(u"other.zip"_s);
        // This backup is for "Ethernet 9", not for the adapter the lab runs on. No answer is
        // queued, because a running lab rules the backup out.
        write_zip(archive, {{u"app/state/adapter_backup.json"_s, OTHER_INSTALL[9].second},
                            {u"app/config/tool_paths.json"_s, "{}"}});
        rig.import_file(archive);
        QCOMPARE(read_bytes(rig.te().paths->adapter_backup_path), own_backup);
        QCOMPARE(qs(rig.audit().back().details["applied"].dump()),
                 u"[\"app/config/tool_paths.json\"]"_s);
        QVERIFY(rig.log().join(u'\n').contains(
            u"Beállítás import kihagyva (app/state/adapter_backup.json): "_s));
    }

    void failed_backup_asks_and_no_changes_nothing() {
        ArchiveRig rig;
        rig.build();
        // A file where the exports folder should be: no archive can be written.
        QDir(rig.te().paths->exports_dir).removeRecursively();
        // A plain file under the folder's name blocks both creating the folder and writing into
        // it.
        write_bytes(rig.te().paths->exports_dir, "not a folder");
        const QString archive = rig.te().path(u"in.zip"_s);
        write_zip(archive, {{u"app/config/preset_targets.json"_s, "{\"x\": {}}"}});
        const QByteArray targets_before = read_bytes(rig.te().paths->preset_targets_path);
        rig.import_file(archive); // the question's default: No
        // Questions and warning questions are recorded under separate names, so this list would
        // not contain the one about an adapter backup.
        const QStringList questions = rig.prompts().texts(u"question"_s);
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions[0].startsWith(u"Az automatikus backup nem készült el: "_s));
        QVERIFY(questions[0].endsWith(u". Folytatod?"_s));
        QCOMPARE(read_bytes(rig.te().paths->preset_targets_path), targets_before);

        rig.prompts().answers = {true, false}; // reset: Yes, then No to going on unbacked
        rig.click("btn_setup_factory_reset");
        // One question came from the import and two from the reset: whether to reset at all, and
        // whether to go on without a backup.
        QCOMPARE(rig.prompts().texts(u"question"_s).size(), 3);
        QCOMPARE(read_bytes(rig.te().paths->preset_targets_path), targets_before);
        // Neither action went through, so neither may have left an entry.
        QVERIFY(rig.audit().empty());
    }

    void reset_empties_everything_and_leaves_only_its_entry() {
        ArchiveRig rig;
        for (const auto& [name, bytes] : OTHER_INSTALL) {
            write_bytes(disk(rig.te(), name), bytes);
        }
        rig.build();
        // Makes sure the prepared files were loaded; otherwise the check for false after the reset
        // would prove nothing.
        QVERIFY(rig.fx.window->context().documents.safe_lab_mode);
        rig.fx.window->goto_page(u"profiles"_s);
        QVERIFY(find_widget<QCheckBox>(*rig.fx.window, u"chk_safe_lab_mode"_s)->isChecked());
        rig.prompts().answers = {true};
        rig.click("btn_setup_factory_reset");

        QCOMPARE(rig.prompts().texts(u"question"_s).front(), factory_reset_question());
        QCOMPARE(zip_backups(rig.te()).size(), 1);
        // Takes the archive path, so each expectation below names the file in the same way as the
        // whitelist does.
        const auto file = [&](const char* name) {
            return read_bytes(disk(rig.te(), QLatin1String(name)));
        };
        // This file and the adapter backup are removed, while the others are written again in
        // their empty form: a map, a list, or a document with its fixed keys.
        QVERIFY(!QFileInfo::exists(disk(rig.te(), u"app/config/tool_install_wizard_state.json"_s)));
        QVERIFY(!QFileInfo::exists(rig.te().paths->adapter_backup_path));
        QCOMPARE(file("app/config/setup_wizard_state.json"),
                 QByteArray("{\n  \"completed\": false\n}"));
        QCOMPARE(file("app/config/tool_paths.json"), QByteArray("{}"));
        QCOMPARE(file("app/config/tool_meta.json"), QByteArray("{}"));
        QCOMPARE(file("app/config/preset_targets.json"), QByteArray("{}"));
        QCOMPARE(file("app/config/lab_sessions.json"), QByteArray("{}"));
        QCOMPARE(file("app/config/dhcp_reservations.json"), QByteArray("[]"));
        QCOMPARE(file("app/config/tool_packs.json"),
                 QByteArray("{\n  \"version\": \"4.3.5\",\n  \"packs\": []\n}"));
        QCOMPARE(file("app/config/lab_profiles.json"),
                 QByteArray("{\n  \"version\": \"4.3.5\",\n  \"profiles\": [],\n"
                            "  \"safe_lab_mode_default\": false\n}"));
        // The old entry PROFILE_SAVE is gone as well. The log is started anew with the reset as
        // its single entry, which also names the backup.
        const Json audit = Json::parse(file("app/state/audit_log.json").toStdString());
        QCOMPARE(audit.size(), 1u);
        QCOMPARE(qs(audit[0]["action"].dump()), u"\"FACTORY_RESET\""_s);
        QCOMPARE(qs(audit[0]["details"]["backup"].get<std::string>()),
                 QDir(rig.te().paths->exports_dir).filePath(zip_backups(rig.te()).front()));
        AppContext& ctx = rig.fx.window->context();
        QVERIFY(!ctx.documents.safe_lab_mode);
        QVERIFY(ctx.tools.paths.empty());
        QVERIFY(ctx.documents.lab_sessions.empty());
        QVERIFY(rig.prompts().texts(u"info"_s).back().startsWith(
            u"Gyári visszaállítás kész.\nBackup: "_s));
        QVERIFY(rig.log().last().startsWith(u"Gyári visszaállítás kész (backup: "_s));

        // The page was open before the reset, so this shows that an existing view is updated and
        // not only the data behind it.
        QVERIFY(!find_widget<QCheckBox>(*rig.fx.window, u"chk_safe_lab_mode"_s)->isChecked());
        QCOMPARE(rig.audit().size(), 1u);
    }

    // The mini tabs show the saved targets of the documents that replaced the old ones.
    void mini_tabs_follow_a_reset() {
        ArchiveRig rig;
        // Has to be on disk before the window is built, so that the target is loaded at start-up
        // and the fields have something to lose.
        write_bytes(rig.te().paths->preset_targets_path,
                    R"j({"ESP32 (Serial/Net)": {"ip": "10.77.77.50", "port": 80}})j");
        rig.build();
        korvane::testing::build_lab_views(*rig.fx.window, {LAB_VIEW_WORKFLOW});
        auto* target = find_widget<QLineEdit>(*rig.fx.window, u"ed_mini_target_esp32"_s);
        auto* port = find_widget<QSpinBox>(*rig.fx.window, u"spin_mini_port_esp32"_s);
        // Confirms that the saved target is shown; without it, empty fields after the reset would
        // not show that anything had followed.
        QCOMPARE(target->text(), u"10.77.77.50"_s);
        QCOMPARE(port->value(), 80);
        rig.prompts().answers = {true};
        rig.click("btn_setup_factory_reset");
        // The closing message box marks the end of the reset, so the fields are compared only once
        // it has appeared.
        QTRY_VERIFY(!rig.prompts().texts(u"info"_s).isEmpty());
        QCOMPARE(target->text(), QString());
        QCOMPARE(port->value(), 0);
    }

    // The tool pack selector follows a reset: the deleted pack is no longer shown as chosen.
    void the_pack_selector_follows_a_reset() {
        ArchiveRig rig;
        for (const auto& [name, bytes] : OTHER_INSTALL) {
            write_bytes(disk(rig.te(), name), bytes);
        }
        rig.build();
        rig.fx.window->goto_page(u"matrix"_s);
        auto* packs = find_widget<QComboBox>(*rig.fx.window, u"cmb_tool_pack"_s);
        packs->setCurrentText(u"Saját"_s);
        // A combo box that cannot be edited ignores a text it does not list, so this check proves
        // that the pack was loaded and could be chosen.
        QCOMPARE(packs->currentText(), u"Saját"_s);
        rig.prompts().answers = {true};
        rig.click("btn_setup_factory_reset");
        QTRY_VERIFY(!rig.prompts().texts(u"info"_s).isEmpty());
        // Both checks are needed: the pack must be gone from the list, and the selection must have
        // moved to the entry for all items.
        QVERIFY(packs->findText(u"Saját"_s) < 0);
        QCOMPARE(packs->currentText(), ALL_ITEMS);
    }

    void reset_while_a_lab_runs_stops_it_first() {
        ArchiveRig rig(true);
        rig.build(true);
        QVERIFY(rig.start_lab_without_dhcp());
        // Shows that the lab did create a backup, so that its absence at the end is a result of
        // the stop and the reset.
        QVERIFY(QFileInfo::exists(rig.te().paths->adapter_backup_path));
        rig.prompts().answers = {true};
        rig.click("btn_setup_factory_reset");
        // The lab has to stop before anything is reset, and that goes on after the click. The
        // checks therefore wait for the stop first and then for the new log.
        QTRY_VERIFY(!rig.fx.state().status.lab_running);
        QTRY_COMPARE(rig.audit().size(), 1u);
        QCOMPARE(rig.audit()[0].action, FACTORY_RESET);
        // Restored on stop, so the backup is configuration again and goes.
        QVERIFY(!QFileInfo::exists(rig.te().paths->adapter_backup_path));
        // The marker goes along with the backup, as the adapter has its own settings back and
        // nothing remains to be restored.
        QVERIFY(!QFileInfo::exists(rig.te().paths->lab_marker_path));
        const QStringList log = rig.log();
        // The search is for one whole log line, so the backup path and the closing bracket must
        // match as well.
        QVERIFY(
            log.indexOf(u"Gyári visszaállítás kész (backup: "_s +
                        QDir(rig.te().paths->exports_dir).filePath(zip_backups(rig.te()).front()) +
                        u")"_s) >= 0);
    }

    // Stopped without a restore, the adapter keeps the lab address: the backup is all that is
    // left of its own settings.
    void reset_while_a_lab_runs_without_restore_on_stop_keeps_the_backup() {
        ArchiveRig rig(true);
        rig.build(true);
        // Has to be switched off before the lab starts; the next line makes sure that the form's
        // choice has reached the settings.
        rig.fx.ui().chk_restore->setChecked(false);
        QVERIFY(!rig.fx.controller().settings().form.restore_on_stop);
        QVERIFY(rig.start_lab_without_dhcp());
        const QByteArray own_backup = read_bytes(rig.te().paths->adapter_backup_path);
        // The backup must belong to the lab adapter, or keeping it would be of no use to the
        // restore at the end.
        QVERIFY(own_backup.contains("\"Ethernet 2\""));
        rig.prompts().answers = {true};
        rig.click("btn_setup_factory_reset");
        QTRY_VERIFY(!rig.fx.state().status.lab_running);
        QTRY_COMPARE(rig.audit().size(), 1u);
        QCOMPARE(rig.audit()[0].action, FACTORY_RESET);

        // Compared byte for byte: the reset may neither delete the backup nor save the current lab
        // address over it.
        QCOMPARE(read_bytes(rig.te().paths->adapter_backup_path), own_backup);
        QVERIFY(rig.log().contains(u"Gyári visszaállítás: az adapter backup megmarad (Ethernet 2), "
                                   u"a lab címe az adapteren maradt, az eredeti beállításai még "
                                   u"nincsenek visszaállítva."_s));
        const SimulatedAdapter& port = rig.fx.host->adapter(u"Ethernet 2"_s);
        QCOMPARE(port.dhcp, u"Disabled"_s); // the lab address stayed
        // The kept backup still brings the adapter's own settings back.
        rig.fx.controller().restore_adapter();
        QVERIFY(rig.fx.wait_idle());
        // The port used DHCP and had no fixed address before the lab, so both must be back, which
        // shows that the kept file is still usable.
        QCOMPARE(port.dhcp, u"Enabled"_s);
        QVERIFY(port.addresses.empty());
    }

    // The new audit log is the reset's last step: its failed write is named, the reset is done.
    void reset_whose_audit_write_fails_is_done() {
        ArchiveRig rig;
        rig.build();
        // The archive object is found as a child of the window, since the test needs the signal it
        // sends during the reset.
        auto* archive = rig.fx.window->findChild<ConfigArchive*>();
        QVERIFY(archive);
        const QString audit_path = rig.te().paths->audit_log_path;
        // A folder where the file goes, once everything else is reset.
        connect(archive, &ConfigArchive::configuration_replaced, this,
                [audit_path] { QDir().mkpath(audit_path); });
        rig.prompts().answers = {true};
        rig.click("btn_setup_factory_reset");

        // A failed audit write must not turn the reset into an error: it is mentioned in the
        // closing message and not in a warning of its own.
        QVERIFY(rig.prompts().texts(u"warning"_s).isEmpty());
        const QString info = rig.prompts().texts(u"info"_s).back();
        const QString backup =
            QDir(rig.te().paths->exports_dir).filePath(zip_backups(rig.te()).front());
        QVERIFY2(info.startsWith(u"Gyári visszaállítás kész.\nBackup: "_s + backup +
                                 u"\n\nA műveleti napló nem íródott ki: "_s),
                 qPrintable(info));
        QVERIFY2(info.contains(audit_path), qPrintable(info));
        const QStringList log = rig.log();
        // The failure is logged once, and the line saying that the reset is done still comes last.
        QCOMPARE(log.filter(u"Műveleti napló: "_s).size(), 1);
        QVERIFY(log.last().startsWith(u"Gyári visszaállítás kész (backup: "_s));
        QVERIFY(log.filter(u"Gyári visszaállítás hiba"_s).isEmpty());
        QCOMPARE(rig.audit().size(), 1u); // kept in memory for the next write
        // The other files were already reset when the audit write failed, and they stay that way.
        QCOMPARE(read_bytes(rig.te().paths->tool_paths_path), QByteArray("{}"));
    }

    void reset_keeps_the_backup_while_the_marker_names_an_adapter() {
        ArchiveRig rig;
        // This backup is for "Ethernet 9", the same adapter the marker below names. Both are
        // written before the window is built, so they look like the remains of an earlier run.
        const QByteArray backup = OTHER_INSTALL[9].second;
        write_bytes(rig.te().paths->adapter_backup_path, backup);
        write_bytes(rig.te().paths->lab_marker_path,
                    R"({"alias": "Ethernet 9", "host": "10.66.66.1", "prefix": 24})");
        rig.prompts().answers = {false}; // the start-up offer to restore: declined
        rig.build();
        // Replaces the answers used during start-up, so the reset question gets this yes.
        rig.prompts().answers = {true};
        rig.click("btn_setup_factory_reset");
        // No lab is running here, so it is the marker alone that makes the reset keep the backup.
        // Both files have to stay, since together they describe a restore that is still due.
        QCOMPARE(read_bytes(rig.te().paths->adapter_backup_path), backup);
        QVERIFY(QFileInfo::exists(rig.te().paths->lab_marker_path));
        QVERIFY(rig.log().join(u'\n').contains(
            u"az adapter backup és a lab jelölő megmarad (Ethernet 9)"_s));
        QCOMPARE(rig.audit().size(), 1u);
    }
};

// The tests open a real window, so they need an application object with widget support, not the
// one without a user interface.
QTEST_MAIN(TestConfigArchive)
#include "test_config_archive.moc"
