#include "services/clock.h"

namespace korvane {

QString format_stamp(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Clock::now_str() const {
    return format_stamp(now());
}

QString now_str() {
    return format_stamp(QDateTime::currentDateTime());
}

} // namespace korvane
