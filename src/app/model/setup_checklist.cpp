#include "model/setup_checklist.h"

#include "model/ipv4.h"

#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

const QString OK = u"OK"_s;
const QString CHECK = u"Ellenőrizd"_s;
const QString MISSING = u"Hiányzik"_s;
const QString OPTIONAL = u"Opcionális"_s;
const QString DHCP_BACKEND = u"DHCP backend"_s;
// The rows the summary counts.
const QStringList BASIC_ROWS{u"Rendszergazda jog"_s, u"Lab adapter"_s, u"Host IP"_s,
                             u"DHCP tartomány"_s, DHCP_BACKEND};

SetupCheckRow admin_row(AdminState admin, const QString& error) {
    if (admin != AdminState::Yes && !error.isEmpty()) {
        return {BASIC_ROWS[0], MISSING, u"hiba: "_s + error, CardState::Warn};
    }
    switch (admin) {
    case AdminState::Yes:
        return {BASIC_ROWS[0], OK, u"rendszergazda"_s, CardState::Ok};
    case AdminState::No:
        return {BASIC_ROWS[0], MISSING, u"nem rendszergazda"_s, CardState::Warn};
    case AdminState::Unknown:
        break;
    }
    return {BASIC_ROWS[0], MISSING, u"még nincs ellenőrizve"_s, CardState::Warn};
}

SetupCheckRow adapter_row(const QString& alias) {
    if (alias.isEmpty()) {
        return {BASIC_ROWS[1], MISSING, u"Nincs kiválasztva"_s, CardState::Warn};
    }
    return {BASIC_ROWS[1], OK, alias, CardState::Ok};
}

SetupCheckRow host_row(const QString& text) {
    const QString host = text.trimmed();
    if (host.isEmpty()) {
        return {BASIC_ROWS[2], CHECK, u"Nincs kitöltve"_s, CardState::Warn};
    }
    if (!is_valid_ipv4(host)) {
        return {BASIC_ROWS[2], CHECK, u"Hibás IP: "_s + host, CardState::Warn};
    }
    return {BASIC_ROWS[2], OK, host, CardState::Ok};
}

SetupCheckRow range_row(const QString& start_text, const QString& end_text) {
    const QString start = start_text.trimmed();
    const QString end = end_text.trimmed();
    const auto check = [](const QString& detail) {
        return SetupCheckRow{BASIC_ROWS[3], CHECK, detail, CardState::Warn};
    };
    if (start.isEmpty() || end.isEmpty()) {
        return check(u"Nincs megadva"_s);
    }
    const std::optional<quint32> first = parse_ipv4(start);
    const std::optional<quint32> last = parse_ipv4(end);
    if (!first || !last) {
        return check(u"Hibás DHCP tartomány"_s);
    }
    if (*first > *last) {
        return check(u"Pool kezdő IP nagyobb mint vég IP"_s);
    }
    return {BASIC_ROWS[3], OK, start + u" – "_s + end, CardState::Ok};
}

SetupCheckRow backend_row(const SetupInput& input) {
    if (!input.dhcp_enabled) {
        return {DHCP_BACKEND, OPTIONAL, u"Kikapcsolva (kézi IP mód)"_s, CardState::Info};
    }
    if (!input.dhcp_server_path) {
        const QString detail = input.windows ? u"Open DHCP Server nincs beállítva"_s
                                             : u"%1 nem található"_s.arg(input.dhcp_server_name);
        return {DHCP_BACKEND, MISSING, detail, CardState::Warn};
    }
    return {DHCP_BACKEND, OK, *input.dhcp_server_path, CardState::Ok};
}

QString backend_next_step(const SetupInput& input) {
    if (!input.dhcp_enabled) {
        return QString();
    }
    return input.windows
               ? u"- Eszközkönyvtár: állítsd be az Open DHCP Server (dhcpsrv.exe) útvonalat."_s
               : u"- "_s + DNSMASQ_INSTALL_HINT;
}

SetupCheckRow tools_row(const SetupToolSummary& tools) {
    const bool ready = tools.recommended_total == 0 ||
                       tools.recommended_available >= std::min(3, tools.recommended_total);
    const QString detail = u"Ajánlott %1/%2 • Haladó %3/%4"_s.arg(tools.recommended_available)
                               .arg(tools.recommended_total)
                               .arg(tools.advanced_available)
                               .arg(tools.advanced_total);
    return {u"Eszközkészlet"_s, ready ? OK : u"Részleges"_s, detail,
            ready ? CardState::Ok : CardState::Warn};
}

SetupCheckRow lab_row(bool running) {
    if (running) {
        return {u"Lab futás"_s, u"Fut"_s, u"Lab fut"_s, CardState::Ok};
    }
    return {u"Lab futás"_s, u"Nincs"_s, u"Még nincs elindítva"_s, CardState::Warn};
}

SetupCheckRow target_row(const QString& text) {
    const QString target = text.trimmed();
    if (target.isEmpty()) {
        return {u"Session cél IP"_s, OPTIONAL, u"Opcionális (lease listából is kiválasztható)"_s,
                CardState::Info};
    }
    if (!is_valid_ipv4(target)) {
        return {u"Session cél IP"_s, OPTIONAL, u"Hibás cél IP: "_s + target, CardState::Info};
    }
    return {u"Session cél IP"_s, OK, target, CardState::Ok};
}

} // namespace

