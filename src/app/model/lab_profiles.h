#pragma once

#include "base/json.h"
#include "model/audit.h"
#include "model/presets.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace korvane {

// The tool pack a snapshot names while there is no pack combo to read.
inline const QString ALL_TOOLS_PACK = QStringLiteral("Minden");

// ---- Snapshot ----

// The environment a lab profile remembers; its JSON form is a profile's "snapshot".
struct ProfileSnapshot {
    QString adapter_alias;
    QString preset;
    QString preset_target_ip;
    int preset_target_port = 0;
    QString session_target_ip;
    QString tool_pack;
    bool safe_lab_mode = false;

    bool operator==(const ProfileSnapshot&) const = default;
};

// Keys in the stored order, adapter_alias first, safe_lab_mode last.
Json profile_snapshot_to_json(const ProfileSnapshot& snapshot);
// Tolerant: a value of the wrong type counts as missing (empty, port 0, mode off); a port
// outside 0–65535 is 0.
ProfileSnapshot profile_snapshot_from_json(const Json& snapshot);

// What the current environment is made of, read from the widgets that hold it.
struct ProfileSnapshotSource {
    QString adapter_alias;                 // the selected adapter, empty when none
    std::optional<QString> preset_text;    // the preset combo's text; absent without the combo
    QString session_target;                // the session target field as typed
    std::optional<QString> tool_pack_text; // the pack combo's text; absent without the combo
    bool safe_lab_mode = false;
};

// The snapshot of the current environment; the preset's saved target comes from the
// preset_targets map under the trimmed preset name.
ProfileSnapshot current_profile_snapshot(const ProfileSnapshotSource& source,
                                         const Json& preset_targets);

// ---- Profiles and their document (lab_profiles.json) ----

struct LabProfile {
    QString name; // trimmed
    QString desc; // trimmed
    QString created_at;
    QString updated_at;
    // Absent when the stored snapshot is missing or not a map: listed, but not activated.
    std::optional<ProfileSnapshot> snapshot;

    bool operator==(const LabProfile&) const = default;
};

// {"name", "desc", "created_at", "updated_at", "snapshot"} in that order (an absent snapshot is
// written as an empty map).
Json lab_profile_to_json(const LabProfile& profile);
// Absent for anything but a map with a non-empty trimmed text name.
std::optional<LabProfile> lab_profile_from_json(const Json& record);

// The document's "profiles" list itself. A document that is not a map becomes the empty
// versioned one first, and a "profiles" that is missing or not a list becomes [].
Json& profiles_list(Json& document);
// The first profile that is a map and whose trimmed name equals the trimmed `name`; null when
// there is none or `name` is blank.
const Json* profile_by_name(const Json& document, const QString& name);
// Whether activation can use the profile: its "snapshot" is a map.
bool profile_has_snapshot(const Json& profile);

// Saves the snapshot under the name: a new profile is appended with created_at = updated_at =
// `now`; an existing one gets desc, updated_at and snapshot and keeps every other key.
void store_profile(Json& document, const QString& name, const QString& desc,
                   const ProfileSnapshot& snapshot, const QString& now);
// Removes every profile whose trimmed name equals the trimmed `name`; returns how many.
int delete_profiles(Json& document, const QString& name);

// Before every write: "version" = "4.3.5" and "safe_lab_mode_default" = the mode.
void prepare_profiles_document(Json& document, bool safe_lab_mode);

// ---- Export and import ----

inline const QString INVALID_PROFILE_JSON = QStringLiteral("Érvénytelen profil JSON");

// The suggested "{name}.json": \ / : * ? " < > | and control characters turned into "_",
// cut to fit a file name, trailing dots and blanks removed ("profil" when nothing is left), and a
// "_" in front of a Windows device name (NUL.json → _NUL.json). The stored name is not changed.
QString profile_export_file_name(const QString& name);

// The profile an import file holds: a JSON object with a non-empty trimmed text "name".
// Anything else throws Error(INVALID_PROFILE_JSON).
Json parse_profile_import(const QByteArray& bytes);
// Adds an imported profile as read, or merges it into the profile of that name (the file's
// keys replace or add, the others stay) with updated_at = `now`. Returns the trimmed name.
QString import_profile(Json& document, const Json& profile, const QString& now);

// ---- The profiles page ----

struct ProfileListItem {
    QString name;  // the item's data
    QString label; // "{name}" or "{name} — {desc}"

    bool operator==(const ProfileListItem&) const = default;
};

