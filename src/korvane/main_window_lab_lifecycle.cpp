#include "main_window.h"

namespace korvane {

// Lab start/stop lifecycle.
void MainWindow::apply_host_ip() {}
void MainWindow::start_lab() {}
void MainWindow::stop_lab() {}
void MainWindow::restore_adapter() {}

} // namespace korvane
