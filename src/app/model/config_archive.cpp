#include "model/config_archive.h"

#include "base/error.h"
#include "model/window_documents.h"
#include "version.h"

#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

// Why the member cannot be written over its file; none when it can.
std::optional<QString> member_fault(const ReadConfigMember& member) {
    if (!member.read_error.isEmpty()) {
        return u"nem olvasható: "_s + member.read_error;
    }
    if (member.bytes.size() > CONFIG_MEMBER_LIMIT) {
        return u"nagyobb, mint 20 MB"_s;
    }
    Json document;
    try {
        document = parse_document(
            std::string_view(member.bytes.constData(), static_cast<size_t>(member.bytes.size())));
    } catch (const std::exception& error) {
        return u"hibás JSON: "_s + error_text(error);
    }
    if (config_store_is_list(member.file.store)) {
        return document.is_array() ? std::nullopt : std::optional(u"nem JSON lista"_s);
    }
    return document.is_object() ? std::nullopt : std::optional(u"nem JSON objektum"_s);
}

Json backup_document(const QByteArray& bytes) {
    try {
        return parse_document(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const std::exception&) {
        return Json::object();
    }
}

QString texts_or_none(const Json& list) {
    QStringList texts;
    if (list.is_array()) {
        for (const Json& item : list) {
            if (item.is_string()) {
                texts << qs(item.get<std::string>());
            }
        }
    }
    return texts.isEmpty() ? u"nincs"_s : texts.join(u", "_s);
}

// What a restore of the backup would put on the adapter, as the question and the log name it.
struct BackupFacts {
    QString alias;
    QString addresses;
    QString gateway;
    QString dns;
};

BackupFacts backup_facts(const QByteArray& bytes) {
    const Json backup = backup_document(bytes);
    BackupFacts facts;
    facts.alias = json_text(backup, "alias", u"?"_s);
    // A DHCP state gets DHCP back with the servers set by hand; any other its own addresses (the
    // restore's own reading of "dhcp").
    if (json_text(backup, "dhcp").toLower().startsWith(u"enabled"_s)) {
        facts.addresses = u"DHCP"_s;
        facts.gateway = u"DHCP-ből"_s;
        const Json by_hand = json_array(backup, "dns_static");
        facts.dns = by_hand.empty() ? u"DHCP-ből"_s : texts_or_none(by_hand);
        return facts;
    }
    QStringList addresses;
    for (const Json& entry : json_array(backup, "ips")) {
        const QString address = json_text(entry, "IPAddress");
        if (!address.isEmpty()) {
            addresses << address + u'/' +
                             QString::number(json_integer(entry, "PrefixLength").value_or(24));
        }
    }
    facts.addresses = addresses.isEmpty() ? u"nincs"_s : addresses.join(u", "_s);
    facts.gateway = json_text(backup, "gateway", u"nincs"_s);
    facts.dns = texts_or_none(json_array(backup, "dns"));
    return facts;
}

QString backup_facts_line(const BackupFacts& facts) {
    return u"%1: %2, átjáró %3, DNS %4"_s.arg(facts.alias, facts.addresses, facts.gateway,
                                              facts.dns);
}

QString skipped_line(const SkippedConfigMember& member) {
    return u"Beállítás import kihagyva (%1): %2"_s.arg(member.archive_path, member.reason);
}

QString backup_guard_reason(const AdapterBackupGuard& guard) {
    QStringList why;
    if (guard.lab_running) {
        why << u"lab fut"_s;
    }
    if (guard.backup_unrestored) {
        why << u"visszaállítatlan adapter backup"_s;
    }
    if (guard.marker_names_adapter) {
        why << u"a lab jelölő adaptert nevez meg"_s;
    }
    return u"az adapter backup e gép hálózati állapota (%1)"_s.arg(why.join(u", "_s));
}

} // namespace

const std::vector<ConfigFile>& app_config_whitelist() {
    static const std::vector<ConfigFile> files{
        {ConfigStore::ToolPaths, u"app/config/tool_paths.json"_s},
        {ConfigStore::ToolMeta, u"app/config/tool_meta.json"_s},
        {ConfigStore::ToolPacks, u"app/config/tool_packs.json"_s},
        {ConfigStore::PresetTargets, u"app/config/preset_targets.json"_s},
        {ConfigStore::LabSessions, u"app/config/lab_sessions.json"_s},
        {ConfigStore::DhcpReservations, u"app/config/dhcp_reservations.json"_s},
        {ConfigStore::LabProfiles, u"app/config/lab_profiles.json"_s},
        {ConfigStore::ToolWizardState, u"app/config/tool_install_wizard_state.json"_s},
        {ConfigStore::SetupWizardState, u"app/config/setup_wizard_state.json"_s},
        {ConfigStore::AdapterBackup, u"app/state/adapter_backup.json"_s},
        {ConfigStore::AuditLog, u"app/state/audit_log.json"_s},
    };
    return files;
}

bool config_store_is_list(ConfigStore store) {
    return store == ConfigStore::DhcpReservations || store == ConfigStore::AuditLog;
}

Json app_config_export_manifest(const QString& exported_at) {
    Json manifest = Json::object();
    manifest["app"] = Json{{"name", ss(APP_NAME)}, {"version", ss(APP_VERSION)}};
    manifest["exported_at"] = ss(exported_at);
    manifest["files"] = Json::array();
    return manifest;
}

QString config_archive_stamp(const QString& now) {
    return QString(now).remove(u':').replace(u' ', u'_');
}