// Listable profiles (maps with a non-empty trimmed name), by lower-cased name; equal names keep
// their file order.
std::vector<ProfileListItem> profile_list_items(const Json& document);

// The name of the current item: its data as it is (trimmed), so a name holding " — " stays
// whole; only without data is the label cut at its first " — ".
QString selected_profile_name(const QString& item_data, const QString& item_text);

inline const QString NO_PROFILE_SELECTED = QStringLiteral("Nincs kiválasztott profil.");
inline const QString CHOOSE_PROFILE = QStringLiteral("Válassz ki egy profilt.");
inline const QString PROFILE_DAMAGED = QStringLiteral("A profil sérült (nincs snapshot).");
inline const QString PROFILE_NAME_LABEL = QStringLiteral("Profil neve:");
inline const QString PROFILE_EXPORT_TITLE = QStringLiteral("Profil export (JSON)");
inline const QString PROFILE_IMPORT_TITLE = QStringLiteral("Profil import (JSON)");
inline const QString PROFILE_FILE_FILTER = QStringLiteral("JSON (*.json)");

// The preview box: NO_PROFILE_SELECTED without a profile.
QString profile_preview(const Json* profile);
// "Törlöd a profilt?\n\n{name}".
QString profile_delete_question(const QString& name);
// "Export hiba: {error}" / "Import hiba: {error}".
QString profile_export_error(const QString& error);
QString profile_import_error(const QString& error);

// The log lines after a successful write.
QString profile_saved_line(const QString& name);    // "Lab profil mentve: {name}"
QString profile_applied_line(const QString& name);  // "Lab profil aktiválva: {name}"
QString profile_deleted_line(const QString& name);  // "Lab profil törölve: {name}"
QString profile_exported_line(const QString& path); // "Profil export: {path}"
QString profile_imported_line(const QString& name); // "Profil import: {name}"
// The log line of a failed write of lab_profiles.json: "Lab profilok: {error}".
QString profile_write_failure_line(const QString& error);

// The audit entries of the page.
AuditEvent safe_lab_mode_set_event(bool enabled);
AuditEvent profile_save_event(const QString& name, const ProfileSnapshot& snapshot);
AuditEvent profile_apply_event(const QString& name);
AuditEvent profile_delete_event(const QString& name);
AuditEvent profile_export_event(const QString& name, const QString& path);
AuditEvent profile_import_event(const QString& name, const QString& path);

// ---- Activation ----

// Tick or untick the safe-lab check box. Its handler runs at once (mode, file write,
// SAFE_LAB_MODE_SET), so the entry precedes the activation's PROFILE_APPLY.
struct SwitchSafeLabMode {
    bool enabled = false;
    bool operator==(const SwitchSafeLabMode&) const = default;
};
// Select the adapter combo entry whose data equals the alias; a missing one is passed over.
struct SelectAdapter {
    QString alias;
    bool operator==(const SelectAdapter&) const = default;
};
// Select the preset combo entry by text, then apply the combo's current preset (the one shown
// before when the name is not there).
struct SelectPreset {
    QString name;
    bool operator==(const SelectPreset&) const = default;
};
// Store the preset's target, replacing the saved one, also with an empty one. With a question,
// a No stores an empty address and port 0.
struct StorePresetTarget {
    QString preset;
    PresetTarget target;
    std::optional<QString> question;

    PresetTarget answered(bool accepted) const;
    bool operator==(const StorePresetTarget&) const = default;
};
// Set the session target field. With a question, a No empties the field.
struct SetSessionTarget {
    QString ip;
    std::optional<QString> question;

    QString answered(bool accepted) const;
    bool operator==(const SetSessionTarget&) const = default;
};
// Select the tool pack combo entry by text, when the combo exists.
struct SelectToolPack {
    QString name;
    bool operator==(const SelectToolPack&) const = default;
};

using ProfileActivationStep = std::variant<SwitchSafeLabMode, SelectAdapter, SelectPreset,
                                           StorePresetTarget, SetSessionTarget, SelectToolPack>;

// What applying a snapshot does, in order; the page runs the steps and then refreshes the
// workflow panel, the missing-tools panel and the status cards. Anything but a map gives no
// steps. The safe-lab switch comes only when the snapshot's mode differs from `safe_lab_mode`.
// A public target address is asked about while either the mode before activation or the
// snapshot's mode is on, so a profile saved with the mode off cannot slip one past it.
std::vector<ProfileActivationStep> profile_activation_plan(const Json& snapshot,
                                                           bool safe_lab_mode);

} // namespace korvane
