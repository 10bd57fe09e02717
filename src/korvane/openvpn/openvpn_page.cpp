#include "openvpn/openvpn_page.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "kit/flow_row.h"
#include "kit/widgets.h"
#include "model/openvpn_client.h"
#include "model/platform_notes.h"
#include "services/openvpn_processes.h"
#include "services/openvpn_profile.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString OPENSSL_TOOL = QStringLiteral("openssl_cli");
const QString EASYRSA_TOOL = QStringLiteral("easyrsa_batch");
const QString OPENVPN_TOOL = QStringLiteral("openvpn_cli");
const QString OPENVPN_GUI_TOOL = QStringLiteral("openvpn_gui");

QLineEdit* name_field(const char* name, const QString& placeholder, const QString& text) {
    auto* field = named(new QLineEdit(text), name);
    field->setPlaceholderText(placeholder);
    return field;
}

QLabel* wrapped_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// What the client panel shows after one look at the machine.
struct ClientScan {
    QStringList folders;
    QStringList configs;
    QList<qint64> pids;
};

ClientScan scan_client_state(const QString& keygen_root, CommandRunner& runner) {
    ClientScan scan;
    scan.folders = ovpn_client_config_dirs(keygen_root);
    scan.configs = sorted_config_files(find_ovpn_configs(scan.folders));
    scan.pids = ovpn_running_pids(runner);
    return scan;
}

// The empty profile's single item is a placeholder, not a file to pick.
void fill_file_list(QListWidget* list, const std::vector<ProfileEntry>& entries) {
    list->clear();
    for (const QString& text : profile_file_items(entries)) {
        auto* item = new QListWidgetItem(text, list);
        if (entries.empty()) {
            item->setFlags(Qt::NoItemFlags);
            item->setTextAlignment(Qt::AlignCenter);
        }
    }
}

} // namespace

// The quick PKI while it runs: the OpenSSL steps first, then the tls-crypt key and the
// templates. Everything it needs was read when it began, so the fields may not change it.
struct OpenVpnPage::PkiSequence {
    QuickPkiRun run;
    QString openssl;
    QString folder;
    QString client;
    bool new_tls_key = true;
};

OpenVpnPage::OpenVpnPage(AppContext& app_context, QWidget* parent)
    : Page(app_context, parent)
    , client_status(QStringLiteral("Állapot: (nincs adat)")) {
    setObjectName(QStringLiteral("tab_ovpn"));
}

OpenVpnPage::~OpenVpnPage() = default;

void OpenVpnPage::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    lbl_ovpn_busy = named(new QLabel(), "lbl_ovpn_busy");
    lbl_ovpn_busy->setWordWrap(true);
    lbl_ovpn_busy->hide();
    layout->addWidget(lbl_ovpn_busy);

    auto* columns = new QHBoxLayout();
    columns->setSpacing(10);
    auto* left = new QVBoxLayout();
    left->setSpacing(10);
    left->addWidget(build_client_panel());
    left->addWidget(build_keygen_panel());
    left->addStretch(1);
    auto* right = new QVBoxLayout();
    right->setSpacing(10);
    right->addWidget(build_files_panel());
    right->addWidget(build_log_panel(), 1);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    layout->addLayout(columns, 1);
}

void OpenVpnPage::redraw() {
    refresh_files(true);
    show_clients();
}

