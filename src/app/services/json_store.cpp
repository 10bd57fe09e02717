#include "services/json_store.h"

#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

void make_parent_folder(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
}

} // namespace

JsonStore::JsonStore(QString path, LogSink log)
    : path_(std::move(path))
    , log_(std::move(log)) {
    make_parent_folder(path_);
}

Json JsonStore::load(const Json& fallback) const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return fallback;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    try {
        return parse_document(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const std::exception&) {
        if (!bytes.isEmpty()) {
            set_aside();
        }
        return fallback;
    }
}

void JsonStore::set_aside() const {
    const QString copy = unreadable_copy_path(path_, QDateTime::currentDateTime());
    QFile file(path_);
    const QString message = file.rename(copy)
                                ? QStringLiteral("Olvashatatlan fájl félretéve: %1").arg(copy)
                                : QStringLiteral("Olvashatatlan fájl nem tehető félre: %1 (%2)")
                                      .arg(path_, file.errorString());
    if (log_) {
        log_(message);
    }
}

QString unreadable_copy_path(const QString& path, const QDateTime& time) {
    const QFileInfo info(path);
    const QString stem =
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".unreadable-") +
                            time.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString candidate = stem + QStringLiteral(".json");
    for (int number = 2; QFileInfo::exists(candidate); ++number) {
        candidate = stem + QLatin1Char('-') + QString::number(number) + QStringLiteral(".json");
    }
    return candidate;
}

void JsonStore::save(const Json& value) const {
    make_parent_folder(path_);
    write_file_atomically(path_, QByteArray::fromStdString(dump_document(value)));
}

} // namespace korvane