QString config_export_file_name(const QString& now) {
    return u"app_config_export_"_s + config_archive_stamp(now) + u".zip"_s;
}

QString config_backup_file_name(const QString& now) {
    return u"app_config_backup_"_s + config_archive_stamp(now) + u".zip"_s;
}

QStringList ConfigImportPlan::applied() const {
    QStringList paths;
    for (const ReadConfigMember& member : writes) {
        paths << member.file.archive_path;
    }
    return paths;
}

QStringList ConfigImportPlan::skipped_log_lines() const {
    QStringList lines;
    for (const SkippedConfigMember& member : skipped) {
        lines << skipped_line(member);
    }
    return lines;
}

void ConfigImportPlan::settle_adapter_backup(bool confirmed) {
    if (!adapter_backup) {
        return;
    }
    if (confirmed) {
        const auto later = std::find_if(writes.begin(), writes.end(), [](const auto& member) {
            return member.file.store == ConfigStore::AuditLog;
        });
        writes.insert(later, std::move(*adapter_backup));
    } else {
        skipped.push_back({adapter_backup->file.archive_path,
                           adapter_backup_declined_reason(adapter_backup->bytes)});
    }
    adapter_backup.reset();
}

ConfigImportPlan plan_config_import(std::vector<ReadConfigMember> members,
                                    const AdapterBackupGuard& guard) {
    ConfigImportPlan plan;
    for (ReadConfigMember& member : members) {
        const QString& name = member.file.archive_path;
        if (const std::optional<QString> fault = member_fault(member)) {
            plan.skipped.push_back({name, *fault});
        } else if (member.file.store != ConfigStore::AdapterBackup) {
            plan.writes.push_back(std::move(member));
        } else if (guard.blocks()) {
            plan.skipped.push_back({name, backup_guard_reason(guard)});
        } else {
            plan.adapter_backup = std::move(member);
        }
    }
    return plan;
}

QString adapter_backup_import_question(const QByteArray& backup) {
    const BackupFacts facts = backup_facts(backup);
    return u"Az archívum adapter backupot is tartalmaz (app/state/adapter_backup.json), "
           u"valószínűleg egy másik gépről:\n\n"
           u"Adapter: %1\nIPv4 cím: %2\nÁtjáró: %3\nDNS: %4\n\n"
           u"Ha átveszed, az „Adapter visszaállítás” ezeket a beállításokat teszi ennek a gépnek "
           u"a(z) „%1” nevű adapterére. Ha ez a név itt a gép hálózati kapcsolatát adó adaptert "
           u"jelöli (például Ethernet vagy Wi-Fi), a gép elveszítheti a kapcsolatát.\n\n"
           u"Átveszed az adapter backupot?"_s.arg(facts.alias, facts.addresses, facts.gateway,
                                                  facts.dns);
}

QString adapter_backup_taken_line(const QByteArray& backup) {
    return u"Beállítás import: az adapter backup jóváhagyással átvéve (%1)"_s.arg(
        backup_facts_line(backup_facts(backup)));
}

QString adapter_backup_declined_reason(const QByteArray& backup) {
    return u"nem hagytad jóvá (%1)"_s.arg(backup_facts_line(backup_facts(backup)));
}

QString config_export_skipped_line(const QString& file_name, const QString& error) {
    return u"Beállítás export kihagyva (%1): %2"_s.arg(file_name, error);
}

QString config_export_done_message(const QString& path) {
    return u"Beállítás export elkészült (ZIP):\n\n"_s + path;
}

QString config_backup_text(const std::optional<QString>& backup, bool for_log) {
    return backup.value_or(for_log ? u"-"_s : u"(nincs)"_s);
}

QString config_import_done_message(int applied, const std::optional<QString>& backup,
                                   const std::vector<SkippedConfigMember>& skipped) {
    QString message =
        u"Beállítás import kész.\nAlkalmazott fájlok: %1\nBackup: %2"_s.arg(applied).arg(
            config_backup_text(backup, false));
    if (!skipped.empty()) {
        message += u"\n\nKihagyott fájlok: %1"_s.arg(skipped.size());
        for (const SkippedConfigMember& member : skipped) {
            message += u"\n- %1: %2"_s.arg(member.archive_path, member.reason);
        }
    }
    return message;
}

QString config_backup_failed_question(const QString& error) {
    return u"Az automatikus backup nem készült el: %1. Folytatod?"_s.arg(error);
}

QString factory_reset_question() {
    return u"Biztosan végrehajtod a gyári visszaállítást?\n\n"
           u"Ez törli a lokális beállításokat (tool utak, packok, profilok, sessionök, cél IP-k, "
           u"napló).\nElőtte automatikus backup ZIP készül az exports mappába."_s;
}

QString factory_reset_done_message(const std::optional<QString>& backup,
                                   const std::optional<QString>& audit_error) {
    QString message = u"Gyári visszaállítás kész.\nBackup: "_s + config_backup_text(backup, false);
    if (audit_error) {
        message += u"\n\nA műveleti napló nem íródott ki: "_s + *audit_error;
    }
    return message;
}

QString config_failure_message(const QString& heading, const QString& error) {
    return heading + u'\n' + error;
}

Json factory_reset_lab_profiles() {
    Json document = versioned_empty_document("profiles");
    document["safe_lab_mode_default"] = false;
    return document;
}

Json factory_reset_setup_wizard_state() {
    return Json{{"completed", false}};
}

} // namespace korvane
