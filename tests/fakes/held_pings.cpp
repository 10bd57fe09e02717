/*
 * Delays ping commands in front of another runner. execute() parks a ping on a condition variable
 * until release() sets the flag or the time limit passes, then gives the request to `inner`. One
 * mutex guards the flag and both counters, so a test can read them while other threads wait.
 */
#include "fakes/held_pings.h"

#include <QRegularExpression>
#include <algorithm>
#include <chrono>

namespace korvane::testing {

namespace {

// By file name, with either separator: a Windows path is no path to QFileInfo on Linux.
bool is_ping(const RunRequest& request) {
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    const QString program = request.args.value(0).toLower();
    // Without a separator lastIndexOf() gives -1, so mid(0) keeps the whole text;
    // `C:\Tools\PING.EXE` ends up as `ping.exe`.
    const QString name = program.mid(program.lastIndexOf(separator) + 1);
    return name == QStringLiteral("ping") || name == QStringLiteral("ping.exe");
}

} // namespace

HeldPings::HeldPings(std::shared_ptr<const Platform> platform,
                     std::shared_ptr<CommandRunner> inner_runner)
    : CommandRunner(std::move(platform))
    , inner(std::move(inner_runner)) {}

void HeldPings::release() {
    const std::lock_guard lock(guard);
    released = true;
    released_signal.notify_all();
}

int HeldPings::held() const {
    const std::lock_guard lock(guard);
    return waiting;
}

int HeldPings::most_held() const {
    const std::lock_guard lock(guard);
    return most_waiting;
}

RunResult HeldPings::execute(const RunRequest& request) {
    if (is_ping(request)) {
        std::unique_lock lock(guard);
        most_waiting = std::max(most_waiting, ++waiting);
        // Waiting gives up the lock, so further pings can be counted and release() can get in.
        released_signal.wait_for(lock, std::chrono::seconds(60), [this] { return released; });
        --waiting;
    }
    return inner->run(request);
}

} // namespace korvane::testing
