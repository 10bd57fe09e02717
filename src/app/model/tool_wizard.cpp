#include "model/tool_wizard.h"

#include "model/tool_meta.h"

#include <QStringList>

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

int wizard_done_count(const Json& record) {
    int done = 0;
    for (const WizardStep& step : wizard_steps()) {
        done += json_truthy(record, ss(step.key).c_str(), false) ? 1 : 0;
    }
    return done;
}

QString wizard_progress_text(const QString& name, const Json& record) {
    const int done = wizard_done_count(record);
    const int total = static_cast<int>(wizard_steps().size());
    return u"%1 • Készültség: %2/%3 (%4%)"_s.arg(name).arg(done).arg(total).arg(done * 100 / total);
}

QString wizard_next_step_text(const Json& record) {
    static const std::array<QString, 5> advice{
        u"Nyisd meg a letöltési oldalt, és töltsd le a megfelelő Windows csomagot."_s,
        u"Nyisd meg a Tool mappát, ide kerüljenek a program fájljai."_s,
        u"Másold be/telepítsd az eszközt. Ha kész, pipáld a 3. lépést vagy futtasd a Tool "
        u"ellenőrzést."_s,
        u"Futtasd a Tool ellenőrzést, hogy a program megtalálja az EXE-t."_s,
        u"Teszteld az indítást az 5. gombbal."_s,
    };
    for (std::size_t i = 0; i < wizard_steps().size(); ++i) {
        if (!json_truthy(record, ss(wizard_steps()[i].key).c_str(), false)) {
            return advice[i];
        }
    }
    return u"Kész ✅ Ez az eszköz használatra kész a mini lab környezetben."_s;
}

QString wizard_note_text(const WizardNoteInput& input, const Json& record) {
    QStringList lines{
        u"Eszköz: "_s + input.name,
        u"ID: "_s + input.tool_id,
        u"Várt EXE: "_s + input.exe_name.value_or(u"-"_s),
        u"Alap mappa: "_s + input.tool_folder,
        u"Beállított útvonal: "_s + input.resolved.value_or(u"(nincs)"_s),
        QString(),
        u"Következő javasolt lépés"_s,
        wizard_next_step_text(record),
        QString(),
        u"Lépések időbélyegei"_s,
    };
    for (const WizardStep& step : wizard_steps()) {
        const bool done = json_truthy(record, ss(step.key).c_str(), false);
        const QString at = json_text(record, ss(step.key + u"_at"_s).c_str());
        lines << u"%1 %2: %3"_s.arg(done ? u"✓"_s : u"•"_s, step.label, at.isEmpty() ? u"-"_s : at);
    }
    lines << QString() << u"Tipp"_s
          << u"Ha a Tool ellenőrzés nem találja automatikusan, használd az „EXE útvonal” "
             u"gombot kézi beállításhoz."_s;
    return lines.join(u'\n');
}

QString wizard_tool_name(const ToolDef& def, const QString& tool_id) {
    return def.name.value_or(tool_id);
}

QString wizard_reset_log_line(const QString& name) {
    return u"Telepítő varázsló lépések resetelve: "_s + name;
}

QString install_overview_text(const std::vector<OverviewTool>& tools) {
    QStringList available;
    QStringList recommended_missing;
    QStringList advanced_missing;
    for (const OverviewTool& tool : tools) {
        if (tool.resolved) {
            available << u"✓ %1: %2"_s.arg(tool.display_name, *tool.resolved);
        } else {
            (tool.level == u"advanced"_s ? advanced_missing : recommended_missing)
                << u"• %1 -> %2"_s.arg(tool.display_name, tool.tool_folder);
        }
    }
    const auto or_line = [](const QStringList& lines, const QString& empty) {
        return lines.isEmpty() ? QStringList{empty} : lines;
    };
    QStringList lines{u"Tool telepítő segéd – összkép"_s, QString(), u"Elérhető eszközök"_s};
    lines << or_line(available, u"• Még nincs beállított eszköz."_s) << QString()
          << u"Ajánlott hiányzó eszközök"_s
          << or_line(recommended_missing, u"✓ Minden ajánlott eszköz elérhető"_s) << QString()
          << u"Haladó (opcionális) hiányzó eszközök"_s
          << or_line(advanced_missing, u"✓ Nincs hiányzó haladó eszköz"_s) << QString()
          << u"Tipp: jelölj ki egy eszközt a bal oldali listában, majd a Telepítő segéd fülön "
             u"látod a pontos lépéseket."_s;
    return lines.join(u'\n');
}

} // namespace korvane
