#include "services/json_store.h"

#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvane {

namespace {

void make_parent_folder(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
}

} // namespace

JsonStore::JsonStore(QString path)
    : path_(std::move(path)) {
    make_parent_folder(path_);
}

Json JsonStore::load(const Json& fallback) const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return fallback;
    }
    const QByteArray bytes = file.readAll();
    try {
        return parse_document(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const std::exception&) {
        return fallback;
    }
}

void JsonStore::save(const Json& value) const {
    make_parent_folder(path_);
    write_file_atomically(path_, QByteArray::fromStdString(dump_document(value)));
}

void write_file_atomically(const QString& path, const QByteArray& bytes,
                           const std::function<void()>& before_commit) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Error(QStringLiteral("Nem írható: %1 (%2)").arg(path, file.errorString()));
    }
    const bool written = file.write(bytes) == bytes.size();
    if (written && before_commit) {
        try {
            before_commit();
        } catch (...) {
            file.cancelWriting();
            throw;
        }
    }
    if (!written || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Error(QStringLiteral("Mentési hiba: %1 (%2)").arg(path, reason));
    }
}

} // namespace korvane
