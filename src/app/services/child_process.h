#pragma once

class QProcess;

namespace korvane {

// Windows: the child gets no window at all (CREATE_NO_WINDOW, SW_HIDE) so that no console flashes
// up. Elsewhere nothing to do.
void hide_child_window(QProcess& process);

// Ends a child the way "terminate" means on its platform — TerminateProcess on Windows (Qt's
// terminate() only posts WM_CLOSE there), SIGTERM elsewhere — waits up to `grace_ms`, then kills
// it. Returns once the child has ended; a child that is not running is left alone.
void stop_child_process(QProcess& process, int grace_ms);

} // namespace korvane
