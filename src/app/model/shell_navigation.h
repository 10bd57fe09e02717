#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace korvane {

// One page of the main window's page stack.
struct PageDefinition {
    QString key;
    QString title;
};

// The pages in stacking order.
const QList<PageDefinition>& page_definitions();
// The title of the page with this key; empty for an unknown key.
QString page_title(const QString& key);

// Sub-views of the Lab page, the titles of its view tabs by index.
enum LabView {
    LAB_VIEW_NONE = -1,
    LAB_VIEW_NOTE = 0, // shown together with the configuration column
    LAB_VIEW_STATE = 1,
    LAB_VIEW_SESSION = 2,
    LAB_VIEW_WIZARD = 3,
    LAB_VIEW_ONE_CLICK = 4,
    LAB_VIEW_WORKFLOW = 5,
    LAB_VIEW_OPENVPN = 6,
};
const QList<QString>& lab_view_titles();

// The standard icon of a sidebar entry; the GUI maps it to the style's pixmap.
enum class SidebarIcon {
    None,
    FileDialogDetailedView,
    DirOpen,
    MediaPlay,
    DriveNet,
    MessageBoxInformation,
    DialogApplyButton,
    File,
    Desktop,
    DriveHD,
    FileDialogListView,
    FileDialogInfoView,
    BrowserReload,
    DialogHelpButton,
};

struct SidebarEntry {
    QString text;
    QString emoji;
    QString page;
    int lab_view = LAB_VIEW_NONE;
    bool lab_child = false; // shown under the "Lab" entry
};

// The sidebar entries in order; the Lab children follow the Lab entry.
const QList<SidebarEntry>& sidebar_entries();

// Emoji, one blank, then the text, unless the text already starts with the emoji.
QString sidebar_label(const QString& emoji, const QString& text);
// The icon chosen by the first keyword found in the lower-cased label.
SidebarIcon sidebar_icon(const QString& label);

// What the Lab page shows after a sidebar click on one of its sub-views.
struct LabViewSelection {
    int tab = LAB_VIEW_NOTE;
    bool config_visible = false;
    bool views_visible = false;
};
// Absent when the click leaves the Lab page's view alone (another page, or the Lab entry
// itself).
std::optional<LabViewSelection> lab_view_selection(const QString& page, int lab_view);

} // namespace korvane