QWidget* OpenVpnPage::build_client_panel() {
    auto* panel = new Panel(QStringLiteral("OpenVPN kliens (lista / státusz / visszavonás)"));
    panel->body->addWidget(wrapped_label(ovpn_client_intro(context.env.platform->is_windows())));

    auto* btn_refresh = role_button(QStringLiteral("Konfigok frissítése"), ButtonRole::Muted,
                                    "btn_ovpn_client_refresh");
    auto* btn_open = role_button(QStringLiteral("Config mappa megnyitása"), ButtonRole::Muted,
                                 "btn_ovpn_client_open_dir");
    auto* btn_gui = role_button(QStringLiteral("OpenVPN GUI indítása"), ButtonRole::Primary,
                                "btn_ovpn_client_gui");
    show_availability(btn_gui, windows_program_availability(context.env.platform->is_windows(),
                                                            QStringLiteral("OpenVPN GUI")));
    auto* btn_stop = role_button(QStringLiteral("VPN visszavonás (leállítás)"), ButtonRole::Danger,
                                 "btn_ovpn_client_stop");
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh_clients(); });
    connect(btn_open, &QPushButton::clicked, this, &OpenVpnPage::open_config_dir);
    connect(btn_gui, &QPushButton::clicked, this, &OpenVpnPage::launch_gui);
    connect(btn_stop, &QPushButton::clicked, this, &OpenVpnPage::stop_all);
    auto* buttons = new FlowRow();
    for (QPushButton* button : {btn_refresh, btn_open, btn_gui, btn_stop}) {
        buttons->addWidget(button);
    }
    panel->body->addLayout(buttons);
    sequence_controls << btn_refresh << btn_stop;

    lst_ovpn_client_cfg = named(new QListWidget(), "lst_ovpn_client_cfg");
    lst_ovpn_client_cfg->setMinimumHeight(120);
    panel->body->addWidget(lst_ovpn_client_cfg);
    lbl_ovpn_client_status = named(wrapped_label(client_status), "lbl_ovpn_client_status");
    panel->body->addWidget(lbl_ovpn_client_status);
    return panel;
}

QWidget* OpenVpnPage::build_keygen_panel() {
    auto* panel = new Panel(QStringLiteral("OpenVPN kulcsgeneráló (lab / teszt)"));

    ed_ovpn_profile = name_field("ed_ovpn_profile", QStringLiteral("Profil mappa (pl. labvpn)"),
                                 OVPN_DEFAULT_PROFILE);
    ed_ovpn_server_cn =
        name_field("ed_ovpn_server_cn", QStringLiteral("Server CN"), OVPN_DEFAULT_SERVER_CN);
    ed_ovpn_client_cn =
        name_field("ed_ovpn_client_cn", QStringLiteral("Client CN"), OVPN_DEFAULT_CLIENT_CN);
    // Typing only reads: the folder is created when something is written into it.
    connect(ed_ovpn_profile, &QLineEdit::textChanged, this, [this] { refresh_files(true); });
    connect(ed_ovpn_client_cn, &QLineEdit::textChanged, this, [this] { refresh_files(true); });
    auto* names = new QHBoxLayout();
    names->addWidget(new QLabel(QStringLiteral("Profil:")));
    names->addWidget(ed_ovpn_profile, 1);
    names->addWidget(new QLabel(QStringLiteral("Server CN:")));
    names->addWidget(ed_ovpn_server_cn);
    names->addWidget(new QLabel(QStringLiteral("Client CN:")));
    names->addWidget(ed_ovpn_client_cn);
    panel->body->addLayout(names);

    const ButtonRole muted = ButtonRole::Muted;
    auto* btn_openssl =
        role_button(QStringLiteral("OpenSSL útvonal"), muted, "btn_ovpn_openssl_path");
    auto* btn_easyrsa =
        role_button(QStringLiteral("EasyRSA útvonal"), muted, "btn_ovpn_easyrsa_path");
    auto* btn_profile = role_button(QStringLiteral("Profil mappa"), muted, "btn_ovpn_profile_dir");
    auto* btn_files =
        role_button(QStringLiteral("Fájlok frissítése"), muted, "btn_ovpn_refresh_files");
    connect(btn_openssl, &QPushButton::clicked, this, [this] {
        Q_EMIT tool_path_requested(OPENSSL_TOOL, QStringLiteral("OpenSSL (openssl.exe)"));
    });
    connect(btn_easyrsa, &QPushButton::clicked, this, [this] {
        Q_EMIT tool_path_requested(
            EASYRSA_TOOL, QStringLiteral("EasyRSA batch (EasyRSA-Start.bat / easyrsa.bat)"));
    });
    connect(btn_profile, &QPushButton::clicked, this, &OpenVpnPage::open_profile_dir);
    connect(btn_files, &QPushButton::clicked, this, [this] { refresh_files(); });
    auto* tools_row = new FlowRow();
    for (QPushButton* button : {btn_openssl, btn_easyrsa, btn_profile, btn_files}) {
        tools_row->addWidget(button);
    }
    panel->body->addLayout(tools_row);

    auto* btn_pki = role_button(QStringLiteral("Gyors PKI (OpenSSL)"), ButtonRole::Primary,
                                "btn_ovpn_quick_pki");
    auto* btn_tls = role_button(QStringLiteral("tls-auth / tls-crypt kulcs"), ButtonRole::Success,
                                "btn_ovpn_tls_key");
    auto* btn_templates =
        role_button(QStringLiteral("OpenVPN minta fájlok"), muted, "btn_ovpn_templates");
    auto* btn_bundle = role_button(QStringLiteral("Kliens csomag ZIP"), muted, "btn_ovpn_bundle");
    connect(btn_pki, &QPushButton::clicked, this, &OpenVpnPage::generate_quick_pki);
    connect(btn_tls, &QPushButton::clicked, this, &OpenVpnPage::generate_tls_key);
    connect(btn_templates, &QPushButton::clicked, this, &OpenVpnPage::write_templates);
    connect(btn_bundle, &QPushButton::clicked, this, &OpenVpnPage::export_client_bundle);
    auto* actions_row = new FlowRow();
    for (QPushButton* button : {btn_pki, btn_tls, btn_templates, btn_bundle}) {
        actions_row->addWidget(button);
    }
    panel->body->addLayout(actions_row);

    panel->body->addWidget(wrapped_label(QStringLiteral(
        "Lab célra való gyors kulcsgenerálás. Először állítsd be az OpenSSL (és opcionálisan "
        "EasyRSA) útvonalát az Eszközkönyvtárban vagy a fenti gombbal. A generált fájlok a "
        "program mappáján belül, lab_data/openvpn_keygen/<profil>/ alatt jönnek létre.")));
    sequence_controls << ed_ovpn_profile << ed_ovpn_server_cn << ed_ovpn_client_cn << btn_openssl
                      << btn_easyrsa << btn_pki << btn_tls << btn_templates << btn_bundle;
    return panel;
}

