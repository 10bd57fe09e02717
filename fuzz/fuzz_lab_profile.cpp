// The default lab profile file and everything read from it at start.
#include "fuzz_support.h"
#include "model/lab_form.h"
#include "model/window_documents.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Json profile = lab_profile_or_default(fuzzing::bytes_of(data, size));
    FUZZ_CHECK(profile.is_object());
    const ProfileFormFill fill = lab_form_from_profile(profile);
    FUZZ_CHECK(fill.form.prefix >= LAB_PREFIX_MIN && fill.form.prefix <= LAB_PREFIX_MAX);
    lease_seconds_of_profile(profile);
    safe_lab_mode_default_of(profile);
    validate_inputs(fill.form);
    return 0;
}
