#include "model/ui_state.h"

namespace korvane {

UiState ui_state_from_json(const Json& document) {
    return {json_text(document, "adapter"), json_text(document, "preset")};
}

Json ui_state_to_json(const UiState& state) {
    return Json{{"adapter", ss(state.adapter)}, {"preset", ss(state.preset)}};
}

} // namespace korvane
