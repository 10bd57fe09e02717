#pragma once

#include "services/process_runner.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace korvane::testing {

// Holds every ping (ping or ping.exe) until release(), then hands it on to `inner` like every
// other run, which goes on at once. Pings wait outside any lock of `inner`, so while they are
// held the other runs are answered as before: a sweep that cannot end until the test says so.
// A ping still held after 60 s is handed on anyway, so a failing test cannot hang.
class HeldPings : public CommandRunner {
public:
    HeldPings(std::shared_ptr<const Platform> platform, std::shared_ptr<CommandRunner> inner);

    // Lets every held ping go, and every later one through at once.
    void release();
    // Pings waiting right now, and the most that ever waited together.
    int held() const;
    int most_held() const;

protected:
    RunResult execute(const RunRequest& request) override;

private:
    std::shared_ptr<CommandRunner> inner;
    mutable std::mutex guard;
    std::condition_variable released_signal;
    bool released = false;
    int waiting = 0;
    int most_waiting = 0;
};

} // namespace korvane::testing
