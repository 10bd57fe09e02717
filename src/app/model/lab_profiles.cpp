#include "model/lab_profiles.h"

#include "base/error.h"
#include "model/file_names.h"
#include "model/lab_preflight.h"
#include "model/window_documents.h"

#include <QStringList>
#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MAX_PORT = 65535;

int snapshot_port(const Json& snapshot) {
    const qint64 port = json_integer(snapshot, "preset_target_port").value_or(0);
    return port >= 0 && port <= MAX_PORT ? static_cast<int>(port) : 0;
}

QString trimmed_name(const Json& profile) {
    return json_text(profile, "name").trimmed();
}

// The position in the list of the first map named `name` (trimmed); none for a blank name.
std::optional<std::size_t> profile_index(const Json& profiles, const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty() || !profiles.is_array()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].is_object() && trimmed_name(profiles[i]) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

const Json& profiles_of(const Json& document) {
    static const Json none = Json::array();
    const Json* profiles = json_member(document, "profiles");
    return profiles && profiles->is_array() ? *profiles : none;
}

// The question asked before a public address is taken over; none when it passes unasked.
std::optional<QString> address_question(const QString& address, bool safe_lab_mode) {
    if (!safe_lab_needs_question(address, safe_lab_mode)) {
        return std::nullopt;
    }
    return safe_lab_question(address);
}

bool is_forbidden_file_char(QChar ch) {
    return u"\\/:*?\"<>|"_s.contains(ch) || ch.category() == QChar::Other_Control;
}

QString without_trailing(QString text, bool (*strip)(QChar)) {
    while (!text.isEmpty() && strip(text.back())) {
        text.chop(1);
    }
    return text;
}

bool is_dot_or_blank(QChar ch) {
    return ch == u'.' || ch.isSpace();
}

bool is_blank(QChar ch) {
    return ch.isSpace();
}

AuditEvent info_event(const QString& action, Json details) {
    return AuditEvent{action, AUDIT_INFO, std::move(details)};
}

} // namespace

Json profile_snapshot_to_json(const ProfileSnapshot& snapshot) {
    Json record = Json::object();
    record["adapter_alias"] = ss(snapshot.adapter_alias);
    record["preset"] = ss(snapshot.preset);
    record["preset_target_ip"] = ss(snapshot.preset_target_ip);
    record["preset_target_port"] = snapshot.preset_target_port;
    record["session_target_ip"] = ss(snapshot.session_target_ip);
    record["tool_pack"] = ss(snapshot.tool_pack);
    record["safe_lab_mode"] = snapshot.safe_lab_mode;
    return record;
}

ProfileSnapshot profile_snapshot_from_json(const Json& snapshot) {
    ProfileSnapshot result;
    result.adapter_alias = json_text(snapshot, "adapter_alias");
    result.preset = json_text(snapshot, "preset");
    result.preset_target_ip = json_text(snapshot, "preset_target_ip");
    result.preset_target_port = snapshot_port(snapshot);
    result.session_target_ip = json_text(snapshot, "session_target_ip");
    result.tool_pack = json_text(snapshot, "tool_pack");
    result.safe_lab_mode = json_truthy(snapshot, "safe_lab_mode", false);
    return result;
}

ProfileSnapshot current_profile_snapshot(const ProfileSnapshotSource& source,
                                         const Json& preset_targets) {
    ProfileSnapshot snapshot;
    snapshot.adapter_alias = source.adapter_alias;
    snapshot.preset = source.preset_text.value_or(CUSTOM_PRESET_NAME).trimmed();
    const PresetTarget target = get_preset_target(preset_targets, snapshot.preset);
    snapshot.preset_target_ip = target.ip;
    snapshot.preset_target_port = target.port;
    snapshot.session_target_ip = source.session_target;
    snapshot.tool_pack = source.tool_pack_text.value_or(ALL_TOOLS_PACK);
    snapshot.safe_lab_mode = source.safe_lab_mode;
    return snapshot;
}

Json lab_profile_to_json(const LabProfile& profile) {
    Json record = Json::object();
    record["name"] = ss(profile.name);
    record["desc"] = ss(profile.desc);
    record["created_at"] = ss(profile.created_at);
    record["updated_at"] = ss(profile.updated_at);
    record["snapshot"] =
        profile.snapshot ? profile_snapshot_to_json(*profile.snapshot) : Json::object();
    return record;
}

std::optional<LabProfile> lab_profile_from_json(const Json& record) {
    if (!record.is_object() || trimmed_name(record).isEmpty()) {
        return std::nullopt;
    }
    LabProfile profile;
    profile.name = trimmed_name(record);
    profile.desc = json_text(record, "desc").trimmed();
    profile.created_at = json_text(record, "created_at");
    profile.updated_at = json_text(record, "updated_at");
    if (profile_has_snapshot(record)) {
        profile.snapshot = profile_snapshot_from_json(record.at("snapshot"));
    }
    return profile;
}

