#include "sessions/profile_snapshot.h"

#include "devices/session_target.h"
#include "kit/app_context.h"
#include "lab/lab_controller.h"
#include "tools/tool_pack_choice.h"

namespace korvane {

ProfileSnapshot current_profile_snapshot(const AppContext& context, const LabController& lab,
                                         const SessionTarget& target,
                                         const ToolPackChoice& tool_pack) {
    ProfileSnapshotSource source;
    source.adapter_alias = lab.selected_adapter_alias();
    source.preset_text = lab.settings().preset;
    source.session_target = target.session_target_ip_text();
    source.tool_pack_text = tool_pack.name();
    source.safe_lab_mode = context.documents.safe_lab_mode;
    return korvane::current_profile_snapshot(source, context.documents.preset_targets);
}

} // namespace korvane
