#include "application.h"
#include "services/crash_log.h"

int main(int argc, char** argv) {
    // Before anything else, so that even a failure in the start-up itself leaves a trace.
    korvane::arm_bootstrap_crash_log(argc, argv);
    return korvane::run_application(argc, argv, korvane::make_main_window);
}
