#include "services/zip_archive.h"

#include "base/error.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace korvane {

namespace {

QString libzip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// libzip takes UTF-8 file names on Windows and the file system's bytes elsewhere.
QByteArray native_file_name(const QString& path) {
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// A member's data that does not read back (damaged, wrong checksum): libzip keeps the reason on
// the member, while the archive's own error still says "No error".
[[noreturn]] void fail_reading(zip_file_t* member, const QString& path, const QString& name) {
    const QString reason = QString::fromUtf8(zip_file_strerror(member));
    zip_fclose(member);
    throw Error(QStringLiteral("ZIP hiba: %1 – %2 (%3)").arg(path, name, reason));
}

// A regular file's Unix mode in the high half of the external attributes. libzip's own default
// is 0666, which leaves an unpacked key writable by everyone.
zip_uint32_t unix_attributes(ZipArchive::Access access) {
    constexpr zip_uint32_t regular_file = 0100000;
    const zip_uint32_t permissions = access == ZipArchive::Access::OwnerOnly ? 0600 : 0644;
    return (regular_file | permissions) << 16;
}

int open_flags(ZipArchive::Mode mode) {
    return mode == ZipArchive::Mode::Create ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_RDONLY;
}

} // namespace

ZipArchive::ZipArchive(const QString& path, Mode mode)
    : file_path(path) {
    int code = 0;
    handle = zip_open(native_file_name(path).constData(), open_flags(mode), &code);
    if (!handle) {
        throw Error(
            QStringLiteral("ZIP megnyitási hiba: %1 (%2)").arg(path, libzip_error_text(code)));
    }
}

ZipArchive::~ZipArchive() {
    if (handle) {
        zip_discard(handle);
    }
}

void ZipArchive::fail(const QString& what) const {
    const QString reason =
        handle ? QString::fromUtf8(zip_strerror(handle)) : QStringLiteral("lezárva");
    throw Error(QStringLiteral("ZIP hiba: %1 – %2 (%3)").arg(file_path, what, reason));
}

zip* ZipArchive::open_handle() const {
    if (!handle) {
        fail(QStringLiteral("az archívum már le van zárva"));
    }
    return handle;
}

void ZipArchive::add(const QString& name, const QByteArray& data, Access access) {
    zip* archive = open_handle();
    // libzip reads the buffer only in zip_close, so it gets its own copy and frees it. An empty
    // member gets no buffer: libzip would not take that one over.
    void* copy = nullptr;
    if (!data.isEmpty()) {
        copy = std::malloc(static_cast<size_t>(data.size()));
        if (!copy) {
            fail(name);
        }
        std::memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
    }
    zip_source_t* source =
        zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(data.size()), 1);
    if (!source) {
        std::free(copy);
        fail(name);
    }
    const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        fail(name);
    }
    const auto added = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, added, ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_external_attributes(archive, added, 0, ZIP_OPSYS_UNIX,
                                         unix_attributes(access)) != 0) {
        fail(name);
    }
}

QStringList ZipArchive::names() const {
    zip* archive = open_handle();
    QStringList result;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name) {
            result << QString::fromUtf8(name);
        }
    }
    return result;
}

QByteArray ZipArchive::read(const QString& name) const {
    zip* archive = open_handle();
    const QByteArray encoded = name.toUtf8();
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat(archive, encoded.constData(), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
        fail(name);
    }
    zip_file_t* member = zip_fopen(archive, encoded.constData(), 0);
    if (!member) {
        fail(name);
    }
    QByteArray data(static_cast<qsizetype>(info.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(member, data.data(), info.size);
    if (got < 0) {
        fail_reading(member, file_path, name);
    }
    zip_fclose(member);
    if (static_cast<zip_uint64_t>(got) != info.size) {
        fail(name);
    }
    return data;
}

QByteArray ZipArchive::read_at_most(const QString& name, qint64 max_bytes) const {
    zip* archive = open_handle();
    zip_file_t* member = zip_fopen(archive, name.toUtf8().constData(), 0);
    if (!member) {
        fail(name);
    }
    constexpr qint64 block = 64 * 1024;
    QByteArray data;
    while (data.size() < max_bytes) {
        const qint64 want = std::min(block, max_bytes - data.size());
        const qsizetype before = data.size();
        data.resize(before + want);
        const zip_int64_t got =
            zip_fread(member, data.data() + before, static_cast<zip_uint64_t>(want));
        if (got < 0) {
            fail_reading(member, file_path, name);
        }
        data.resize(before + got);
        if (got == 0) {
            break;
        }
    }
    zip_fclose(member);
    return data;
}

void ZipArchive::close() {
    zip* archive = open_handle();
    if (zip_close(archive) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        handle = nullptr;
        throw Error(QStringLiteral("ZIP írási hiba: %1 (%2)").arg(file_path, reason));
    }
    handle = nullptr;
}

} // namespace korvane
