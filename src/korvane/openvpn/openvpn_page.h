#pragma once

#include "kit/page.h"
#include "model/openvpn_kit.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace korvane {

// "OpenVPN PKI", a sub-view of the Lab page: the OpenVPN client panel (configuration files,
// running processes, stop) and the lab key generator (quick PKI, tls-crypt key, templates,
// client bundle) of one profile folder, with its file list and its log box.
//
// Outside programs (OpenSSL, OpenVPN, tasklist, taskkill) run on the asynchronous runner, one
// sequence at a time: while one runs the page shows it and its action buttons are disabled.
class OpenVpnPage : public Page {
    Q_OBJECT

public:
    explicit OpenVpnPage(AppContext& context, QWidget* parent = nullptr);
    ~OpenVpnPage() override;

    // ---- Key generator ----
    void refresh_files(bool silent = false);
    void open_profile_dir();
    void generate_quick_pki();
    void generate_tls_key();
    void write_templates();
    void export_client_bundle();

    // ---- Client control ----
    void refresh_clients(bool silent = false);
    void open_config_dir();
    void launch_gui();
    void stop_all();

Q_SIGNALS:
    // The user wants to choose the executable of `tool_id` (the tool library's picker).
    void tool_path_requested(const QString& tool_id, const QString& title);

protected:
    void build_ui() override;
    void redraw() override;

private:
    struct PkiSequence;

    QWidget* build_client_panel();
    QWidget* build_keygen_panel();
    QWidget* build_files_panel();
    QWidget* build_log_panel();

    // The message in the log box (appended as a new paragraph when the box holds text) and in
    // the application log.
    void show_status(const QString& message, bool append = true);
    // A failed action: a status line with `prefix` and a warning box with the error.
    void show_failure(const QString& prefix, const QString& error);

    QString client_name() const;
    // False, with the reason shown, when the client CN would overwrite the kit's own files.
    bool client_name_allowed(const QString& failure_prefix);
    QString profile_folder() const;
    // The profile folder, created; a failure is reported and gives an empty text.
    QString prepared_profile_folder(const QString& failure_prefix);
    // False when `file` exists in `folder` and the user does not want it replaced.
    bool may_replace(const QString& folder, const QString& file, const QString& question);

    // One sequence at a time: false (nothing changes) while another one runs.
    bool begin_busy(const QString& text);
    void show_busy_text(const QString& text);
    void end_busy();
    void update_enabled();

    void run_next_pki_step();
    void finish_quick_pki();
    // The tls-crypt key into `folder`, then `then` (also after a failure, which is reported).
    void make_tls_key(const QString& folder, std::function<void()> then);
    bool write_templates_into(const QString& folder, const QString& client, bool silent);
    // The client list and the status line, then the end of the running sequence.
    void scan_clients(bool silent);
    void show_clients();

    bool busy = false;
    std::unique_ptr<PkiSequence> pki;
    QStringList client_configs;
    QString client_status;

    QListWidget* lst_ovpn_client_cfg = nullptr;
    QLabel* lbl_ovpn_client_status = nullptr;
    QLineEdit* ed_ovpn_profile = nullptr;
    QLineEdit* ed_ovpn_server_cn = nullptr;
    QLineEdit* ed_ovpn_client_cn = nullptr;
    QListWidget* lst_ovpn_files = nullptr;
    QTextEdit* txt_ovpn = nullptr;
    QLabel* lbl_ovpn_busy = nullptr;
    // Disabled while a sequence runs.
    QList<QWidget*> sequence_controls;
};

} // namespace korvane
