#pragma once

#include <QString>

namespace korvane {

// The colour state of a status card; the GUI turns it into the card's strip colour.
enum class CardState { Ok, Warn, Err, Neutral, Info };

// The state's name in records and reports: "ok", "warn", "err", "neutral", "info".
inline QString card_state_name(CardState state) {
    switch (state) {
    case CardState::Ok:
        return QStringLiteral("ok");
    case CardState::Warn:
        return QStringLiteral("warn");
    case CardState::Err:
        return QStringLiteral("err");
    case CardState::Info:
        return QStringLiteral("info");
    case CardState::Neutral:
        break;
    }
    return QStringLiteral("neutral");
}

} // namespace korvane
