#pragma once

#include "services/process_runner.h"

#include <QString>

namespace korvane::testing {

// A program's file name on the build's system: `base`, with ".exe" on Windows.
QString program_file(const QString& base);

// Full path of a helper program from tests/helpers. The build puts the helpers beside the test
// executables, for the target system (so under Wine they are Windows programs as well).
QString helper_program(const QString& name);
// The helpers many tests start: the stand-in DHCP server, and the runner tests' scripted child.
QString fake_server_path();
QString runner_child_path();

// Full path of the built korvane executable.
QString korvane_program();

// The production runner, except that a child's time-out starts only once the child has written
// its pid file (runner_child's "pidfile" step, given first): on a busy machine, Wine above all, a
// child may need longer than a short time-out just to start, and a test of the kill on time-out
// needs the pid.
class PidFileGatedRunner : public ProcessRunner {
public:
    PidFileGatedRunner(std::shared_ptr<const Platform> platform, QString pid_file);

protected:
    void child_started(qint64 pid) override;

private:
    QString pid_file;
};

// Whether a process with this id is still running.
bool process_is_running(qint64 pid);
// Kills the process with this id, if it runs.
void end_process(qint64 pid);

} // namespace korvane::testing
