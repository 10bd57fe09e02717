#include "model/adapter_link.h"

#include <QStringList>

namespace korvane {

namespace {

bool contains_any(const QString& text, std::initializer_list<QLatin1String> needles) {
    for (const QLatin1String needle : needles) {
        if (text.contains(needle)) {
            return true;
        }
    }
    return false;
}

QString with_speed(const QString& text, const QString& speed) {
    return speed.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, speed);
}

// One row of the classification table; the card label and the summary differ only for
// "no adapter" and for a status outside the table.
struct LinkRow {
    QString label;
    QString summary;
    CardState state;
    std::optional<bool> is_up;
};

LinkRow classify_status(const QString& status_raw, const QString& speed) {
    const QString status = status_raw.toLower();
    if (status == QLatin1String("up") || status == QLatin1String("connected")) {
        const QString label = with_speed(QStringLiteral("Kapcsolat OK"), speed);
        return {label, label, CardState::Ok, true};
    }
    // "disconnected" also covers "media disconnected".
    if (contains_any(status, {QLatin1String("disconnected"), QLatin1String("not connected")})) {
        const QString label = QStringLiteral("Nincs kábel / nincs link");
        return {label, label, CardState::Warn, false};
    }
    if (status.contains(QLatin1String("disabled"))) {
        const QString label = QStringLiteral("Adapter letiltva");
        return {label, label, CardState::Err, false};
    }
    if (contains_any(status, {QLatin1String("not present"), QLatin1String("absent")})) {
        const QString label = QStringLiteral("Adapter nem aktív");
        return {label, label, CardState::Err, false};
    }
    if (status.isEmpty()) {
        const QString label = QStringLiteral("Állapot ismeretlen");
        return {label, label, CardState::Neutral, std::nullopt};
    }
    const QString label = QStringLiteral("Állapot: %1").arg(status_raw);
    return {label, with_speed(label, speed), CardState::Warn, std::nullopt};
}

LinkRow classify(const AdapterListEntry* entry, const QString& status_raw, const QString& speed) {
    if (!entry) {
        return {QStringLiteral("-"), QStringLiteral("Nincs kiválasztott adapter"),
                CardState::Neutral, std::nullopt};
    }
    return classify_status(status_raw, speed);
}

QString status_of(const AdapterListEntry* entry) {
    return entry ? entry->status.trimmed() : QString();
}

QString speed_of(const AdapterListEntry* entry) {
    return entry ? entry->link_speed.trimmed() : QString();
}

} // namespace

AdapterLinkInfo adapter_link_info(const AdapterListEntry* entry) {
    const QString status = status_of(entry);
    const QString speed = speed_of(entry);
    const LinkRow row = classify(entry, status, speed);
    const bool up = row.is_up.value_or(false);
    return {row.label, row.state, status, speed, !up};
}

Json adapter_link_json(const AdapterLinkInfo& link) {
    return Json{{"label", ss(link.label)},
                {"state", ss(card_state_name(link.state))},
                {"status_raw", ss(link.status_raw)},
                {"speed", ss(link.speed)},
                {"problem", link.problem ? "1" : "0"}};
}

AdapterLinkSummary adapter_link_summary(const AdapterListEntry* entry) {
    const QString status = status_of(entry);
    const QString speed = speed_of(entry);
    const LinkRow row = classify(entry, status, speed);
    return {row.is_up, row.summary, status, speed};
}

QString link_question_status(const AdapterLinkInfo& link) {
    return link.status_raw.isEmpty() ? QStringLiteral("ismeretlen") : link.status_raw;
}

QString link_confirmation_question(const QString& alias, const AdapterLinkInfo& link,
                                   const QString& action_label) {
    const QString lines[] = {
        QStringLiteral("A kiválasztott lab adapter jelenlegi állapota problémás."),
        QString(),
        QStringLiteral("Adapter: %1").arg(alias.isEmpty() ? QStringLiteral("(nincs)") : alias),
        QStringLiteral("Állapot: %1").arg(link_question_status(link)),
        QStringLiteral("Megjegyzés: %1")
            .arg(link.label.isEmpty() ? QStringLiteral("-") : link.label),
        QString(),
        QStringLiteral("Tipikus ok: nincs bedugva kábel, az adapter le van tiltva, vagy nincs "
                       "link a másik oldalon."),
        QString(),
        QStringLiteral("Folytatod a műveletet? (%1)").arg(action_label),
    };
    return QStringList(std::begin(lines), std::end(lines)).join(QLatin1Char('\n'));
}

} // namespace korvane
