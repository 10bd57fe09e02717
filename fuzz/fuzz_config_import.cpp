// A configuration archive chosen for import: its whitelisted members and the import plan.
#include "base/error.h"
#include "fuzz_support.h"
#include "model/config_archive.h"
#include "services/config_archive_files.h"

#include <QFile>
#include <QTemporaryDir>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A folder of this run's own, removed when the run ends.
    static const QTemporaryDir scratch;
    static const QString path = scratch.filePath(QStringLiteral("chosen.zip"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return 0;
    }
    file.write(fuzzing::bytes_of(data, size));
    file.close();
    try {
        const std::vector<ReadConfigMember> members = read_config_members(path);
        for (const ReadConfigMember& member : members) {
            FUZZ_CHECK(member.bytes.size() <= CONFIG_MEMBER_LIMIT + 1);
        }
        const ConfigImportPlan plan = plan_config_import(members, AdapterBackupGuard{});
        FUZZ_CHECK(plan.writes.size() + plan.skipped.size() + (plan.adapter_backup ? 1 : 0) ==
                   members.size());
        for (const ReadConfigMember& kept : plan.writes) {
            const Json document = parse_document(
                std::string_view(kept.bytes.constData(), static_cast<size_t>(kept.bytes.size())));
            FUZZ_CHECK(config_store_is_list(kept.file.store) ? document.is_array()
                                                             : document.is_object());
        }
    } catch (const Error&) {
        // Not a ZIP: the import reports it and writes nothing.
    }
    return 0;
}
