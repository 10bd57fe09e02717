#include "fakes/fake_runner.h"

namespace korvane::testing {

FakeRunner::FakeRunner(std::shared_ptr<const Platform> platform)
    : CommandRunner(std::move(platform)) {}

RunResult FakeRunner::execute(const RunRequest& request) {
    requests.push_back(request);
    if (!queued.empty()) {
        RunResult result = queued.front();
        queued.pop_front();
        return result;
    }
    if (handler) {
        return handler(request);
    }
    return {};
}

QStringList FakeRunner::powershell_scripts() const {
    QStringList scripts;
    for (const RunRequest& request : requests) {
        const QString script = powershell_script_of(request);
        if (!script.isEmpty()) {
            scripts << script;
        }
    }
    return scripts;
}

QString powershell_script_of(const RunRequest& request) {
    if (request.args.size() < 6 ||
        !request.args.first().endsWith(QStringLiteral("powershell.exe"), Qt::CaseInsensitive)) {
        return {};
    }
    QString script = request.args.last();
    if (script.startsWith(POWERSHELL_PREAMBLE)) {
        script.remove(0, POWERSHELL_PREAMBLE.size());
    }
    return script;
}

} // namespace korvane::testing
