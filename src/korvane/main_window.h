#pragma once

#include "app_context.h"

#include <QMainWindow>
#include <QMap>
#include <QString>

class QCloseEvent;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvane {

class AboutPage;
class AuditPage;
class HelpPage;
class LabPage;
class LogPage;
class Page;
class ProfilesPage;
class ToolLibraryPage;
class VersionsPage;

// The one top-level window: header, sidebar, the page stack and the timers. It owns the
// context every page is handed and the pages; wire_pages makes every connection between pages.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(Environment env = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppContext& context() { return ctx; }

    void log(const QString& message);
    void apply_theme();
    void goto_page(const QString& key);
    // The key of the page on screen; empty before the first page is shown.
    QString current_page_key() const;
    QString current_view_name() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter and Space on a sidebar item with children open or close it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PageEntry {
        QString title;
        Page* page = nullptr;
        QScrollArea* scroll = nullptr;
    };

    void build_ui();
    QWidget* build_header();
    QWidget* build_body();
    void create_pages();
    template <class P> P* add_page(const QString& key, P* page);
    void create_timers();
    void wire_pages();
    void fill_sidebar();
    void on_sidebar_item_clicked(QTreeWidgetItem* item);
    void create_shortcuts();
    Page* current_page() const;
    void show_page(const PageEntry& entry);

    // First, so that every page can use it while being built.
    AppContext ctx;
    QMap<QString, PageEntry> page_map;

    QLabel* lbl_header_tool_summary = nullptr;
    QTreeWidget* sidebar = nullptr;
    QStackedWidget* pages = nullptr;
    QTimer* timer = nullptr;
    QTimer* leases_timer = nullptr;

    LabPage* tab_lab = nullptr;
    Page* tab_setup = nullptr;
    ToolLibraryPage* tab_tools = nullptr;
    Page* tab_matrix = nullptr;
    Page* tab_leases = nullptr;
    ProfilesPage* tab_profiles = nullptr;
    AuditPage* tab_audit = nullptr;
    LogPage* tab_log = nullptr;
    AboutPage* tab_about = nullptr;
    VersionsPage* tab_versions = nullptr;
    HelpPage* tab_help = nullptr;
};

} // namespace korvane
