#pragma once

#include "kit/page.h"
#include "services/tool_manager.h"
#include "services/tool_status_cache.h"

#include <memory>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace korvane {

class LabController;
class ToolPackChoice;
struct ToolCheckItem;

class ToolMatrixPanel;

// "Eszközkönyvtár": the catalog's tools with their marks, details and install texts, the
// per-tool actions and the tool check. It creates the status matrix panel, which the Status
// matrix page shows. Every validation, search and version query runs on context.async.
//
// Install wizard steps the actions reach (wizard_step_reached; 1-based as the wizard numbers
// them): 1 opened_download by "Letöltési oldal"; 2 opened_folder by "Tool mappa"; 3 copied_files
// and 4 checked_tool by a successful auto-detection or path choice and by the tool check for
// every tool it resolves; 5 launch_tested by a successful "Indítás". A failed action reaches none.
class ToolLibraryPage : public Page {
    Q_OBJECT

public:
    ToolLibraryPage(AppContext& context, const LabController& lab, ToolPackChoice& pack_choice,
                    QWidget* parent = nullptr);
    ~ToolLibraryPage() override;

    // The list that shows one row per catalog entry; each row's data is its catalog index.
    void set_tool_list(QListWidget* list);
    std::optional<ToolDef> current_tool() const;
    ToolDef tool_by_id(const QString& tool_id) const;
    void refresh_tools();
    void pick_tool_path_for_id(const QString& tool_id,
                               const QString& title = QStringLiteral("EXE kiválasztása"));

    // The matrix panel ("tab_tools_matrix_widget"); the Status matrix page takes it.
    ToolMatrixPanel* matrix_panel() const { return matrix; }

    void refresh_tools_list_status();
    void on_tool_selected();
    void tool_home();
    void tool_download_page();
    void tool_open_folder();
    void tool_copy_folder();
    void tool_auto();
    void tool_pick();
    void tool_launch();
    void tool_open_missing_dirs();
    // The tool check over the whole catalog; a silent one writes no log line. A check asked for
    // while one runs follows it.
    void tool_check_all(bool silent = false);
    // The "Tool ellenőrzés" button: the check with its log line.
    void tool_check_shown() { tool_check_all(false); }
    void on_tool_version_save();
    void on_tool_version_auto();
    // Makes the tool of `tool_id` current in the list (the matrix selection).
    void select_tool_by_id(const QString& tool_id);

    // The install wizard's tab content and overview text come from the wizard.
    void set_install_wizard_widget(Page* widget);
    // The install overview panel ("Telepítő segéd – összkép"), built by the install wizard.
    void set_install_overview_widget(Page* widget);

    bool tool_check_running() const { return checking || check_pending; }
    // F5: the list, its marks and the matrix drawn from the disk again.
    void reload_data() override { refresh_tools(); }

Q_SIGNALS:
    // A tool path was chosen or the list redrawn: views showing tool paths follow.
    void tool_paths_changed();
    // An action or the tool check reached an install wizard step (see the class comment).
    void wizard_step_reached(const QString& tool_id, int step);
    // The current tool changed (empty id: none, or an entry without an id).
    void current_tool_changed(const QString& tool_id);
    void tool_check_finished();

protected:
    void build_ui() override;
    void redraw() override;

private:
    QWidget* build_list_panel();
    QWidget* build_views_panel();
    QWidget* build_details_tab();
    QWidget* build_install_tab();
    static QWidget* content_slot(const QString& name, Page* content);
    static void place(QWidget* slot, Page* content);
    QWidget* build_actions_panel();
    std::vector<ToolDef> catalog_tools() const;
    QString current_tool_id() const;
    void fill_tool_list();
    void show_details(const ToolDef& def, const QString& version);
    void read_version_for_details(const ToolDef& def, const std::optional<QString>& resolved);
    void reach_installed_steps(const QString& tool_id);
    void path_saved(const ToolDef& def, const QString& path, const QString& log_prefix);
    void store_detected_path(const ToolCheckItem& item);
    QString executable_filter(const QString& windows_filter) const;

    std::shared_ptr<ToolStatusCache> cache;
    ToolMatrixPanel* matrix = nullptr;
    QListWidget* lst_tools = nullptr;
    QTabWidget* tools_state_tabs = nullptr;
    QLineEdit* ed_tool_manual_version = nullptr;
    QTextEdit* txt_tool = nullptr;
    QTextEdit* txt_tool_install = nullptr;
    // "Indítás": disabled for a tool that cannot start on this system.
    QPushButton* btn_launch_tool = nullptr;
    QWidget* wizard_tab = nullptr;
    Page* wizard_widget = nullptr;
    QWidget* overview_slot = nullptr;
    Page* overview_widget = nullptr;

    bool checking = false;
    bool check_pending = false;
    bool pending_silent = true;
    // Counts selections, so that a version read for an earlier one is not shown.
    quint64 selection_serial = 0;
};

} // namespace korvane
