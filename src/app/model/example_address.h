#pragma once

#include "model/lab_form.h"

#include <QString>

namespace korvane {

// An address of the lab's pool for a field's example text ("pl. 10.77.77.110"): the pool's first
// address plus `offset`, or its last when the pool is shorter. A pool that does not parse gives
// the default form's example, so a half-typed form never shows a broken example.
QString pool_example_address(const LabFormValues& form, quint32 offset);

} // namespace korvane