QWidget* OpenVpnPage::build_files_panel() {
    auto* panel = new Panel(QStringLiteral("Kulcsok / cert fájlok"));
    lst_ovpn_files = named(new QListWidget(), "lst_ovpn_files");
    lst_ovpn_files->setMinimumHeight(140);
    panel->body->addWidget(lst_ovpn_files);
    return panel;
}

QWidget* OpenVpnPage::build_log_panel() {
    auto* panel = new Panel(QStringLiteral("OpenVPN kulcskezelő napló"));
    txt_ovpn = named(new QTextEdit(), "txt_ovpn");
    txt_ovpn->setReadOnly(true);
    txt_ovpn->setAcceptRichText(false);
    txt_ovpn->setMinimumHeight(180);
    panel->body->addWidget(txt_ovpn, 1);
    return panel;
}

// ---- Shared helpers ----

void OpenVpnPage::show_status(const QString& message, bool append) {
    if (append && !txt_ovpn->toPlainText().trimmed().isEmpty()) {
        txt_ovpn->append(message);
    } else {
        txt_ovpn->setPlainText(message);
    }
    context.log(message);
}

void OpenVpnPage::show_failure(const QString& prefix, const QString& error) {
    show_status(prefix + error);
    context.env.prompts->warning(error);
}

QString OpenVpnPage::client_name() const {
    return ovpn_client_name(ed_ovpn_client_cn->text());
}

bool OpenVpnPage::client_name_allowed(const QString& failure_prefix) {
    const std::optional<QString> refusal = client_name_refusal(ed_ovpn_client_cn->text());
    if (refusal) {
        show_failure(failure_prefix, *refusal);
    }
    return !refusal;
}

