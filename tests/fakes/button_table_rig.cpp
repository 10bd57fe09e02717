#include "fakes/button_table_rig.h"

#include "fakes/test_programs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace korvane::testing {

using namespace Qt::StringLiterals;

namespace {

constexpr int WAIT_MS = 20000;

// What the OpenVPN page looks for on the search path when the tool library has no path for it.
const QStringList OUTSIDE_TOOLS = {u"openssl"_s, u"openvpn"_s, u"openvpn-gui"_s};

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(KORVANE_FIXTURES_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

// The file name at the end of a Windows or POSIX path.
QString file_name_of(const QString& path) {
    return path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
}

// A catalog of the installed tools; PuTTY first, so that it is the library's current tool.
QByteArray catalog() {
    Json tools = Json::array();
    for (const QString& id : TABLE_TOOLS) {
        Json tool = {{"id", ss(id)}, {"name", ss(id.toUpper())}, {"exe_name", ss(id + u".exe"_s)}};
        if (id == u"putty") {
            tool["name"] = "PuTTY";
            tool["homepage"] = "https://www.putty.org/";
            tool["download_page"] = "https://www.putty.org/download.html";
        }
        tools.push_back(tool);
    }
    return QByteArray::fromStdString(Json{{"tools", tools}}.dump(2));
}

QByteArray sessions() {
    const Json session = {{"adapter_alias", ss(TABLE_LAB)},
                          {"preset", "Egyéni"},
                          {"host_ip", "10.66.66.1"},
                          {"prefix", 24},
                          {"pool_start", "10.66.66.100"},
                          {"pool_end", "10.66.66.150"},
                          {"dhcp_enabled", false},
                          {"target_ip", ss(TABLE_SESSION_TARGET)},
                          {"updated_at", "2024-05-01 10:00:00"}};
    return QByteArray::fromStdString(Json{{ss(TABLE_SESSION), session}}.dump(2));
}

QByteArray profiles() {
    const Json profile = {{"name", ss(TABLE_PROFILE)},
                          {"desc", ""},
                          {"created_at", "2024-01-01 08:00:00"},
                          {"updated_at", "2024-01-01 08:00:00"},
                          {"snapshot", {{"preset", ss(TABLE_PROFILE_PRESET)}}}};
    return QByteArray::fromStdString(
        Json{{"version", "4.3.5"}, {"profiles", {profile}}, {"safe_lab_mode_default", false}}.dump(
            2));
}

QByteArray tool_packs() {
    const Json packs = Json::array({{{"name", "Alap"}, {"tools", {"putty", "winscp"}}},
                                    {{"name", "Szerviz"}, {"tools", {"putty"}}}});
    return QByteArray::fromStdString(Json{{"version", "4.2.9"}, {"packs", packs}}.dump(2));
}

QByteArray reservations() {
    const Json reservation = {
        {"hostname", "cam"}, {"mac", ss(TABLE_RESERVATION_MAC)}, {"ip", ss(TABLE_RESERVATION_IP)}};
    return QByteArray::fromStdString(Json::array({reservation}).dump(2));
}

// Every cell of a list or table, one per line.
QString all_items(const QAbstractItemView& view) {
    QStringList items;
    if (const QAbstractItemModel* model = view.model()) {
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                items << model->index(row, column).data().toString();
            }
        }
    }
    return items.join(u'\n');
}

bool holds_many(const QWidget& widget) {
    return qobject_cast<const QAbstractItemView*>(&widget) ||
           qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

// Makes the first row of the list or table with a cell holding the text current, as a click
// does.
bool select_row_with(QAbstractItemView& view, const QString& text) {
    const QAbstractItemModel* model = view.model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            if (cell.data().toString().contains(text)) {
                view.setCurrentIndex(cell);
                return true;
            }
        }
    }
    return false;
}

bool set_field(QWidget& widget, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        combo->setCurrentText(text);
        return combo->currentText() == text;
    } else if (auto* spin = qobject_cast<QSpinBox*>(&widget)) {
        spin->setValue(text.toInt());
    } else if (auto* box = qobject_cast<QTextEdit*>(&widget)) {
        box->setPlainText(text);
    } else if (auto* list = qobject_cast<QListWidget*>(&widget); list && text.isEmpty()) {
        list->clear();
    } else if (auto* table = qobject_cast<QTableWidget*>(&widget); table && text.isEmpty()) {
        table->setRowCount(0);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(&widget); view && !text.isEmpty()) {
        return select_row_with(*view, text);
    } else {
        return false;
    }
    return true;
}

