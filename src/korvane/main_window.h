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

    // ---- Shell and log (main_window.cpp) ----
    void log(const QString& message);

private:
    Environment env;
};

} // namespace korvane
