#include "model/tool_library.h"

#include <array>
#include <utility>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

const QString MARK_AVAILABLE = u"✓"_s;
const QString MARK_MISSING = u"✗"_s;
const QString COLOUR_AVAILABLE = u"#22c55e"_s;
const QString COLOUR_MISSING = u"#ef4444"_s;

// The description fields in display order; an empty heading means none.
const std::array<std::pair<CatalogText ToolDef::*, const char*>, 8> DESCRIPTION_FIELDS{{
    {&ToolDef::notes, ""},
    {&ToolDef::description, ""},
    {&ToolDef::purpose, "Mire jó"},
    {&ToolDef::capabilities, "Mit tud"},
    {&ToolDef::typical_use, "Tipikus használat"},
    {&ToolDef::lab_workflow, "Mini lab példa"},
    {&ToolDef::prerequisites, "Előfeltételek"},
    {&ToolDef::safety_notes, "Figyelmeztetés / tipp"},
}};

bool is_heading(const QString& line) {
    for (const auto& [field, heading] : DESCRIPTION_FIELDS) {
        if (*heading != '\0' && line == QString::fromUtf8(heading)) {
            return true;
        }
    }
    return false;
}

// The lines one description field contributes: a list as bullets under its heading (without a
// heading one line per item), a text below its heading.
QStringList description_lines(const CatalogText& value, const QString& heading) {
    if (const auto* items = std::get_if<QStringList>(&value)) {
        if (items->isEmpty() || heading.isEmpty()) {
            return *items;
        }
        QStringList lines{heading};
        for (const QString& item : *items) {
            lines << u"• "_s + item;
        }
        return lines;
    }
    const QString& text = std::get<QString>(value);
    if (text.isEmpty()) {
        return {};
    }
    return heading.isEmpty() ? QStringList{text} : QStringList{heading, text};
}

QString or_hyphen(const QString& text) {
    return text.isEmpty() ? u"-"_s : text;
}

} // namespace

QString tool_list_row_label(const ToolDef& def, const std::optional<QString>& resolved) {
    QString text = (resolved ? MARK_AVAILABLE : MARK_MISSING) + u"  "_s + tool_display_name(def);
    const QString category = trimmed_or_empty(def.category);
    if (!category.isEmpty()) {
        text += u"    ["_s + category + u"]"_s;
    }
    return text;
}

ToolListRow tool_list_row(const ToolDef& def, const std::optional<QString>& resolved,
                          const QString& tool_folder) {
    ToolListRow row;
    row.text = tool_list_row_label(def, resolved);
    row.colour = resolved ? COLOUR_AVAILABLE : COLOUR_MISSING;
    row.tooltip = u"Állapot: "_s + (resolved ? u"Elérhető"_s : u"Hiányzik"_s);
    if (resolved) {
        row.tooltip += u"\nÚtvonal: "_s + *resolved;
    } else if (!def.id.isEmpty()) {
        row.tooltip += u"\nVárt hely: "_s + tool_folder;
    }
    return row;
}

QString tool_level_label(const ToolDef& def) {
    const QString level = def.level.trimmed();
    if (level == u"recommended"_s) {
        return u"Ajánlott"_s;
    }
    if (level == u"advanced"_s) {
        return u"Haladó"_s;
    }
    return level.isEmpty() ? u"egyéb"_s : level;
}

