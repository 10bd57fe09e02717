// Rebuilds the status matrix with 20 resolved tools on the simulated Windows host, the way the
// "Frissítés" button does, and prints how many PowerShell runs and how long each rebuild took:
// the first one asks every file, a rebuild without changes should ask none, and a changed file
// is asked again. Usage: bench_tool_matrix <latency ms>
#include "fakes/fake_windows_host.h"
#include "fakes/recording_seams.h"
#include "main_window.h"
#include "services/app_paths.h"
#include "tools/tool_library_page.h"
#include "tools/tool_matrix_panel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

using namespace korvane;
using namespace korvane::testing;

namespace {

constexpr int TOOL_COUNT = 20;

bool wait_until(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 120000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: bench_tool_matrix <latency ms>\n");
        return 2;
    }
    const QTemporaryDir root;
    auto host = std::make_shared<FakeWindowsHost>();
    host->set_latency(std::chrono::milliseconds(app.arguments()[1].toInt()));
    Json tools = Json::array();
    for (int i = 0; i < TOOL_COUNT; ++i) {
        const std::string id = "tool" + std::to_string(i);
        const QString path = root.filePath(QStringLiteral("tools/%1/%1.exe").arg(qs(id)));
        write_file(path, "MZ");
        host->file_versions[path] = {{"FileVersion", "1.0." + std::to_string(i)},
                                     {"ProductName", id}};
        tools.push_back({{"id", id}, {"name", id}, {"exe_name", id + ".exe"}});
    }
    Environment env;
    env.platform = std::const_pointer_cast<Platform>(FakeWindowsHost::windows_platform());
    env.runner = host;
    env.paths = std::make_shared<AppPaths>(AppPaths::from_roots(root.path(), root.path()));
    ensure_first_start_files(*env.paths);
    write_file(env.paths->catalog_path,
               QByteArray::fromStdString(dump_document({{"tools", tools}})));
    env.prompts = std::make_shared<ScriptedPrompts>();
    MainWindow window(std::move(env));
    window.show();
    auto* page = window.findChild<ToolLibraryPage*>(QStringLiteral("tab_tools"));
    ToolMatrixPanel* matrix = page->matrix_panel();
    const auto idle = [&] {
        return !page->tool_check_running() && !matrix->scan_running();
    };
    if (!wait_until([&] { return window.start_up_finished(); }) || !wait_until(idle)) {
        std::fprintf(stderr, "the start-up never ended\n");
        return 1;
    }
    const auto rebuild = [&](const char* name) {
        const qsizetype before = host->scripts().size();
        QElapsedTimer clock;
        clock.start();
        matrix->refresh_tools_batch_table();
        if (!wait_until(idle)) {
            std::fprintf(stderr, "the rebuild never ended\n");
            std::exit(1);
        }
        std::printf("%s_ms=%lld %s_powershell_runs=%lld ", name,
                    static_cast<long long>(clock.elapsed()), name,
                    static_cast<long long>(host->scripts().size() - before));
    };
    std::printf("start_powershell_runs=%lld ", static_cast<long long>(host->scripts().size()));
    rebuild("unchanged");
    write_file(root.filePath(QStringLiteral("tools/tool7/tool7.exe")), "MZ, a new build");
    rebuild("one_changed");
    std::printf("\n");
    return 0;
}
