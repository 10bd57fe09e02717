#include "model/shell_navigation.h"

#include <utility>

namespace korvane {

const QList<PageDefinition>& page_definitions() {
    static const QList<PageDefinition> pages = {
        {QStringLiteral("lab"), QStringLiteral("Lab")},
        {QStringLiteral("setup"), QStringLiteral("Üzembe helyezés")},
        {QStringLiteral("tools"), QStringLiteral("Eszközkönyvtár")},
        {QStringLiteral("matrix"), QStringLiteral("Státusz mátrix")},
        {QStringLiteral("leases"), QStringLiteral("Kiosztások")},
        {QStringLiteral("profiles"), QStringLiteral("Lab profilok")},
        {QStringLiteral("audit"), QStringLiteral("Műveleti napló")},
        {QStringLiteral("log"), QStringLiteral("Napló")},
        {QStringLiteral("about"), QStringLiteral("Info")},
        {QStringLiteral("versions"), QStringLiteral("Verziók")},
        {QStringLiteral("help"), QStringLiteral("Súgó")},
    };
    return pages;
}

QString page_title(const QString& key) {
    for (const PageDefinition& page : page_definitions()) {
        if (page.key == key) {
            return page.title;
        }
    }
    return {};
}

const QList<QString>& lab_view_titles() {
    static const QList<QString> titles = {
        QStringLiteral("Működési jegyzet"), QStringLiteral("Lab állapot"),
        QStringLiteral("Lab session"),      QStringLiteral("Lab varázsló"),
        QStringLiteral("One-Click (4.0)"),  QStringLiteral("Lab workflow"),
        QStringLiteral("OpenVPN PKI"),
    };
    return titles;
}

const QList<SidebarEntry>& sidebar_entries() {
    static const QList<SidebarEntry> entries = {
        {QStringLiteral("Lab"), QStringLiteral("🖥️"), QStringLiteral("lab"), LAB_VIEW_NONE,
         false},
        {QStringLiteral("Lab állapot"), QStringLiteral("✅"), QStringLiteral("lab"), LAB_VIEW_STATE,
         true},
        {QStringLiteral("Lab konfiguráció"), QStringLiteral("⚙️"), QStringLiteral("lab"),
         LAB_VIEW_NOTE, true},
        {QStringLiteral("Lab session"), QStringLiteral("💾"), QStringLiteral("lab"),
         LAB_VIEW_SESSION, true},
        {QStringLiteral("Lab workflow"), QStringLiteral("🔁"), QStringLiteral("lab"),
         LAB_VIEW_WORKFLOW, true},
        {QStringLiteral("One-Click"), QStringLiteral("🪄"), QStringLiteral("lab"),
         LAB_VIEW_ONE_CLICK, true},
        {QStringLiteral("OpenVPN"), QStringLiteral("🔒"), QStringLiteral("lab"), LAB_VIEW_OPENVPN,
         true},
        // Wizard + zero-width joiner + male sign: one "man mage" glyph.
        {QStringLiteral("Lab varázsló"), QStringLiteral("🧙\u200d♂️"), QStringLiteral("lab"),
         LAB_VIEW_WIZARD, true},
        {QStringLiteral("Üzembe helyezés"), QStringLiteral("🧰"), QStringLiteral("setup")},
        {QStringLiteral("Eszközkönyvtár"), QStringLiteral("📦"), QStringLiteral("tools")},
        {QStringLiteral("Státusz mátrix"), QStringLiteral("🧩"), QStringLiteral("matrix")},
        {QStringLiteral("Kiosztások"), QStringLiteral("📡"), QStringLiteral("leases")},
        {QStringLiteral("Lab profilok"), QStringLiteral("👥"), QStringLiteral("profiles")},
        {QStringLiteral("Műveleti napló"), QStringLiteral("🧾"), QStringLiteral("audit")},
        {QStringLiteral("Napló"), QStringLiteral("📝"), QStringLiteral("log")},
        {QStringLiteral("Info"), QStringLiteral("ℹ️"), QStringLiteral("about")},
        {QStringLiteral("Verziók"), QStringLiteral("🗂️"), QStringLiteral("versions")},
        {QStringLiteral("Súgó"), QStringLiteral("🆘"), QStringLiteral("help")},
    };
    return entries;
}

QString sidebar_label(const QString& emoji, const QString& text) {
    if (emoji.isEmpty() || text.startsWith(emoji)) {
        return text;
    }
    return emoji + QLatin1Char(' ') + text;
}

SidebarIcon sidebar_icon(const QString& label) {
    // Tested in this order; the first keyword found decides.
    static const QList<std::pair<QList<QString>, SidebarIcon>> rules = {
        {{QStringLiteral("konfigur")}, SidebarIcon::FileDialogDetailedView},
        {{QStringLiteral("session")}, SidebarIcon::DirOpen},
        {{QStringLiteral("workflow"), QStringLiteral("one-click")}, SidebarIcon::MediaPlay},
        {{QStringLiteral("openvpn"), QStringLiteral("vpn")}, SidebarIcon::DriveNet},
        {{QStringLiteral("varázsló"), QStringLiteral("wizard")},
         SidebarIcon::MessageBoxInformation},
        {{QStringLiteral("üzembe")}, SidebarIcon::DialogApplyButton},
        {{QStringLiteral("eszköz")}, SidebarIcon::File},
        {{QStringLiteral("státusz"), QStringLiteral("mátrix")}, SidebarIcon::Desktop},
        {{QStringLiteral("kioszt"), QStringLiteral("lease")}, SidebarIcon::DriveHD},
        {{QStringLiteral("profil")}, SidebarIcon::FileDialogListView},
        {{QStringLiteral("napló")}, SidebarIcon::FileDialogInfoView},
        {{QStringLiteral("verzió")}, SidebarIcon::BrowserReload},
        {{QStringLiteral("súgó"), QStringLiteral("help")}, SidebarIcon::DialogHelpButton},
        {{QStringLiteral("info"), QStringLiteral("about")}, SidebarIcon::MessageBoxInformation},
    };
    const QString lowered = label.toLower();
    for (const auto& [keywords, icon] : rules) {
        for (const QString& keyword : keywords) {
            if (lowered.contains(keyword)) {
                return icon;
            }
        }
    }
    return SidebarIcon::None;
}

std::optional<LabViewSelection> lab_view_selection(const QString& page, int lab_view) {
    if (page != QLatin1String("lab") || lab_view < 0) {
        return std::nullopt;
    }
    const bool config_view = lab_view == LAB_VIEW_NOTE;
    return LabViewSelection{lab_view, config_view, !config_view};
}

} // namespace korvane