Json& profiles_list(Json& document) {
    if (!document.is_object()) {
        document = versioned_empty_document("profiles");
    }
    Json& profiles = document["profiles"];
    if (!profiles.is_array()) {
        profiles = Json::array();
    }
    return profiles;
}

const Json* profile_by_name(const Json& document, const QString& name) {
    const Json& profiles = profiles_of(document);
    const std::optional<std::size_t> index = profile_index(profiles, name);
    return index ? &profiles[*index] : nullptr;
}

bool profile_has_snapshot(const Json& profile) {
    const Json* snapshot = json_member(profile, "snapshot");
    return snapshot && snapshot->is_object();
}

void store_profile(Json& document, const QString& name, const QString& desc,
                   const ProfileSnapshot& snapshot, const QString& now) {
    Json& profiles = profiles_list(document);
    if (const std::optional<std::size_t> index = profile_index(profiles, name)) {
        Json& existing = profiles[*index];
        existing["desc"] = ss(desc);
        existing["updated_at"] = ss(now);
        existing["snapshot"] = profile_snapshot_to_json(snapshot);
        return;
    }
    profiles.push_back(lab_profile_to_json(LabProfile{name, desc, now, now, snapshot}));
}

int delete_profiles(Json& document, const QString& name) {
    Json& profiles = profiles_list(document);
    const QString wanted = name.trimmed();
    const auto before = profiles.size();
    Json kept = Json::array();
    for (Json& profile : profiles) {
        if (!(profile.is_object() && trimmed_name(profile) == wanted)) {
            kept.push_back(std::move(profile));
        }
    }
    profiles = std::move(kept);
    return static_cast<int>(before - profiles.size());
}

void prepare_profiles_document(Json& document, bool safe_lab_mode) {
    if (!document.is_object()) {
        document = versioned_empty_document("profiles");
    }
    document["version"] = ss(stored_app_version());
    document["safe_lab_mode_default"] = safe_lab_mode;
}

QString profile_export_file_name(const QString& name) {
    QString base;
    for (const QChar ch : name) {
        base += is_forbidden_file_char(ch) ? QChar(u'_') : ch;
    }
    // Room for ".json" and a device name's "_" within a file name.
    base = without_trailing(utf8_prefix(base, FILE_NAME_MAX_BYTES - 6), is_dot_or_blank);
    if (base.isEmpty()) {
        base = u"profil"_s;
    }
    const QString file = base + u".json"_s;
    // Windows also ignores blanks between a device name and its extension ("NUL .x.json").
    if (is_windows_device_name(without_trailing(file.left(file.indexOf(u'.')), is_blank))) {
        return u'_' + file;
    }
    return file;
}

Json parse_profile_import(const QByteArray& bytes) {
    Json profile;
    try {
        profile = parse_document(std::string_view(bytes.constData(), bytes.size()));
    } catch (const Json::exception&) {
        throw Error(INVALID_PROFILE_JSON);
    }
    if (!profile.is_object() || trimmed_name(profile).isEmpty()) {
        throw Error(INVALID_PROFILE_JSON);
    }
    return profile;
}

QString import_profile(Json& document, const Json& profile, const QString& now) {
    const QString name = trimmed_name(profile);
    Json& profiles = profiles_list(document);
    if (const std::optional<std::size_t> index = profile_index(profiles, name)) {
        Json& existing = profiles[*index];
        for (const auto& [key, value] : profile.items()) {
            existing[key] = value;
        }
        existing["updated_at"] = ss(now);
    } else {
        profiles.push_back(profile);
    }
    return name;
}

