#pragma once

#include "model/lab_form.h"
#include "model/lab_state_view.h"
#include "services/dhcp_backend.h"

#include <QString>
#include <memory>
#include <optional>

namespace korvane {

struct AppContext;

// The lab's DHCP server: which program this system runs, the server of the running lab, its start
// and its stop. An idle backend of the same kind, never started, names the server and its files
// while none runs.
class LabDhcpServer {
public:
    explicit LabDhcpServer(AppContext& context);

    // "Open DHCP Server", "dnsmasq".
    QString name() const { return idle->display_name(); }
    // The server's executable: on Windows the tool library's Open DHCP Server (found and
    // remembered when not set), elsewhere dnsmasq from the system folders.
    std::optional<QString> resolve_exe();
    // The program as the checks and the state view see it: on Windows only the path set in the
    // tool library (the start looks further, resolve_exe).
    std::optional<QString> known_exe() const;

    // A new server in place of any held one, for the lab on `interface_name` with the stored
    // reservations that lie in its network; logs the reservations it leaves out, the start and
    // the count handed over. Returns the program started; when the system has none, it warns
    // that the program is missing, starts nothing and returns nothing. Throws Error when the server
    // does not start; the failed server stays held until the next stop. Call it from the GUI
    // thread: the server's lifetime bond belongs to the thread that starts it.
    std::optional<QString> start(const QString& interface_name, const LabInputs& inputs,
                                 int lease_seconds);
    // Stops and forgets the held server, logging the stop or its failure.
    void stop();
    // The same without a log line, for the window's close; throws what the stop throws.
    void shut_down();

    // The server the last start made; null before it and after a stop.
    const DhcpBackend* running() const { return backend.get(); }
    bool is_running() const { return backend && backend->is_running(); }
    // The runtime panel's lines about the server: its process, program, files and the stored
    // reservations; the other fields keep their defaults.
    RuntimePanelInput runtime_panel_input() const;

private:
    bool on_windows() const;

    AppContext& context;
    std::unique_ptr<const DhcpBackend> idle;
    std::unique_ptr<DhcpBackend> backend;
};

} // namespace korvane
