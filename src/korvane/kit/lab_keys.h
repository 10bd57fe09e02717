#pragma once

#include <QKeySequence>
#include <QString>

namespace korvane {

// The keys that start and stop the lab from every page. The window owns the shortcuts; the Lab
// page names the keys in its buttons' tool tips.
inline QKeySequence start_lab_keys() {
    return QKeySequence(Qt::Key_F9);
}
inline QKeySequence stop_lab_keys() {
    return QKeySequence(Qt::SHIFT | Qt::Key_F9);
}

// "Gyorsbillentyű: F9 (bármelyik oldalról)"
inline QString lab_keys_tooltip(const QKeySequence& keys) {
    return QStringLiteral("Gyorsbillentyű: %1 (bármelyik oldalról)")
        .arg(keys.toString(QKeySequence::NativeText));
}

} // namespace korvane
