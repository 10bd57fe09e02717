#pragma once

#include "fakes/fake_runner.h"
#include "fakes/recording_seams.h"
#include "fakes/scripted_packet_port.h"
#include "kit/environment.h"

#include <QTemporaryDir>
#include <memory>

namespace korvane::testing {

// An Environment on a fresh temporary application root with every seam faked. The fakes stay
// reachable through the typed members; `env` hands them to the window.
struct TestEnvironment {
    explicit TestEnvironment(bool windows = false);

    QTemporaryDir root;
    QTemporaryDir system_root;
    std::shared_ptr<Platform> platform;
    std::shared_ptr<FakeRunner> runner;
    std::shared_ptr<RecordingLauncher> launcher;
    std::shared_ptr<RecordingDesktop> desktop;
    std::shared_ptr<ScriptedPrompts> prompts;
    std::shared_ptr<AppPaths> paths;
    std::shared_ptr<Clock> clock;
    // Unavailable (NO_PACKET_PORT) until a test scripts it; the guard's windows are short.
    std::shared_ptr<ScriptedPacketPort> packet_port;
    GuardTiming guard_timing{.offer_window_ms = 400,
                             .probe_window_ms = 200,
                             .verdict_max_age_ms = 60000,
                             .serving_interval_ms = 600};

    Environment env() const;
    // A path under the temporary root.
    QString path(const QString& relative) const;
    // Replaces the runner (for example with a FakeWindowsHost) before the window is built.
    void use_runner(std::shared_ptr<CommandRunner> other) { custom_runner = std::move(other); }
    // Off Windows the adapters are the Linux adapter control over the runner, reading its
    // interfaces' speed from `sys/class/net` and its rights from `proc/self/status` of a folder
    // beside the root, which says "no rights" until this is called with true.
    void set_linux_root(bool root) const;

private:
    std::shared_ptr<CommandRunner> custom_runner;
};

inline const QString NO_PACKET_PORT = QStringLiteral("nincs csomagport a tesztben");

QByteArray read_bytes(const QString& path);
void write_bytes(const QString& path, const QByteArray& bytes);
// The POSIX permission bits of a file (0600, 0644, …); -1 on Windows or when it is missing.
int posix_mode(const QString& path);

} // namespace korvane::testing
