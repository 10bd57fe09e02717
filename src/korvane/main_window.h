#pragma once

#include "environment.h"
#include "services/json.h"
#include "services/json_store.h"

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>

namespace korvane {

// The one top-level window. It owns every loaded document, the services and all widgets;
// its methods are implemented in one source file per subsystem (main_window_*.cpp).
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(Environment env = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    const Environment& environment() const { return env; }

    // ---- Shell, navigation and log (main_window.cpp) ----
    void log(const QString& message);

    // ---- Lab: adapters, presets, form, preflight, lifecycle, state view (main_window_lab.cpp)
    // ----

    // ---- Devices and leases (main_window_devices.cpp) ----

    // ---- Target actions and workflows (main_window_workflows.cpp) ----

    // ---- Tool library (main_window_tools.cpp) ----

    // ---- Sessions and profiles (main_window_sessions.cpp) ----

    // ---- Records and reports (main_window_records.cpp) ----

    // ---- OpenVPN (main_window_openvpn.cpp) ----

    // ---- Static pages (main_window_static_pages.cpp) ----

private:
    Environment env;
};

} // namespace korvane