// Paths compared with the platform's separators on both sides: a Windows build shows some of
// them natively, others with slashes.
QString native(const QString& text) {
    return QDir::toNativeSeparators(text);
}

QStringList native(const QStringList& texts) {
    QStringList result;
    for (const QString& text : texts) {
        result << native(text);
    }
    return result;
}

// Notes what did not happen.
void expect(QStringList& missing, bool happened, const QString& what) {
    if (!happened) {
        missing << what;
    }
}

bool changes_adapter(LabAction action) {
    return action == LabAction::ApplyHostIp || action == LabAction::StartLab ||
           action == LabAction::StopLab || action == LabAction::RestoreAdapter;
}

QString describe(const LaunchRequest& launch) {
    return launch.program + u' ' + launch.args.join(u' ');
}

} // namespace

QString table_tool(const QString& tool_id) {
    return u"{root}/tools/%1/%1.exe"_s.arg(tool_id);
}

// ---- Prompts ----

QString TablePrompts::open_file(const QString& caption, const QString& dir, const QString& filter) {
    shown.push_back({u"open_file"_s, caption});
    return ScriptedPrompts::open_file(caption, dir, filter);
}

QString TablePrompts::save_file(const QString& caption, const QString& path,
                                const QString& filter) {
    shown.push_back({u"save_file"_s, caption});
    return ScriptedPrompts::save_file(caption, path, filter);
}

SaveFileChoice TablePrompts::save_file_with_filter(const QString& caption, const QString& path,
                                                   const QString& filters) {
    shown.push_back({u"save_file"_s, caption});
    return ScriptedPrompts::save_file_with_filter(caption, path, filters);
}

QString TablePrompts::existing_folder(const QString& caption, const QString& dir) {
    shown.push_back({u"folder"_s, caption});
    return ScriptedPrompts::existing_folder(caption, dir);
}

FirstRunAnswer TablePrompts::first_run_dialog() {
    if (!on_first_run) {
        return ScriptedPrompts::first_run_dialog();
    }
    ++first_run_dialogs;
    // The dialog runs its own event loop: it is handed over from inside that loop.
    auto* wait = new QTimer();
    wait->setInterval(10);
    QObject::connect(wait, &QTimer::timeout, wait, [this, wait] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            wait->deleteLater();
            wait->stop();
            on_first_run(*dialog);
        }
    });
    wait->start();
    return QtPrompts().first_run_dialog();
}

// ---- Set-up ----

ButtonTableRig::SearchPath::SearchPath()
    : previous(qgetenv("PATH")) {
    QStringList kept;
    for (const QString& folder :
         QString::fromLocal8Bit(previous).split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        const bool holds_one =
            std::any_of(OUTSIDE_TOOLS.begin(), OUTSIDE_TOOLS.end(), [&](const QString& program) {
                return !QStandardPaths::findExecutable(program, {folder}).isEmpty();
            });
        if (!holds_one) {
            kept << folder;
        }
    }
    qputenv("PATH", kept.join(QDir::listSeparator()).toLocal8Bit());
}

ButtonTableRig::SearchPath::~SearchPath() {
    qputenv("PATH", previous);
}

