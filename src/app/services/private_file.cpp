#include "services/private_file.h"

#include "services/json_store.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace korvane {

namespace {

constexpr QFile::Permissions OWNER_ONLY = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

void restrict_to_owner(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
#else
    if (QFileInfo(path).isFile()) {
        QFile::setPermissions(path, OWNER_ONLY);
    }
#endif
}

OwnerOnlyTarget::OwnerOnlyTarget(QString target)
    : path(std::move(target)) {
#ifndef Q_OS_WIN
    if (QFileInfo::exists(path)) {
        restrict_to_owner(path);
        return;
    }
    QFile placeholder(path);
    created_placeholder = placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly, OWNER_ONLY);
#endif
}

OwnerOnlyTarget::~OwnerOnlyTarget() {
    if (created_placeholder && !committed) {
        QFile::remove(path);
    }
}

void OwnerOnlyTarget::commit() {
    restrict_to_owner(path);
    committed = true;
}

void write_private_file(const QString& path, const QByteArray& bytes) {
    OwnerOnlyTarget target(path);
    write_file_atomically(path, bytes);
    target.commit();
}

} // namespace korvane
