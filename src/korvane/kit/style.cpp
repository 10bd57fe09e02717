#include "kit/style.h"

#include <QFile>

// Outside the namespace: Q_INIT_RESOURCE declares the resource's initializer at file scope.
static QString read_app_stylesheet() {
    // The resource lives in a static library; this makes sure it is registered first.
    Q_INIT_RESOURCE(korvane_style);
    QFile file(QStringLiteral(":/korvane/korvane.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

namespace korvane {

const QString APP_STYLESHEET = read_app_stylesheet();

} // namespace korvane