ButtonTableRig::ButtonTableRig(unsigned given_state)
    : given(given_state) {
    fx.host->add_adapter(lab_port_adapter());
    fx.host->add_adapter(uplink_adapter());
    fx.test_env.prompts = prompts;
    const QByteArray arp = fixture("arp_english.txt");
    fx.host->other_runs = [this, arp = QString::fromUtf8(arp)](const RunRequest& request) {
        const QString program = file_name_of(request.args.value(0));
        {
            const std::lock_guard lock(ran_guard);
            ran << program;
        }
        if (program.compare(u"arp.exe"_s, Qt::CaseInsensitive) == 0) {
            return RunResult{0, arp, QString()};
        }
        if (program.compare(u"ping.exe"_s, Qt::CaseInsensitive) == 0) {
            return RunResult{1, u"Request timed out."_s, QString()};
        }
        return RunResult{1, QString(), u"unexpected program"_s};
    };
    const AppPaths& paths = *fx.test_env.paths;
    write_bytes(paths.catalog_path, catalog());
    for (const QString& id : TABLE_TOOLS) {
        write_bytes(expand(table_tool(id)), "MZ");
    }
    write_bytes(paths.tool_paths_path,
                QByteArray::fromStdString(
                    Json{{"opendhcpserver", ss(helper_program(u"fake_dhcp_server"_s))}}.dump()));
    write_bytes(paths.lab_sessions_path, sessions());
    write_bytes(paths.lab_profiles_path, profiles());
    write_bytes(paths.dhcp_reservations_path, reservations());
    write_bytes(paths.tool_packs_path, tool_packs());
    for (const QString& putty :
         {expand(table_tool(u"putty"_s)), native(expand(table_tool(u"putty"_s)))}) {
        fx.host->file_versions[putty] = {{"FileVersion", "0.83"}};
    }
    if (!(given & FirstRun)) {
        write_bytes(paths.setup_wizard_path, R"({"completed": true})");
    }
}