QString tool_desc_text(const ToolDef& def) {
    QStringList emitted;
    for (const auto& [field, heading] : DESCRIPTION_FIELDS) {
        emitted << description_lines(def.*field, QString::fromUtf8(heading));
    }
    QStringList lines;
    for (const QString& line : std::as_const(emitted)) {
        if (is_heading(line) && !lines.isEmpty() && !lines.last().isEmpty()) {
            lines << QString();
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}

QString tool_download_address(const ToolDef& def) {
    return def.download_page.isEmpty() ? trimmed_or_empty(def.homepage) : def.download_page;
}

std::optional<QUrl> openable_catalog_address(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s)) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> tool_home_url(const ToolDef& def) {
    return openable_catalog_address(trimmed_or_empty(def.homepage));
}

std::optional<QUrl> tool_download_url(const ToolDef& def) {
    if (auto download = openable_catalog_address(def.download_page)) {
        return download;
    }
    return tool_home_url(def);
}

ToolVersionField tool_version_field(const QString& manual_version, const QString& auto_version) {
    ToolVersionField field{manual_version, u"Tool verzió (kézi, opcionális)"_s};
    if (manual_version.isEmpty() && !auto_version.isEmpty()) {
        field.placeholder += u" • Auto: "_s + auto_version;
    }
    return field;
}

QString tool_details_text(const ToolDef& def, const ToolDetailsInput& input) {
    const QStringList lines{
        u"Név: "_s + tool_display_name(def),
        u"ID: "_s + def.id,
        u"EXE: "_s + def.exe_name.value_or(u"-"_s),
        u"Kategória: "_s + def.category.value_or(u"-"_s),
        u"Hivatalos oldal: "_s + def.homepage.value_or(u"-"_s),
        u"Letöltési oldal: "_s + or_hyphen(tool_download_address(def)),
        u"Beállított útvonal: "_s + input.resolved.value_or(u"(nincs)"_s),
        u"Verzió: "_s + or_hyphen(input.version),
        u"Gyors teszt jelölés: "_s + input.test_state,
        u"Alap mappa: "_s + input.tool_folder,
        u"Várt EXE helye: "_s + input.default_path,
        QString(),
        u"Tipp: alap esetben a program a Korvane/tools/<eszköz> mappában keresi az EXE-t."_s,
        QString(),
        u"Leírás / használat"_s,
        tool_desc_text(def),
    };
    return lines.join(QLatin1Char('\n'));
}

QString tool_install_text(const ToolDef& def, const std::optional<QString>& resolved,
                          const QString& tool_folder) {
    const QString exe = trimmed_or_empty(def.exe_name);
    QStringList lines{
        u"Eszköz: "_s + tool_display_name(def),
        u"Besorolás: "_s + tool_level_label(def),
        u"Várt fájl: "_s + or_hyphen(exe),
        u"Állapot: "_s + (resolved ? u"Telepítve / elérhető"_s : u"Nincs beállítva / hiányzik"_s),
        u"Tools mappa: "_s + tool_folder,
        QString(),
        u"Gyors telepítési lépések"_s,
        u"1) Kattints a \"Letöltési oldal\" gombra (hivatalos forrás)."_s,
        u"2) Töltsd le a megfelelő Windows x64 telepítőt / hivatalos csomagot (nem portable "
        u"módra tervezve)."_s,
        u"3) Másold a fő fájlt ide: "_s + tool_folder,
    };
    if (!exe.isEmpty()) {
        lines << u"   Elvárt fő fájl név: "_s + exe;
    }
    lines << u"4) Nyomj \"Tool ellenőrzés\" gombot (auto-detektálás + státusz frissítés)."_s
          << u"5) Ha kell, add meg kézzel az EXE útvonalat az \"EXE útvonal\" gombbal."_s
          << QString();
    if (!def.package_hint.isEmpty()) {
        lines << u"Csomag tipp: "_s + def.package_hint;
    }
    if (!def.install_hint.isEmpty()) {
        lines << u"Megjegyzés: "_s + def.install_hint;
    }
    const QString download = tool_download_address(def);
    if (!download.isEmpty()) {
        lines << u"Letöltési oldal: "_s + download;
    }
    if (resolved) {
        lines << u"Aktuális útvonal: "_s + *resolved;
    }
    return lines.join(QLatin1Char('\n'));
}

bool stores_auto_detected(const ToolCheckItem& item, const QString& saved_now) {
    return item.auto_detected && item.path && saved_now == item.saved_before;
}

ToolCheckCounts tool_check_counts(const std::vector<ToolCheckItem>& items) {
    ToolCheckCounts counts;
    for (const ToolCheckItem& item : items) {
        const bool usable =
            item.path && (item.validation_state == u"ok"_s || item.validation_state == u"warn"_s);
        ++(usable ? counts.available : counts.missing);
        if (item.auto_detected) {
            ++counts.auto_detected;
        }
    }
    return counts;
}

QString tool_check_log_line(const ToolCheckCounts& counts) {
    return u"Tool ellenőrzés kész: %1/%2 OK, hiányzó: %3, auto: %4"_s.arg(counts.available)
        .arg(counts.total())
        .arg(counts.missing)
        .arg(counts.auto_detected);
}

} // namespace korvane
