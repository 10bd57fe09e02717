#include "services/lab_profile_files.h"

#include "base/error.h"
#include "model/lab_profiles.h"
#include "services/json_store.h"

#include <QFile>

namespace korvane {

void export_lab_profile(const QString& path, const Json& profile) {
    write_file_atomically(path, QByteArray::fromStdString(dump_document(profile)));
}

Json read_lab_profile_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Nem olvasható: %1 (%2)").arg(path, file.errorString()));
    }
    return parse_profile_import(file.readAll());
}

} // namespace korvane
