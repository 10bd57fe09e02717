#pragma once

// The lab controller's queries on the runner, for its own source files only.

#include "kit/app_context.h"
#include "lab/lab_controller.h"

namespace korvane {

// A read on a worker whose answer is dropped once the window is closing.
template <typename Work, typename Done> void LabController::query(Work work, Done done) {
    context.async.call(this, std::move(work),
                       [this, done = std::move(done)](const TaskResult<TaskValue<Work>>& result) {
                           if (!closing) {
                               done(result);
                           }
                       });
}

} // namespace korvane