void count_setup_tool(SetupToolSummary& summary, const ToolDef& def, bool available) {
    const bool advanced = def.level.trimmed() == u"advanced"_s;
    (advanced ? summary.advanced_total : summary.recommended_total) += 1;
    if (available) {
        (advanced ? summary.advanced_available : summary.recommended_available) += 1;
    }
}

SetupChecklist setup_checklist(const SetupInput& input) {
    SetupChecklist list;
    const auto add = [&list](SetupCheckRow row, const QString& next_step) {
        if (row.state != CardState::Ok && !next_step.isEmpty()) {
            list.next_steps << next_step;
        }
        list.rows.push_back(std::move(row));
    };
    add(admin_row(input.admin, input.admin_error),
        u"- Indítsd a programot rendszergazdaként (Host IP / DHCP miatt ajánlott)."_s);
    add(adapter_row(input.adapter_alias),
        u"- A Lab Port fülön válaszd ki a fizikális RJ45 lab adaptert."_s);
    add(host_row(input.host_ip),
        u"- Presetből töltsd ki a Host IP-t (pl. Raspberry / ESP32), vagy add meg kézzel."_s);
    add(range_row(input.pool_start, input.pool_end),
        u"- Állíts be DHCP tartományt (pl. 10.55.0.100–10.55.0.200)."_s);
    add(backend_row(input), backend_next_step(input));
    add(tools_row(input.tools), u"- Alap tool csomag: PuTTY + WinSCP + Wireshark + Nmap."_s);
    const bool first_three_ok =
        std::all_of(list.rows.begin(), list.rows.begin() + 3,
                    [](const SetupCheckRow& row) { return row.status == OK; });
    add(lab_row(input.lab_running),
        first_three_ok ? u"- Indítsd el a labot a gombbal (DHCP opcionális)."_s : QString());
    add(target_row(input.session_target_ip), QString());
    return list;
}

QString setup_summary_text(const SetupChecklist& checklist, const QString& preset) {
    const auto count =
        std::count_if(checklist.rows.begin(), checklist.rows.end(), [](const SetupCheckRow& row) {
            return BASIC_ROWS.contains(row.label) &&
                   (row.status == OK || (row.label == DHCP_BACKEND && row.status == OPTIONAL));
        });
    return u"Állapot: %1/%2 alapfeltétel kész • Preset: %3"_s.arg(count)
        .arg(BASIC_ROWS.size())
        .arg(preset.isEmpty() ? u"-"_s : preset);
}

QString setup_help_text(const SetupChecklist& checklist, bool lab_running) {
    // U+2011, the non-breaking hyphen, between "Wi" and "Fi".
    QStringList lines{
        u"Notebook + Wi\u2011Fi + RJ45 mini lab minta"_s,
        u"- A gép maradhat Wi\u2011Fi-n a neten / fő hálón."_s,
        u"- Az RJ45 port külön, izolált lab adapterként működik."_s,
        u"- A teszt eszköz DHCP-t a gépedtől kap (vagy kézi IP-t állítasz)."_s,
        u"- A fizikai eszköz így nem kerül fel a fő hálózatra, mégis elérhető PuTTY / WinSCP / "
        u"Wireshark felől."_s,
        QString(),
        u"Következő javasolt lépések"_s,
    };
    if (checklist.next_steps.isEmpty()) {
        lines << u"- Minden alapfeltétel rendben. Csatlakoztasd a teszt eszközt és használd a "
                 u"workflow gombokat."_s;
    } else {
        lines << checklist.next_steps.mid(0, 6);
    }
    if (lab_running) {
        lines << QString()
              << u"Tipp: a Kiosztások fülön látod a kapott IP-ket, onnan gyorsan indítható "
                 u"SSH/SFTP/Ping."_s;
    }
    return lines.join(u'\n');
}

QString setup_status_colour(CardState state) {
    switch (state) {
    case CardState::Ok:
        return u"#22c55e"_s;
    case CardState::Warn:
        return u"#f59e0b"_s;
    case CardState::Err:
        return u"#ef4444"_s;
    case CardState::Neutral:
    case CardState::Info:
        break;
    }
    return QString();
}

bool first_run_dialog_due(const Json& state) {
    return !(state.is_object() && (json_truthy(state, "completed", false) ||
                                   json_truthy(state, "dismissed_once", false)));
}

std::optional<Json> first_run_state_after(const Json& state, FirstRunAnswer answer) {
    Json next = state.is_object() ? state : Json::object();
    switch (answer) {
    case FirstRunAnswer::GoToSetup:
    case FirstRunAnswer::Closed:
        return std::nullopt;
    case FirstRunAnswer::Later:
        next["dismissed_once"] = true;
        return next;
    case FirstRunAnswer::NeverAgain:
        next["completed"] = true;
        next.erase("dismissed_once");
        return next;
    }
    return std::nullopt;
}

} // namespace korvane