QString OpenVpnPage::profile_folder() const {
    return ovpn_profile_dir(context.env.paths->openvpn_keygen_root, ed_ovpn_profile->text());
}

QString OpenVpnPage::prepared_profile_folder(const QString& failure_prefix) {
    try {
        return ensure_profile_dir(context.env.paths->openvpn_keygen_root, ed_ovpn_profile->text());
    } catch (const std::exception& error) {
        show_failure(failure_prefix, error_text(error));
        return {};
    }
}

bool OpenVpnPage::may_replace(const QString& folder, const QString& file, const QString& question) {
    return !QFileInfo::exists(QDir(folder).filePath(file)) ||
           context.env.prompts->warning_question(question);
}

bool OpenVpnPage::begin_busy(const QString& text) {
    if (busy) {
        return false;
    }
    busy = true;
    setCursor(Qt::WaitCursor);
    show_busy_text(text);
    update_enabled();
    return true;
}

void OpenVpnPage::show_busy_text(const QString& text) {
    lbl_ovpn_busy->setText(text);
    lbl_ovpn_busy->show();
}

void OpenVpnPage::end_busy() {
    busy = false;
    unsetCursor();
    lbl_ovpn_busy->hide();
    lbl_ovpn_busy->clear();
    update_enabled();
}

void OpenVpnPage::update_enabled() {
    for (QWidget* control : std::as_const(sequence_controls)) {
        control->setEnabled(!busy);
    }
}

// ---- Key generator ----

void OpenVpnPage::refresh_files(bool silent) {
    const QString folder = profile_folder();
    fill_file_list(lst_ovpn_files, read_profile_entries(folder));
    if (!silent) {
        const ToolManager& tools = context.tools;
        txt_ovpn->setPlainText(profile_files_info_text(native(folder), tools.get(OPENSSL_TOOL),
                                                       tools.get(EASYRSA_TOOL),
                                                       tools.get(OPENVPN_TOOL)));
    }
}

void OpenVpnPage::open_profile_dir() {
    const QString folder = prepared_profile_folder(QStringLiteral("Profil mappa hiba: "));
    if (folder.isEmpty()) {
        return;
    }
    try {
        context.tools.open_folder(folder);
    } catch (const std::exception& error) {
        show_failure(QStringLiteral("Profil mappa megnyitás hiba: "), error_text(error));
        return;
    }
    show_status(QStringLiteral("OpenVPN profil mappa megnyitva: ") + native(folder));
}

void OpenVpnPage::generate_quick_pki() {
    const QString failure_prefix = QStringLiteral("Gyors PKI hiba: ");
    if (busy || !client_name_allowed(failure_prefix)) {
        return;
    }
    const QString folder = prepared_profile_folder(failure_prefix);
    if (folder.isEmpty()) {
        return;
    }
    const std::optional<QString> openssl =
        ovpn_tool_path(context.tools, OPENSSL_TOOL, QStringLiteral("openssl"));
    if (!openssl) {
        context.env.prompts->info(PKI_NO_OPENSSL_TEXT);
        return;
    }
    // A new CA makes every bundle handed out so far useless: never without asking.
    if (!may_replace(folder, CA_KEY_FILE, PKI_REPLACE_CA_QUESTION)) {
        return;
    }
    const bool new_tls_key = may_replace(folder, TLS_CRYPT_KEY_FILE, TLS_KEY_REPLACE_QUESTION);
    if (!begin_busy(QStringLiteral("Gyors PKI fut…"))) {
        return;
    }
    pki.reset(new PkiSequence{QuickPkiRun(ed_ovpn_server_cn->text(), ed_ovpn_client_cn->text()),
                              *openssl, folder, client_name(), new_tls_key});
    run_next_pki_step();
}

