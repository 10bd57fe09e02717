#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace korvane {

// Local time for every stamp in logs and records; tests replace `now_fn` for a fixed stamp.
struct Clock {
    std::function<QDateTime()> now_fn = [] {
        return QDateTime::currentDateTime();
    };

    QDateTime now() const { return now_fn(); }
    // "%Y-%m-%d %H:%M:%S"
    QString now_str() const;
};

QString format_stamp(const QDateTime& time);
// The current local time as "%Y-%m-%d %H:%M:%S".
QString now_str();

} // namespace korvane
