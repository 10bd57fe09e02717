#pragma once

#include "model/diagnostic_export_rules.h"
#include "model/diagnostic_payload.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace korvane {

struct AppContext;
class DevicesController;
class LabController;
struct LabSessionChoice;
class SessionTarget;
class ToolPackChoice;

// The owners a diagnostic read-out reads: the lab, the devices with their chosen rows, the
// target, the chosen session and the tool pack.
struct DiagnosticSources {
    const LabController& lab;
    const DevicesController& devices;
    const SessionTarget& session_target;
    const LabSessionChoice& session;
    const ToolPackChoice& tool_pack;
};

// The three diagnostic exports: the lab diagnostic report (text or HTML, with a report template),
// the lab snapshot (JSON) and the diagnostic ZIP, with the ZIP's quick variant. A window object,
// not a page: the buttons of other pages connect to the export slots in wire_pages.
//
// What runs long runs on the asynchronous runner: the report's fresh adapter read, log tail and
// file; the ZIP's three Windows commands and the archive. One report or ZIP export runs at a
// time; a second request while one runs is answered with a message and does nothing.
class DiagnosticExportActions : public QObject {
    Q_OBJECT

public:
    DiagnosticExportActions(AppContext& context, DiagnosticSources sources,
                            QObject* parent = nullptr);

    // The name of the view on screen; the window keeps it current.
    void set_active_view_name(const QString& name) { active_view_name = name; }

    // The window as a report or a snapshot reads it, but for the fresh adapter state and the log
    // tail, which the report export reads on a worker.
    DiagnosticInput diagnostic_input() const;
    bool busy() const { return running; }

    // Report export; no template id renders the general template and says "Általános".
    void export_lab_diagnostic_report(const std::optional<QString>& template_id = std::nullopt);
    // The same for a caller that holds a template id ("general", "router_recovery",
    // "esp32_net_test", as the workflow panel names them); a blank id counts as none.
    void export_lab_diagnostic_report_with_template(const QString& template_id);
    void export_lab_snapshot_json();
    void export_diagnostic_zip();
    // The ZIP export; when it fails before its own handling (in its save dialog), the report
    // export with the template id "general".
    void export_diagnostic_zip_quick();

Q_SIGNALS:
    // An export that got a file name has ended: true when its file was written.
    void export_finished(bool ok);

private:
    // These throw what fails before the export's own handling: the save dialog.
    void start_report_export(const std::optional<QString>& template_id);
    void start_diagnostic_zip();
    // The exports once their file is chosen: they read the window, then write on a worker.
    void write_report(const ReportExportTarget& target, const std::optional<QString>& template_id);
    void write_diagnostic_zip_file(const QString& path);
    void show_report_error(const QString& error);
    void show_zip_error(const QString& error);
    DiagnosticInput::Lab lab_readout() const;
    DiagnosticInput::Form form_readout() const;
    // True (after saying so) while another export runs.
    bool refused_while_busy() const;
    void finish(bool ok);

    AppContext& context;
    DiagnosticSources sources;
    QString active_view_name;
    bool running = false;
};

} // namespace korvane