std::vector<ProfileListItem> profile_list_items(const Json& document) {
    std::vector<std::pair<QString, ProfileListItem>> rows;
    for (const Json& record : profiles_of(document)) {
        if (const std::optional<LabProfile> profile = lab_profile_from_json(record)) {
            QString label = profile->name;
            if (!profile->desc.isEmpty()) {
                label += u" — "_s + profile->desc;
            }
            rows.emplace_back(profile->name.toLower(), ProfileListItem{profile->name, label});
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ProfileListItem> items;
    items.reserve(rows.size());
    for (auto& row : rows) {
        items.push_back(std::move(row.second));
    }
    return items;
}

QString selected_profile_name(const QString& item_data, const QString& item_text) {
    if (const QString name = item_data.trimmed(); !name.isEmpty()) {
        return name;
    }
    const qsizetype dash = item_text.indexOf(u" — "_s);
    return (dash < 0 ? item_text : item_text.left(dash)).trimmed();
}

QString profile_preview(const Json* profile) {
    const std::optional<LabProfile> read = profile ? lab_profile_from_json(*profile) : std::nullopt;
    if (!read) {
        return NO_PROFILE_SELECTED;
    }
    const ProfileSnapshot snapshot = read->snapshot.value_or(ProfileSnapshot{});
    QString target = snapshot.preset_target_ip;
    if (snapshot.preset_target_port != 0) {
        target += u':' + QString::number(snapshot.preset_target_port);
    }
    return QStringList{
        u"Név: "_s + read->name,
        u"Leírás: "_s + read->desc,
        QString(),
        u"Mentett környezet:"_s,
        u"• Adapter alias: "_s + snapshot.adapter_alias,
        u"• Preset: "_s + snapshot.preset,
        u"• Preset cél: "_s + target,
        u"• Session cél: "_s + snapshot.session_target_ip,
        u"• Tool Pack: "_s + snapshot.tool_pack,
        u"• Safe Lab: "_s + (snapshot.safe_lab_mode ? u"igen"_s : u"nem"_s),
    }
        .join(u'\n');
}

QString profile_delete_question(const QString& name) {
    return u"Törlöd a profilt?\n\n"_s + name;
}

QString profile_export_error(const QString& error) {
    return u"Export hiba: "_s + error;
}

QString profile_import_error(const QString& error) {
    return u"Import hiba: "_s + error;
}

QString profile_saved_line(const QString& name) {
    return u"Lab profil mentve: "_s + name;
}

QString profile_applied_line(const QString& name) {
    return u"Lab profil aktiválva: "_s + name;
}

QString profile_deleted_line(const QString& name) {
    return u"Lab profil törölve: "_s + name;
}

QString profile_exported_line(const QString& path) {
    return u"Profil export: "_s + path;
}

QString profile_imported_line(const QString& name) {
    return u"Profil import: "_s + name;
}

QString profile_write_failure_line(const QString& error) {
    return u"Lab profilok: "_s + error;
}

AuditEvent safe_lab_mode_set_event(bool enabled) {
    return info_event(SAFE_LAB_MODE_SET, Json{{"enabled", enabled}});
}

AuditEvent profile_save_event(const QString& name, const ProfileSnapshot& snapshot) {
    Json details = Json::object();
    details["name"] = ss(name);
    details["preset"] = ss(snapshot.preset);
    details["adapter"] = ss(snapshot.adapter_alias);
    return info_event(PROFILE_SAVE, std::move(details));
}

AuditEvent profile_apply_event(const QString& name) {
    return info_event(PROFILE_APPLY, Json{{"name", ss(name)}});
}

AuditEvent profile_delete_event(const QString& name) {
    return AuditEvent{PROFILE_DELETE, AUDIT_WARN, Json{{"name", ss(name)}}};
}

AuditEvent profile_export_event(const QString& name, const QString& path) {
    Json details = Json::object();
    details["name"] = ss(name);
    details["path"] = ss(path);
    return info_event(PROFILE_EXPORT, std::move(details));
}

AuditEvent profile_import_event(const QString& name, const QString& path) {
    Json details = Json::object();
    details["name"] = ss(name);
    details["path"] = ss(path);
    return info_event(PROFILE_IMPORT, std::move(details));
}

PresetTarget StorePresetTarget::answered(bool accepted) const {
    return question && !accepted ? PresetTarget{} : target;
}

QString SetSessionTarget::answered(bool accepted) const {
    return question && !accepted ? QString() : ip;
}

std::vector<ProfileActivationStep> profile_activation_plan(const Json& snapshot,
                                                           bool safe_lab_mode) {
    std::vector<ProfileActivationStep> steps;
    if (!snapshot.is_object()) {
        return steps;
    }
    const bool mode_after = json_truthy(snapshot, "safe_lab_mode", safe_lab_mode);
    if (mode_after != safe_lab_mode) {
        steps.emplace_back(SwitchSafeLabMode{mode_after});
    }
    const bool ask_mode = safe_lab_mode || mode_after;
    if (const QString alias = json_text(snapshot, "adapter_alias"); !alias.isEmpty()) {
        steps.emplace_back(SelectAdapter{alias});
    }
    if (const QString preset = json_text(snapshot, "preset"); !preset.isEmpty()) {
        steps.emplace_back(SelectPreset{preset});
        const QString ip = json_text(snapshot, "preset_target_ip").trimmed();
        steps.emplace_back(StorePresetTarget{preset, PresetTarget{ip, snapshot_port(snapshot)},
                                             address_question(ip, ask_mode)});
    }
    const QString session_ip = json_text(snapshot, "session_target_ip").trimmed();
    steps.emplace_back(SetSessionTarget{session_ip, address_question(session_ip, ask_mode)});
    if (const QString pack = json_text(snapshot, "tool_pack"); !pack.isEmpty()) {
        steps.emplace_back(SelectToolPack{pack});
    }
    return steps;
}

} // namespace korvane
