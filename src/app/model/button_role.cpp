#include "model/button_role.h"

namespace korvane {

QString button_role_name(ButtonRole role) {
    switch (role) {
    case ButtonRole::Primary:
        return QStringLiteral("primary");
    case ButtonRole::Success:
        return QStringLiteral("success");
    case ButtonRole::Danger:
        return QStringLiteral("danger");
    case ButtonRole::Muted:
        return QStringLiteral("muted");
    case ButtonRole::Secondary:
        return QStringLiteral("secondary");
    }
    return {};
}

} // namespace korvane