void OpenVpnPage::run_next_pki_step() {
    const PkiStep* step = pki->run.current();
    if (!step) {
        if (pki->new_tls_key) {
            make_tls_key(pki->folder, [this] { finish_quick_pki(); });
        } else {
            finish_quick_pki();
        }
        return;
    }
    const auto number = step - pki->run.steps().data() + 1;
    show_busy_text(QStringLiteral("Gyors PKI: %1/%2. lépés – openssl %3")
                       .arg(QString::number(number), QString::number(pki->run.steps().size()),
                            step->args.join(u' ')));
    context.async.call(
        this,
        [runner = context.env.runner, openssl = pki->openssl, folder = pki->folder, work = *step] {
            return run_pki_step(*runner, openssl, folder, work);
        },
        [this](const TaskResult<QString>& result) {
            if (result.ok()) {
                pki->run.succeeded(*result.value);
            } else if (!pki->run.failed(result.error)) {
                // Files made so far stay; the user sees which step failed and why.
                pki.reset();
                refresh_files(true);
                end_busy();
                show_failure(QStringLiteral("Gyors PKI hiba: "), result.error);
                return;
            }
            run_next_pki_step();
        });
}

void OpenVpnPage::finish_quick_pki() {
    const std::unique_ptr<PkiSequence> done = std::move(pki);
    end_busy();
    if (write_templates_into(done->folder, done->client, true)) {
        show_status(done->run.log().summary(), false);
    }
}

void OpenVpnPage::generate_tls_key() {
    if (busy) {
        return;
    }
    const QString folder = prepared_profile_folder(QStringLiteral("tls-crypt kulcs hiba: "));
    if (folder.isEmpty() || !may_replace(folder, TLS_CRYPT_KEY_FILE, TLS_KEY_REPLACE_QUESTION) ||
        !begin_busy(QStringLiteral("tls-crypt kulcs készül…"))) {
        return;
    }
    make_tls_key(folder, [this] { end_busy(); });
}

void OpenVpnPage::make_tls_key(const QString& folder, std::function<void()> then) {
    const QString failure_prefix = QStringLiteral("tls-crypt kulcs hiba: ");
    const std::optional<QString> openvpn =
        ovpn_tool_path(context.tools, OPENVPN_TOOL, QStringLiteral("openvpn"));
    if (!openvpn) {
        try {
            write_fallback_tls_key(folder);
            show_status(TLS_KEY_FALLBACK_STATUS);
        } catch (const std::exception& error) {
            show_failure(failure_prefix, error_text(error));
        }
        refresh_files(true);
        then();
        return;
    }
    show_busy_text(QStringLiteral("tls-crypt kulcs generálása OpenVPN CLI-vel…"));
    context.async.call(
        this,
        [runner = context.env.runner, program = *openvpn, folder] {
            generate_tls_key_with_cli(*runner, program, folder);
        },
        [this, failure_prefix, then = std::move(then)](const TaskResult<std::monostate>& result) {
            if (result.ok()) {
                show_status(tls_key_cli_status(TLS_CRYPT_KEY_FILE));
            } else {
                show_failure(failure_prefix, result.error);
            }
            refresh_files(true);
            then();
        });
}

void OpenVpnPage::write_templates() {
    const QString failure_prefix = QStringLiteral("OpenVPN minta fájlok hiba: ");
    if (busy || !client_name_allowed(failure_prefix)) {
        return;
    }
    const QString folder = prepared_profile_folder(failure_prefix);
    if (!folder.isEmpty()) {
        write_templates_into(folder, client_name(), false);
    }
}

bool OpenVpnPage::write_templates_into(const QString& folder, const QString& client, bool silent) {
    try {
        write_ovpn_templates(folder, client);
    } catch (const std::exception& error) {
        show_failure(QStringLiteral("OpenVPN minta fájlok hiba: "), error_text(error));
        return false;
    }
    if (!silent) {
        show_status(TEMPLATES_WRITTEN_STATUS);
    }
    refresh_files(true);
    return true;
}

