// The tool catalog file as the window loads it and the tool manager turns it into folders: no
// entry may create anything outside the tools root.
#include "fuzz_support.h"
#include "model/window_documents.h"
#include "services/tool_manager.h"

#include <QDir>
#include <QTemporaryDir>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir sandbox;
    const QString app_root = sandbox.filePath(QStringLiteral("install/app"));
    const Json catalog = catalog_or_default(fuzzing::bytes_of(data, size));
    const std::vector<ToolDef> tools = catalog_tool_defs(catalog);

    auto platform = std::make_shared<Platform>();
    platform->windows = false;
    ToolManagerSeams seams{platform, std::make_shared<ProcessRunner>(platform), nullptr, nullptr};
    ToolManager manager(app_root, JsonStore(app_root + QStringLiteral("/tool_paths.json")),
                        std::move(seams));
    manager.set_catalog(tools);
    for (const ToolDef& def : tools) {
        tool_display_name(def);
        find_tool(tools, def.id);
        manager.validate(def.id, def);
    }
    FUZZ_CHECK(
        QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
        QStringList{QStringLiteral("install")});
    FUZZ_CHECK(QDir(sandbox.filePath(QStringLiteral("install")))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
               QStringList{QStringLiteral("app")});
    QDir(app_root + QStringLiteral("/tools")).removeRecursively();
    return 0;
}
