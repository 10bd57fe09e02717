#pragma once

#include "base/json.h"
#include "model/lab_form.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvane {

// One ready-made lab network. Only the note is always there ("Egyéni" has nothing else).
struct PresetDefinition {
    QString host_ip{};
    std::optional<int> prefix{};
    QString pool_start{};
    QString pool_end{};
    std::optional<int> lease{};
    QString note{};
};

// The preset names in selector order, and name → definition.
extern const QStringList PRESET_ORDER;
extern const QHash<QString, PresetDefinition> PRESET_DEFS;

inline const QString CUSTOM_PRESET_NAME = QStringLiteral("Egyéni");

// The definition under the exact name, or nullptr.
const PresetDefinition* find_preset(const QString& name);
// The note shown for a name; unknown names show the custom preset's note.
QString preset_note(const QString& name);

// The form after applying a preset: only the fields the preset defines change.
LabFormValues apply_preset_to_form(const PresetDefinition& preset, LabFormValues form);
// The lease time after applying a preset: its own when it has one.
int apply_preset_lease(const PresetDefinition& preset, int current_lease_seconds);

// The saved target address and port of one preset.
struct PresetTarget {
    QString ip;
    int port = 0;

    bool operator==(const PresetTarget&) const = default;
};

// Reads the entry under the (trimmed) name from the preset_targets map; wrong types read as empty.
PresetTarget get_preset_target(const Json& targets, const QString& name);
// Stores the entry under the trimmed name with the time stamp `now`. A blank name changes
// nothing and answers false, so the caller knows there is nothing to save.
bool set_preset_target(Json& targets, const QString& name, const QString& address, int port,
                       const QString& now);

} // namespace korvane
