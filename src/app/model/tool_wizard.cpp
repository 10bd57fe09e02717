#include "model/tool_wizard.h"

#include "model/tool_meta.h"

namespace korvane {

using namespace Qt::StringLiterals;

const std::array<WizardStep, 5>& wizard_steps() {
    static const std::array<WizardStep, 5> steps{{
        {u"opened_download"_s, u"Letöltési oldal megnyitva"_s},
        {u"opened_folder"_s, u"Tool mappa megnyitva"_s},
        {u"copied_files"_s, u"Fájl(ok) bemásolva / telepítve"_s},
        {u"checked_tool"_s, u"Tool ellenőrzés lefuttatva"_s},
        {u"launch_tested"_s, u"Indítás tesztelve"_s},
    }};
    return steps;
}

Json wizard_state_for(const Json& state, const QString& tool_id) {
    return tool_record(state, tool_id);
}

bool wizard_mark_step(Json& state, const QString& tool_id, const QString& step_key,
                      const QString& now, bool done) {
    Json* record = writable_tool_record(state, tool_id);
    if (!record) {
        return false;
    }
    (*record)[ss(step_key)] = done;
    (*record)[ss(step_key + u"_at"_s)] = ss(done ? now : QString());
    return true;
}

} // namespace korvane
