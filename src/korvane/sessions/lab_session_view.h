#pragma once

#include "base/json.h"
#include "model/lab_sessions.h"

#include <QString>
#include <QWidget>
#include <optional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextEdit;

namespace korvane {

struct AppContext;
class DevicesController;
class LabController;
class SessionTarget;
struct LabSessionChoice;

// A session chosen in the list: its name and stored record.
struct SelectedLabSession {
    QString name;
    Json record;
};

// "Lab session": saved copies of the lab's whole set-up in lab_sessions.json, restored in
// one step, with the session target row and the quick launches against a saved session. The
// session map lives in the context's documents; the view keeps only the list's selection.
class LabSessionView : public QWidget {
    Q_OBJECT

public:
    LabSessionView(AppContext& context, LabController& lab, DevicesController& devices,
                   SessionTarget& target, LabSessionChoice& choice, QWidget* parent = nullptr);

    void refresh_lab_sessions_ui();
    void save_lab_session_current();
    void load_selected_lab_session(bool start_after = false);
    void delete_selected_lab_session();
    void export_lab_sessions_json();
    void import_lab_sessions_json();

    void session_quick_ssh();
    void session_quick_sftp();
    void session_quick_wireshark();
    void session_quick_nmap_sweep();

    QString selected_lab_session_name() const;
    // The current session; nothing selected or a damaged record shows its box and gives none.
    std::optional<SelectedLabSession> selected_lab_session_data() const;

Q_SIGNALS:
    // The plain quick actions of the launch row; the window connects them.
    void wireshark_requested();
    void tftpd64_requested();
    void tcpview_requested();
    // A preview was shown or a session loaded: the views that draw the form follow.
    void preview_shown();
    void session_loaded();

private:
    void build_ui();
    void show_target_example();
    void on_lab_session_selected(QListWidgetItem* current);
    void show_chosen_session(const QString& name, const QString& preview);
    // Rebuilds the list and selects `name`'s row (else the first).
    void rebuild_list(const QString& name);
    void normalize_lab_sessions();
    // Writes the store; a failure is shown and logged with the store's text. False then.
    bool save_lab_sessions(const QString& failure_prefix);
    LabSessionSource snapshot_source() const;
    void apply_session_to_lab(const LabSession& session);
    // A lab runs now and serves exactly this network ("10.66.66.0/24").
    bool lab_runs_on(const QString& network) const;
    QString now() const;

    AppContext& context;
    LabController& lab;
    DevicesController& devices;
    SessionTarget& target;
    LabSessionChoice& choice;

    QLineEdit* ed_session_name = nullptr;
    QLineEdit* ed_session_target_ip = nullptr;
    QListWidget* lst_sessions = nullptr;
    QTextEdit* txt_session = nullptr;
};

} // namespace korvane