QWidget* ButtonTableRig::widget(const char* name) const {
    return fx.window ? fx.window->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

QString ButtonTableRig::prepare() {
    fx.build();
    if (given & FirstRun) {
        // The dialog's button is the press; nothing else may happen before it.
        return {};
    }
    if (!fx.select_adapter(TABLE_LAB)) {
        return u"the lab port is not listed"_s;
    }
    visit_every_page();
    using SetUp = QString (ButtonTableRig::*)();
    const std::pair<unsigned, SetUp> steps[] = {
        {LabRunning, &ButtonTableRig::start_lab},
        {LeaseOnFile, &ButtonTableRig::wait_for_lease_on_file},
        {LeaseListed, &ButtonTableRig::wait_for_listed_lease},
        {Discovered, &ButtonTableRig::discover},
        {PackManager, &ButtonTableRig::open_pack_manager},
    };
    for (const auto& [state, step] : steps) {
        if ((given & state) == state) {
            if (QString failed = (this->*step)(); !failed.isEmpty()) {
                return failed;
            }
        }
    }
    return {};
}

void ButtonTableRig::visit_every_page() {
    auto* sidebar = find_widget<QTreeWidget>(*fx.window, u"sidebar"_s);
    for (QTreeWidgetItemIterator item(sidebar); *item; ++item) {
        sidebar->setCurrentItem(*item);
    }
}

// Through the Lab page's own button. The runtime poll is stopped as it starts, so that no lease
// is read before a row asks for it.
QString ButtonTableRig::start_lab() {
    QObject::connect(&fx.controller(), &LabController::runtime_polling, fx.window.get(),
                     [this] { fx.widget<QTimer>("timer")->stop(); });
    show_home(*find_widget<QPushButton>(*fx.window, u"btn_start"_s));
    fx.widget<QPushButton>("btn_start")->click();
    if (!QTest::qWaitFor([this] { return fx.state().status.lab_running && fx.controller().idle(); },
                         WAIT_MS)) {
        return u"the lab did not start"_s;
    }
    return {};
}

QString ButtonTableRig::wait_for_lease_on_file() {
    const QString path = fx.test_env.paths->dhcp_ini_path;
    if (!QTest::qWaitFor(
            [&] { return QString::fromUtf8(read_bytes(path)).contains(TABLE_LEASE_MAC); },
            WAIT_MS)) {
        return u"the DHCP server recorded no lease"_s;
    }
    return {};
}

QString ButtonTableRig::wait_for_listed_lease() {
    auto* poll = fx.widget<QTimer>("timer");
    poll->start(100);
    const bool listed =
        QTest::qWaitFor([this] { return read("tbl").contains(TABLE_LEASE_IP); }, WAIT_MS);
    poll->stop();
    return listed ? QString() : u"the lease was not listed"_s;
}

QString ButtonTableRig::discover() {
    const qsizetype before = log_lines().size();
    fx.widget<QPushButton>("btn_disc_arp")->click();
    if (!QTest::qWaitFor(
            [&] { return !log_lines().mid(before).filter(u"Felderítés frissítve"_s).isEmpty(); },
            WAIT_MS)) {
        return u"the discovery did not end"_s;
    }
    return {};
}

QString ButtonTableRig::open_pack_manager() {
    fx.window->goto_page(u"matrix"_s);
    fx.widget<QPushButton>("btn_tool_packs")->click();
    if (!QTest::qWaitFor([this] { return is_open("dlg_tool_packs"); })) {
        return u"the tool pack manager did not open"_s;
    }
    return {};
}

QList<QPushButton*> ButtonTableRig::buttons() const {
    return fx.window->findChildren<QPushButton*>();
}

void ButtonTableRig::show_home(const QWidget& button) {
    auto* views = find_widget<QTabWidget>(*fx.window, u"lab_state_tabs"_s);
    QString page;
    int view = -1;
    for (const QWidget* ancestor = &button; ancestor; ancestor = ancestor->parentWidget()) {
        if (view < 0) {
            view = views->indexOf(ancestor);
        }
        if (ancestor->objectName().startsWith(u"tab_"_s)) {
            page = ancestor->objectName().mid(4);
        }
    }
    if (page != u"lab") {
        fx.window->goto_page(page);
        return;
    }
    // A Lab button outside the views is in the configuration column ("Lab konfiguráció").
    const int wanted = std::max(view, 0);
    auto* sidebar = find_widget<QTreeWidget>(*fx.window, u"sidebar"_s);
    for (QTreeWidgetItemIterator item(sidebar); *item; ++item) {
        const QVariantMap data = (*item)->data(0, Qt::UserRole).toMap();
        if ((*item)->parent() && data.value(u"lab_view"_s).toInt() == wanted) {
            sidebar->setCurrentItem(*item);
            return;
        }
    }
}

// ---- The press ----

QString ButtonTableRig::press(const ButtonRow& row) {
    const QString name = QLatin1String(row.button);
    if (given & FirstRun) {
        prompts->on_first_run = [name](QDialog& dialog) {
            if (auto* button = dialog.findChild<QPushButton*>(name)) {
                button->click();
            } else {
                dialog.reject();
            }
        };
        const QString broken = before_press(row);
        return broken.isEmpty() ? prepare() : broken;
    }
    if (QString failed = prepare(); !failed.isEmpty()) {
        return failed;
    }
    auto* button = qobject_cast<QPushButton*>(widget(row.button));
    if (!button) {
        return u"no push button named "_s + name;
    }
    show_home(*button);
    if (QString broken = before_press(row); !broken.isEmpty()) {
        return broken;
    }
    if (!button->isEnabled()) {
        return name + u" is disabled"_s;
    }
    button->click();
    return {};
}

QString ButtonTableRig::before_press(const ButtonRow& row) {
    for (const FieldText& field : row.before) {
        QWidget* target = widget(field.widget);
        if (!target || !set_field(*target, expand(field.text))) {
            return u"cannot set %1 to \"%2\""_s.arg(QLatin1String(field.widget), field.text);
        }
    }
    const Effect& effect = row.effect;
    if (effect.field && field_matches(*effect.field)) {
        return u"%1 already shows \"%2\""_s.arg(QLatin1String(effect.field->widget),
                                                effect.field->text);
    }
    if (effect.file && file_text(effect.file->file).contains(expand(effect.file->text))) {
        return u"the file already holds \"%1\""_s.arg(effect.file->text);
    }
    if (!effect.page.isEmpty() && fx.window && fx.window->current_page_key() == effect.page) {
        return u"the page %1 is already shown"_s.arg(effect.page);
    }
    if (effect.opens && is_open(effect.opens)) {
        return u"%1 is open already"_s.arg(QLatin1String(effect.opens));
    }
    if (effect.closes && !is_open(effect.closes)) {
        return u"%1 is not open"_s.arg(QLatin1String(effect.closes));
    }
    since.log_lines = log_lines().size();
    since.launches = fx.test_env.launcher->launches.size();
    since.shown = prompts->shown.size();
    since.urls = fx.test_env.desktop->urls.size();
    since.paths = fx.test_env.desktop->paths.size();
    since.clipboard = fx.test_env.desktop->clipboard;
    {
        const std::lock_guard lock(ran_guard);
        since.ran = ran.size();
    }
    if (fx.window) {
        finished.clear();
        QObject::connect(&fx.controller(), &LabController::action_finished, fx.window.get(),
                         [this](LabAction action, bool ok) { finished.emplace_back(action, ok); });
    }
    return {};
}

QStringList ButtonTableRig::unmet(const Effect& effect) const {
    using Check = void (ButtonTableRig::*)(const Effect&, QStringList&) const;
    static constexpr Check checks[] = {
        &ButtonTableRig::check_launch, &ButtonTableRig::check_lab,
        &ButtonTableRig::check_log,    &ButtonTableRig::check_dialogs,
        &ButtonTableRig::check_window, &ButtonTableRig::check_desktop,
        &ButtonTableRig::check_runs,
    };
    QStringList missing;
    for (const Check check : checks) {
        (this->*check)(effect, missing);
    }
    return missing;
}

void ButtonTableRig::check_launch(const Effect& effect, QStringList& missing) const {
    if (!effect.launch) {
        return;
    }
    const QString program = expand(effect.launch->program);
    QStringList args;
    for (const QString& arg : effect.launch->args) {
        args << expand(arg);
    }
    QStringList seen;
    bool found = false;
    const std::vector<LaunchRequest>& launches = fx.test_env.launcher->launches;
    for (std::size_t index = since.launches; index < launches.size(); ++index) {
        seen << describe(launches[index]);
        found = found || (native(launches[index].program) == native(program) &&
                          native(launches[index].args) == native(args));
    }
    expect(missing, found,
           u"start of %1 %2 (started: %3)"_s.arg(program, args.join(u' '), seen.join(u"; "_s)));
}

// Judged once the lab is idle: an action still running may yet change the adapter.
void ButtonTableRig::check_lab(const Effect& effect, QStringList& missing) const {
    expect(missing, !fx.window || fx.controller().idle(), u"the lab idle"_s);
    if (effect.lab) {
        const auto wanted = std::pair(effect.lab->action, effect.lab->ok);
        expect(missing, std::find(finished.begin(), finished.end(), wanted) != finished.end(),
               u"lab action %1 ending %2"_s.arg(lab_action_label(effect.lab->action),
                                                effect.lab->ok ? u"ok"_s : u"refused"_s));
        return;
    }
    for (const auto& [action, ok] : finished) {
        expect(missing, !changes_adapter(action),
               u"no change of the lab adapter (ran: %1)"_s.arg(lab_action_label(action)));
    }
}

void ButtonTableRig::check_log(const Effect& effect, QStringList& missing) const {
    const QStringList lines = log_lines().mid(since.log_lines);
    for (const QString& expected : effect.log) {
        const QString line = native(expand(expected));
        expect(
            missing,
            std::any_of(lines.begin(), lines.end(),
                        [&](const QString& written) { return native(written).startsWith(line); }),
            u"log line \"%1\" (written: %2)"_s.arg(line, lines.join(u" | "_s)));
    }
}

void ButtonTableRig::check_dialogs(const Effect& effect, QStringList& missing) const {
    const std::vector<ShownMessage> shown(prompts->shown.begin() + qsizetype(since.shown),
                                          prompts->shown.end());
    const auto expected = [&](const ShownMessage& message) {
        return effect.dialog && message.kind == effect.dialog->kind &&
               message.text.startsWith(expand(effect.dialog->text));
    };
    if (effect.dialog) {
        expect(missing, std::any_of(shown.begin(), shown.end(), expected),
               u"%1 box \"%2\""_s.arg(effect.dialog->kind, effect.dialog->text));
    }
    for (const ShownMessage& message : shown) {
        const bool failure = message.kind == u"warning" || message.kind == u"critical";
        expect(missing, !failure || expected(message),
               u"no %1 box (shown: \"%2\")"_s.arg(message.kind, message.text));
    }
}

void ButtonTableRig::check_window(const Effect& effect, QStringList& missing) const {
    if (!effect.page.isEmpty()) {
        const QString shown = fx.window->current_page_key();
        expect(missing, shown == effect.page, u"page %1 (shown: %2)"_s.arg(effect.page, shown));
    }
    if (effect.field) {
        expect(missing, field_matches(*effect.field),
               u"%1 showing \"%2\" (shows: \"%3\")"_s.arg(QLatin1String(effect.field->widget),
                                                          effect.field->text,
                                                          read(effect.field->widget)));
    }
    if (effect.file) {
        expect(missing, file_text(effect.file->file).contains(expand(effect.file->text)),
               u"file holding \"%1\""_s.arg(effect.file->text));
    }
    if (effect.opens) {
        expect(missing, is_open(effect.opens), u"%1 open"_s.arg(QLatin1String(effect.opens)));
    }
    if (effect.closes) {
        expect(missing, !is_open(effect.closes), u"%1 closed"_s.arg(QLatin1String(effect.closes)));
    }
}

void ButtonTableRig::check_desktop(const Effect& effect, QStringList& missing) const {
    if (!effect.opened.isEmpty()) {
        QStringList opened = fx.test_env.desktop->paths.mid(since.paths);
        const std::vector<QUrl>& urls = fx.test_env.desktop->urls;
        for (std::size_t index = since.urls; index < urls.size(); ++index) {
            opened << urls[index].toString();
        }
        const QString wanted = expand(effect.opened);
        expect(missing, native(opened).contains(native(wanted)),
               u"desktop opening %1 (opened: %2)"_s.arg(wanted, opened.join(u"; "_s)));
    }
    if (!effect.clipboard.isEmpty()) {
        const QString& clipboard = fx.test_env.desktop->clipboard;
        expect(missing,
               clipboard != since.clipboard &&
                   native(clipboard).startsWith(native(expand(effect.clipboard))),
               u"clipboard \"%1\" (holds: \"%2\")"_s.arg(effect.clipboard, clipboard));
    }
}

void ButtonTableRig::check_runs(const Effect& effect, QStringList& missing) const {
    if (!effect.runs) {
        return;
    }
    QStringList programs = ran_since();
    programs.removeDuplicates();
    expect(missing, programs == *effect.runs,
           u"runs of %1 (ran: %2)"_s.arg(effect.runs->join(u", "_s), programs.join(u", "_s)));
}

// ---- Reading the window ----

QString ButtonTableRig::expand(const QString& text) const {
    return QString(text)
        .replace(u"{root}"_s, fx.test_env.root.path())
        .replace(u"{sys}"_s, fx.test_env.platform->system_dir);
}

QStringList ButtonTableRig::log_lines() const {
    return fx.window ? fx.log_messages() : QStringList();
}

QStringList ButtonTableRig::ran_since() const {
    const std::lock_guard lock(ran_guard);
    return ran.mid(since.ran);
}

QString ButtonTableRig::read(const char* name) const {
    const QWidget* target = widget(name);
    if (const auto* edit = qobject_cast<const QLineEdit*>(target)) {
        return edit->text();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(target)) {
        return combo->currentText();
    }
    if (const auto* spin = qobject_cast<const QSpinBox*>(target)) {
        return QString::number(spin->value());
    }
    if (const auto* label = qobject_cast<const QLabel*>(target)) {
        return label->text();
    }
    if (const auto* box = qobject_cast<const QTextEdit*>(target)) {
        return box->toPlainText();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(target)) {
        return plain->toPlainText();
    }
    const auto* view = qobject_cast<const QAbstractItemView*>(target);
    return view ? all_items(*view) : QString();
}

bool ButtonTableRig::is_open(const char* name) const {
    const QWidget* window = widget(name);
    return window && window->isVisible();
}

bool ButtonTableRig::field_matches(const FieldText& field) const {
    const QWidget* target = widget(field.widget);
    const QString text = native(expand(field.text));
    const QString shown = native(read(field.widget));
    return target && (holds_many(*target) ? shown.contains(text) : shown == text);
}

QString ButtonTableRig::file_text(QString AppPaths::*file) const {
    return QString::fromUtf8(read_bytes(fx.test_env.paths.get()->*file));
}

} // namespace korvane::testing
