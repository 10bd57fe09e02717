#pragma once

#include "kit/environment.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace korvane {

// Builds the top-level window; the program uses make_main_window, a test program can inject one
// that fails.
using WindowFactory = std::function<std::unique_ptr<QWidget>(Environment)>;

std::unique_ptr<QWidget> make_main_window(Environment env);

// Where the start-up crash file may go, best first.
QStringList startup_crash_folder_candidates(const AppPaths& paths);

// "Indulási hiba történt." with the crash folder (when there is one) and the error.
QString startup_crash_message(const QString& crash_folder, const QString& kind,
                              const QString& message);

// The program after arm_bootstrap_crash_log: application object, first-start files, start-up
// crash file, window, event loop. Returns the event loop's status. An error while the window is
// built or runs is recorded and shown, then handed to the bootstrap's uncaught-exception handler,
// which ends the process with status 1.
int run_application(int& argc, char** argv, const WindowFactory& make_window);

} // namespace korvane
