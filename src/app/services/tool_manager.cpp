#include "services/tool_manager.h"

#include "base/error.h"
#include "model/tool_id.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <utility>

namespace korvane {

namespace {

const QString README_FILE = QStringLiteral("README.txt");
const QString README_TEXT =
    QStringLiteral("Korvane tools mappa\n"
                   "\n"
                   "Ide másolhatók a külső eszközök.\n"
                   "Minden eszköznek külön almappája van (pl. tools\\putty, tools\\wireshark).\n"
                   "A program alapból innen is próbálja keresni az EXE fájlokat.\n");

QString marker_text(const QString& tool_id, const QString& exe_name) {
    QString text = QStringLiteral("Ide másold a(z) %1 eszközt.\n").arg(tool_id);
    if (!exe_name.isEmpty()) {
        text += QStringLiteral("Várt fő fájl: %1\n").arg(exe_name);
    }
    return text;
}

// Writes a text file in the platform's text mode unless something already exists there.
void write_text_once(const QString& path, const QString& text) {
    write_new_file(path, text.toUtf8(), QIODevice::Text);
}

QString join_path(const QString& folder, const QString& name) {
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

bool is_regular_file(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

const std::map<QString, QStringList>& builtin_keywords() {
    static const std::map<QString, QStringList> table{
        {QStringLiteral("putty"), {QStringLiteral("PuTTY")}},
        {QStringLiteral("winscp"), {QStringLiteral("WinSCP")}},
        {QStringLiteral("wireshark"), {QStringLiteral("Wireshark")}},
        {QStringLiteral("nmap"), {QStringLiteral("Nmap")}},
        {QStringLiteral("tcpview"), {QStringLiteral("TCPView")}},
        {QStringLiteral("tftpd64"), {QStringLiteral("Tftpd")}},
        {QStringLiteral("vlc"), {QStringLiteral("VLC"), QStringLiteral("VideoLAN")}},
        {QStringLiteral("openvpn_gui"), {QStringLiteral("OpenVPN")}},
        {QStringLiteral("openvpn_cli"), {QStringLiteral("OpenVPN")}},
        {QStringLiteral("openssl_cli"), {QStringLiteral("OpenSSL")}},
        {QStringLiteral("opendhcpserver"),
         {QStringLiteral("DHCP"), QStringLiteral("Open DHCP"), QStringLiteral("OpenDHCP")}},
    };
    return table;
}

enum class CandidateBase { ProgramFiles, ProgramFilesX86, ToolsRoot };

// The usual installation folders, in the order they are tried for every executable name.
constexpr std::array<std::pair<CandidateBase, const char*>, 32> CANDIDATE_FOLDERS{{
    {CandidateBase::ProgramFiles, "Open DHCP Server"},
    {CandidateBase::ProgramFilesX86, "Open DHCP Server"},
    {CandidateBase::ProgramFiles, "PuTTY"},
    {CandidateBase::ProgramFiles, "WinSCP"},
    {CandidateBase::ProgramFiles, "Wireshark"},
    {CandidateBase::ProgramFilesX86, "Wireshark"},
    {CandidateBase::ProgramFiles, "Nmap"},
    {CandidateBase::ProgramFilesX86, "Nmap"},
    {CandidateBase::ProgramFiles, "OpenVPN/bin"},
    {CandidateBase::ProgramFilesX86, "OpenVPN/bin"},
    {CandidateBase::ProgramFiles, "OpenSSL-Win64/bin"},
    {CandidateBase::ProgramFilesX86, "OpenSSL-Win64/bin"},
    {CandidateBase::ProgramFiles, "OpenSSL-Win32/bin"},
    {CandidateBase::ProgramFilesX86, "OpenSSL-Win32/bin"},
    {CandidateBase::ProgramFiles, "VideoLAN/VLC"},
    {CandidateBase::ProgramFilesX86, "VideoLAN/VLC"},
    {CandidateBase::ToolsRoot, "opendhcpserver"},
    {CandidateBase::ToolsRoot, "putty"},
    {CandidateBase::ToolsRoot, "winscp"},
    {CandidateBase::ToolsRoot, "wireshark"},
    {CandidateBase::ToolsRoot, "nmap"},
    {CandidateBase::ToolsRoot, "tcpview"},
    {CandidateBase::ToolsRoot, "tftpd64"},
    {CandidateBase::ToolsRoot, "vlc"},
    {CandidateBase::ToolsRoot, "mqttx"},
    {CandidateBase::ToolsRoot, "esptool"},
    {CandidateBase::ToolsRoot, "metasploit"},
    {CandidateBase::ToolsRoot, "snort"},
    {CandidateBase::ToolsRoot, "openssl_cli"},
    {CandidateBase::ToolsRoot, "easyrsa_batch"},
    {CandidateBase::ToolsRoot, "openvpn_cli"},
    {CandidateBase::ToolsRoot, "openvpn_gui"},
}};

QString version_item_script(const QString& path) {
    return QStringLiteral("(Get-Item -LiteralPath '%1')").arg(psq(QDir::toNativeSeparators(path)));
}

// Explorer lives in the Windows folder, one level above the system folder.
QString windows_folder_program(const Platform& platform, const QString& file_name) {
    const QString& system_dir = platform.system_dir;
    const qsizetype cut = std::max(system_dir.lastIndexOf(QLatin1Char('\\')),
                                   system_dir.lastIndexOf(QLatin1Char('/')));
    return (cut > 0 ? system_dir.left(cut) : system_dir) + QLatin1Char('\\') + file_name;
}

QString extension_of(const QString& file_name) {
    const qsizetype dot = file_name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file_name.mid(dot) : QString();
}

} // namespace

QString system_environment_variable(const QString& name) {
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

ToolManager::ToolManager(QString root, JsonStore paths_store, ToolManagerSeams tool_seams)
    : app_root(std::move(root))
    , store(std::move(paths_store))
    , seams(std::move(tool_seams)) {
    reload_paths();
}

void ToolManager::reload_paths() {
    paths = store.load(Json::object());
    if (!paths.is_object()) {
        paths = Json::object();
    }
}

void ToolManager::save() const {
    store.save(paths);
}

// Ids become folder names: one that is not a plain name is skipped, as catalogs can be imported.
void ToolManager::set_catalog(const std::vector<ToolDef>& tools) {
    catalog_exe_map.clear();
    for (const ToolDef& def : tools) {
        if (is_valid_tool_id(def.id)) {
            catalog_exe_map[def.id] = trimmed_or_empty(def.exe_name);
        } else if (!def.id.isEmpty() && seams.log) {
            seams.log(QStringLiteral("Érvénytelen eszközazonosító a katalógusban, kihagyva: %1")
                          .arg(def.id));
        }
    }
    ensure_tool_dirs();
}

QString ToolManager::tools_root() const {
    return join_path(app_root, QStringLiteral("tools"));
}

QString ToolManager::default_tool_dir(const QString& tool_id) const {
    return join_path(tools_root(), tool_id.trimmed());
}

QString ToolManager::default_tool_path(const QString& tool_id) const {
    const QString exe = expected_exe(tool_id);
    const QString folder = default_tool_dir(tool_id);
    return exe.isEmpty() ? folder : join_path(folder, exe);
}

// Failures are silent: a read-only installation still runs, it just finds no tool folders.
void ToolManager::ensure_tool_dirs() const {
    const QString root = tools_root();
    if (!QDir().mkpath(root)) {
        return;
    }
    write_text_once(join_path(root, README_FILE), README_TEXT);
    for (const auto& [tool_id, exe_name] : catalog_exe_map) {
        const QString folder = default_tool_dir(tool_id);
        if (QDir().mkpath(folder)) {
            write_text_once(join_path(folder, TOOL_MARKER_FILE), marker_text(tool_id, exe_name));
        }
    }
}

QString ToolManager::saved_path(const QString& tool_id) const {
    return json_text(paths, tool_id.trimmed().toUtf8().constData()).trimmed();
}

QString ToolManager::expected_exe(const QString& tool_id) const {
    const auto it = catalog_exe_map.find(tool_id.trimmed());
    return it == catalog_exe_map.end() ? QString() : it->second;
}

// Saved paths are absolute; a relative one (from an edited or imported file) would depend on the
// current folder, so it is skipped like a stale one.
std::optional<QString> ToolManager::resolve_saved(const QString& tool_id) const {
    const QString saved = saved_path(tool_id);
    if (saved.isEmpty() || !QDir::isAbsolutePath(saved)) {
        return std::nullopt;
    }
    const QFileInfo info(saved);
    if (info.isFile()) {
        return saved;
    }
    const QString exe = expected_exe(tool_id);
    if (info.isDir() && !exe.isEmpty()) {
        const QString inside = join_path(saved, exe);
        if (is_regular_file(inside)) {
            return inside;
        }
    }
    return std::nullopt;
}

// Exactly one *.exe, *.bat or *.cmd directly in the tool folder, matched as Windows does.
std::optional<QString> ToolManager::single_candidate(const QString& tool_id) const {
    const QDir folder(default_tool_dir(tool_id));
    if (!folder.exists()) {
        return std::nullopt;
    }
    const QFileInfoList entries = folder.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QStringList candidates;
    for (const QString& suffix :
         {QStringLiteral(".exe"), QStringLiteral(".bat"), QStringLiteral(".cmd")}) {
        for (const QFileInfo& entry : entries) {
            if (entry.fileName().endsWith(suffix, Qt::CaseInsensitive)) {
                candidates << entry.filePath();
            }
        }
    }
    if (candidates.size() == 1 && is_regular_file(candidates.first())) {
        return candidates.first();
    }
    return std::nullopt;
}

// An entry without a tool id has no tool folder; its "folder" would be the tools root itself,
// and a malformed one could name a folder outside it.
std::optional<QString> ToolManager::get(const QString& tool_id) const {
    if (!is_valid_tool_id(tool_id.trimmed())) {
        return std::nullopt;
    }
    if (auto saved = resolve_saved(tool_id)) {
        return saved;
    }
    const QString default_path = default_tool_path(tool_id);
    if (is_regular_file(default_path)) {
        return default_path;
    }
    return single_candidate(tool_id);
}

RunResult ToolManager::run_version_script(const QString& script, int timeout_s) const {
    try {
        return seams.runner->run_powershell(script, timeout_s);
    } catch (const std::exception&) {
        // A hung or unstartable PowerShell only means the version stays unknown.
        return RunResult{-1, QString(), QString()};
    }
}

QString ToolManager::file_version_windows(const QString& path) const {
    if (!seams.platform->is_windows()) {
        return {};
    }
    const RunResult result = run_version_script(
        version_item_script(path) + QStringLiteral(".VersionInfo.FileVersion"), 10);
    return result.exit_code == 0 ? result.out.trimmed() : QString();
}

bool ToolManager::_is_mz_exe(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == QByteArrayLiteral("MZ");
}

Json ToolManager::_version_info_windows(const QString& path) const {
    if (!seams.platform->is_windows()) {
        return Json::object();
    }
    const QString script =
        QStringLiteral("$vi=") + version_item_script(path) +
        QStringLiteral(".VersionInfo\n"
                       "[pscustomobject]@{FileVersion=$vi.FileVersion; "
                       "ProductName=$vi.ProductName; FileDescription=$vi.FileDescription; "
                       "CompanyName=$vi.CompanyName} | ConvertTo-Json -Depth 3");
    const RunResult result = run_version_script(script, 12);
    if (result.exit_code != 0 || result.out.isEmpty()) {
        return Json::object();
    }
    Json parsed;
    try {
        parsed = parse_document(result.out.toStdString());
    } catch (const std::exception&) {
        return Json::object();
    }
    if (!parsed.is_object()) {
        return Json::object();
    }
    Json info = Json::object();
    for (const char* key : {"FileVersion", "ProductName", "FileDescription", "CompanyName"}) {
        info[key] = ss(json_text(parsed, key).trimmed());
    }
    return info;
}

QStringList ToolManager::_expected_keywords(const QString& tool_id, const ToolDef& def) {
    if (!def.expect_keywords.isEmpty()) {
        return def.expect_keywords;
    }
    const auto it = builtin_keywords().find(tool_id.trimmed());
    return it == builtin_keywords().end() ? QStringList() : it->second;
}

ToolValidation ToolManager::validate(const QString& tool_id, const ToolDef& def) const {
    ToolValidation result;
    result.exe_name = trimmed_or_empty(def.exe_name);
    if (result.exe_name.isEmpty()) {
        result.exe_name = expected_exe(tool_id);
    }
    result.configured = saved_path(tool_id);

    const std::optional<QString> resolved = get(tool_id);
    if (!resolved) {
        result.state = QStringLiteral("missing");
        result.message = QStringLiteral("Nincs beállítva / nem található");
        return result;
    }
    result.resolved = *resolved;
    const QFileInfo info(*resolved);
    if (!info.exists() || !info.isFile()) {
        result.state = QStringLiteral("invalid");
        result.message = info.exists() ? QStringLiteral("Útvonal nem fájl (mappa vagy ismeretlen)")
                                       : QStringLiteral("Útvonal nem létezik");
        return result;
    }

    result.state = QStringLiteral("ok");
    QStringList findings;
    Json version_info = Json::object();
    const QString extension = extension_of(info.fileName());
    const QString lower_extension = extension.toLower();
    if (lower_extension == QStringLiteral(".exe")) {
        if (!_is_mz_exe(*resolved)) {
            result.state = QStringLiteral("invalid");
            result.message = QStringLiteral("A fájl nem tűnik Windows EXE-nek (hiányzó MZ fejléc)");
            return result;
        }
        version_info = _version_info_windows(*resolved);
        const QStringList keywords = _expected_keywords(tool_id, def);
        const QString product = QStringList{json_text(version_info, "ProductName"),
                                            json_text(version_info, "FileDescription"),
                                            json_text(version_info, "CompanyName")}
                                    .join(QLatin1Char(' '))
                                    .trimmed()
                                    .toLower();
        const bool product_matches =
            std::any_of(keywords.begin(), keywords.end(), [&product](const QString& keyword) {
                return product.contains(keyword.toLower());
            });
        if (!keywords.isEmpty() && !product.isEmpty() && !product_matches) {
            result.state = QStringLiteral("warn");
            findings << QStringLiteral("Gyanús VersionInfo (várt: %1)")
                            .arg(keywords.join(QStringLiteral(", ")));
        }
    } else if (lower_extension != QStringLiteral(".bat") &&
               lower_extension != QStringLiteral(".cmd")) {
        result.state = QStringLiteral("warn");
        findings << QStringLiteral("Szokatlan kiterjesztés: %1")
                        .arg(extension.isEmpty() ? QStringLiteral("(nincs)") : extension);
    }

    if (!result.exe_name.isEmpty() &&
        info.fileName().compare(result.exe_name, Qt::CaseInsensitive) != 0) {
        findings << QStringLiteral("Fájl név eltér (várt: %1)").arg(result.exe_name);
        if (result.state == QStringLiteral("ok")) {
            result.state = QStringLiteral("warn");
        }
    }

    result.ok = true;
    result.version_info = version_info;
    result.message =
        findings.isEmpty() ? QStringLiteral("OK") : findings.join(QStringLiteral(" • "));
    return result;
}

// The map only changes together with the file: a failed save puts the old entry back.
void ToolManager::set(const QString& tool_id, const QString& path) {
    const Json previous = paths;
    paths[ss(tool_id.trimmed())] = ss(path);
    try {
        save();
    } catch (...) {
        paths = previous;
        throw;
    }
}

void ToolManager::open_homepage(const QString& address) const {
    seams.opener->open_url(QUrl(address));
}

void ToolManager::open_folder(const QString& path) const {
    QDir().mkpath(path);
    if (!seams.platform->is_windows()) {
        seams.opener->open_url(QUrl::fromLocalFile(path));
        return;
    }
    if (!seams.opener->open_path(path)) {
        LaunchRequest request;
        request.program = windows_folder_program(*seams.platform, QStringLiteral("explorer.exe"));
        request.args = QStringList{QDir::toNativeSeparators(path)};
        seams.launcher->start_detached(request);
    }
}

// Only absolute PATH entries: a relative one (".") would pick up whatever lies in the current
// folder, and the program runs elevated.
std::optional<QString> ToolManager::find_on_search_path(const QString& exe_name) const {
    QStringList folders;
    const QStringList entries =
        seams.environment(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (QDir::isAbsolutePath(entry)) {
            folders << entry;
        }
    }
    if (folders.isEmpty()) {
        return std::nullopt;
    }
    const QString found = QStandardPaths::findExecutable(exe_name, folders);
    return found.isEmpty() ? std::nullopt : std::optional<QString>(found);
}

QStringList ToolManager::windows_candidates(const QString& exe_name) const {
    const auto folder_of = [this](const QString& variable, const QString& fallback) {
        const QString value = seams.environment(variable);
        return QDir::fromNativeSeparators(value.isEmpty() ? fallback : value);
    };
    const QString program_files =
        folder_of(QStringLiteral("ProgramFiles"), QStringLiteral("C:\\Program Files"));
    const QString program_files_x86 =
        folder_of(QStringLiteral("ProgramFiles(x86)"), QStringLiteral("C:\\Program Files (x86)"));
    const QString tools = tools_root();

    QStringList candidates;
    for (const auto& [base, sub] : CANDIDATE_FOLDERS) {
        const QString root = base == CandidateBase::ProgramFiles      ? program_files
                             : base == CandidateBase::ProgramFilesX86 ? program_files_x86
                                                                      : tools;
        candidates << join_path(join_path(root, QString::fromLatin1(sub)), exe_name);
    }
    return candidates;
}

std::optional<QString> ToolManager::search_tools_root(const QString& exe_name) const {
    const QString root = tools_root();
    if (!QFileInfo(root).isDir()) {
        return std::nullopt;
    }
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.fileName().compare(exe_name, Qt::CaseInsensitive) == 0 && entry.isFile()) {
            return entry.filePath();
        }
    }
    return std::nullopt;
}

std::optional<QString> ToolManager::autodetect(const QString& exe_name) const {
    const QString name = exe_name.trimmed();
    if (name.isEmpty()) {
        return std::nullopt;
    }
    if (auto found = find_on_search_path(name)) {
        return found;
    }
    if (!seams.platform->is_windows()) {
        return std::nullopt;
    }
    for (const QString& candidate : windows_candidates(name)) {
        if (is_regular_file(candidate)) {
            return candidate;
        }
    }
    return search_tools_root(name);
}

void ToolManager::launch(const QString& tool_id, const QStringList& args) const {
    const std::optional<QString> resolved = get(tool_id);
    if (!resolved) {
        throw Error(QStringLiteral("Nincs beállított útvonal: %1").arg(tool_id));
    }
    LaunchRequest request;
    request.program = *resolved;
    request.args = args;
    request.cwd = QDir::currentPath();
    request.console = ConsoleMode::NewConsole;
    seams.launcher->start_detached(request);
}

} // namespace korvane
