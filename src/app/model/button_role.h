#pragma once

#include <QString>

namespace korvane {

// What a button does, as the style sheet colours it.
enum class ButtonRole { Primary, Success, Danger, Muted, Secondary };

// The style sheet's name of the role ("primary", "success", …).
QString button_role_name(ButtonRole role);

} // namespace korvane