void OpenVpnPage::export_client_bundle() {
    const QString failure_prefix = QStringLiteral("Kliens csomag hiba: ");
    if (busy || !client_name_allowed(failure_prefix)) {
        return;
    }
    const QString folder = prepared_profile_folder(failure_prefix);
    const QString client = client_name();
    // The template first, so that the bundle's .ovpn always names the current client.
    if (folder.isEmpty() || !write_templates_into(folder, client, true)) {
        return;
    }
    const QStringList missing = missing_bundle_files(folder, client);
    if (!missing.isEmpty()) {
        context.env.prompts->info(bundle_missing_text(missing));
        return;
    }
    QString bundle;
    try {
        bundle = write_client_bundle(folder, client);
    } catch (const std::exception& error) {
        show_failure(failure_prefix, error_text(error));
        return;
    }
    show_status(bundle_written_status(QFileInfo(bundle).fileName()));
    refresh_files(true);
    refresh_clients(true);
}

// ---- Client control ----

void OpenVpnPage::refresh_clients(bool silent) {
    if (begin_busy(QStringLiteral("OpenVPN konfigok és folyamatok keresése…"))) {
        scan_clients(silent);
    }
}

void OpenVpnPage::scan_clients(bool silent) {
    context.async.call(
        this,
        [root = context.env.paths->openvpn_keygen_root, runner = context.env.runner] {
            return scan_client_state(root, *runner);
        },
        [this, silent](const TaskResult<ClientScan>& scan) {
            end_busy();
            if (!scan.ok()) {
                show_status(QStringLiteral("OpenVPN kliens lista hiba: ") + scan.error);
                return;
            }
            client_configs = scan.value->configs;
            client_status = ovpn_client_status_line(scan.value->pids, scan.value->configs.size(),
                                                    scan.value->folders);
            show_clients();
            if (!silent) {
                show_status(QStringLiteral("OpenVPN kliens lista frissítve."));
            }
        });
}

void OpenVpnPage::show_clients() {
    lst_ovpn_client_cfg->clear();
    lst_ovpn_client_cfg->addItems(client_configs);
    lbl_ovpn_client_status->setText(client_status);
}

void OpenVpnPage::open_config_dir() {
    QString folder;
    const QListWidgetItem* item = lst_ovpn_client_cfg->currentItem();
    if (item && QFileInfo(item->text()).isFile()) {
        folder = QFileInfo(item->text()).absolutePath();
    } else {
        const QStringList folders = ovpn_client_config_dirs(context.env.paths->openvpn_keygen_root);
        if (folders.isEmpty()) {
            show_status(QStringLiteral("Nincs elérhető OpenVPN config mappa a gépen."));
            return;
        }
        folder = folders.first();
    }
    try {
        context.tools.open_folder(folder);
    } catch (const std::exception& error) {
        show_status(QStringLiteral("OpenVPN config mappa megnyitás hiba: ") + error_text(error));
    }
}

void OpenVpnPage::launch_gui() {
    const std::optional<QString> gui =
        ovpn_tool_path(context.tools, OPENVPN_GUI_TOOL, QStringLiteral("openvpn-gui"));
    if (!gui || !QFileInfo(*gui).isFile()) {
        show_status(
            QStringLiteral("OpenVPN GUI nincs beállítva az Eszközkönyvtárban (openvpn_gui)."));
        return;
    }
    LaunchRequest request;
    request.program = *gui;
    request.console = ConsoleMode::NewConsole;
    try {
        context.env.launcher->start_detached(request);
    } catch (const std::exception& error) {
        show_status(QStringLiteral("OpenVPN GUI indítás hiba: ") + error_text(error));
        return;
    }
    show_status(QStringLiteral("OpenVPN GUI indítva: ") + native(*gui));
}

void OpenVpnPage::stop_all() {
    if (!begin_busy(QStringLiteral("OpenVPN folyamatok leállítása…"))) {
        return;
    }
    context.async.call(
        this, [runner = context.env.runner] { return ovpn_client_stop_all(*runner); },
        [this](const TaskResult<QString>& status) {
            show_status(status.ok() ? *status.value : ovpn_stop_failure_status(status.error));
            scan_clients(true);
        });
}

} // namespace korvane
