// JsonStore::load on a file with arbitrary bytes: the fallback, the document, or the file set
// aside with one log line.
#include "fuzz_support.h"
#include "services/json_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One folder serves all runs of the process, which is why each run empties it at the end.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tool_paths.json"));
    {
        // The inner block closes the file, so its bytes are written out before the store reads it.
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) &&
                   file.write(fuzzing::bytes_of(data, size)) == static_cast<qint64>(size));
    }
    QStringList logged;
    const JsonStore store(path, [&](const QString& line) { logged << line; });
    const Json fallback = {{"fallback", true}};
    const Json loaded = store.load(fallback);
    const bool set_aside = !QFile::exists(path);
    FUZZ_CHECK(logged.size() == (set_aside ? 1 : 0));
    FUZZ_CHECK(!set_aside || loaded == fallback);
    // An empty file must stay in place.
    FUZZ_CHECK(!set_aside || size > 0);
    // Removes the copy set aside as well, hidden or not, so that the next run starts clean.
    for (const QString& entry : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden)) {
        QFile::remove(folder.filePath(entry));
    }
    return 0;
}
