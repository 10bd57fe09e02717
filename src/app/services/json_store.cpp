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

} // namespace korvane
