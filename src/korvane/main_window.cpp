#include "main_window.h"

#include "model/shell_navigation.h"
#include "model/window_documents.h"
#include "model/window_geometry.h"
#include "style.h"
#include "version.h"
#include "widgets.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iterator>

namespace korvane {

namespace {

Environment completed(Environment env) {
    env.complete_with_defaults();
    return env;
}

std::optional<QByteArray> read_file_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// `store`'s document, replaced by `fallback` when missing, unreadable or of the wrong kind.
Json load_of_kind(const JsonStore& store, const Json& fallback) {
    return same_kind_or(store.load(fallback), fallback);
}

std::optional<QSize> primary_screen_available_size() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    return screen->availableGeometry().size();
}

// Opened for appending per line, so the file is complete after every message; text mode gives
// CR LF on Windows. Failures are ignored: the log must never disturb the caller.
void append_log_file_line(const QString& log_dir, const QString& log_path, const QString& line) {
    QDir().mkpath(log_dir);
    QFile file(log_path);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write((line + QLatin1Char('\n')).toUtf8());
    }
}

// QTextEdit::append guesses the format and would render a message that looks like HTML (outside
// text, user-typed names) as markup; the log shows every line as written.
void append_plain_paragraph(QTextEdit* box, const QString& text) {
    const QScrollBar* bar = box->verticalScrollBar();
    const bool at_bottom = bar->value() >= bar->maximum();
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    if (!box->document()->isEmpty()) {
        cursor.insertBlock();
    }
    cursor.insertText(text);
    if (at_bottom) {
        box->verticalScrollBar()->setValue(bar->maximum());
    }
}

std::optional<QStyle::StandardPixmap> standard_pixmap(SidebarIcon icon) {
    switch (icon) {
    case SidebarIcon::None:
        return std::nullopt;
    case SidebarIcon::FileDialogDetailedView:
        return QStyle::SP_FileDialogDetailedView;
    case SidebarIcon::DirOpen:
        return QStyle::SP_DirOpenIcon;
    case SidebarIcon::MediaPlay:
        return QStyle::SP_MediaPlay;
    case SidebarIcon::DriveNet:
        return QStyle::SP_DriveNetIcon;
    case SidebarIcon::MessageBoxInformation:
        return QStyle::SP_MessageBoxInformation;
    case SidebarIcon::DialogApplyButton:
        return QStyle::SP_DialogApplyButton;
    case SidebarIcon::File:
        return QStyle::SP_FileIcon;
    case SidebarIcon::Desktop:
        return QStyle::SP_DesktopIcon;
    case SidebarIcon::DriveHD:
        return QStyle::SP_DriveHDIcon;
    case SidebarIcon::FileDialogInfoView:
        return QStyle::SP_FileDialogInfoView;
    case SidebarIcon::BrowserReload:
        return QStyle::SP_BrowserReload;
    case SidebarIcon::DialogHelpButton:
        return QStyle::SP_DialogHelpButton;
    }
    return std::nullopt;
}

QVBoxLayout* page_layout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    return layout;
}

} // namespace

MainWindow::MainWindow(Environment environment, QWidget* parent)
    : QMainWindow(parent)
    , env(completed(std::move(environment)))
    , backup_store(env.paths->adapter_backup_path)
    , reservations_store(env.paths->dhcp_reservations_path)
    , preset_targets_store(env.paths->preset_targets_path)
    , tool_wizard_store(env.paths->tool_install_wizard_path)
    , setup_wizard_store(env.paths->setup_wizard_path)
    , tool_meta_store(env.paths->tool_meta_path)
    , tool_packs_store(env.paths->tool_packs_path)
    , lab_sessions_store(env.paths->lab_sessions_path)
    , lab_profiles_store(env.paths->lab_profiles_path)
    , audit_store(env.paths->audit_log_path) {
    if (auto* qt_prompts = dynamic_cast<QtPrompts*>(env.prompts.get())) {
        qt_prompts->set_parent(this);
    }
    QDir().mkpath(env.paths->log_dir);
    QDir().mkpath(env.paths->runtime_dir);

    profile = lab_profile_or_default(read_file_bytes(env.paths->profile_path));
    catalog = catalog_or_default(read_file_bytes(env.paths->catalog_path));
    net = std::make_unique<NetworkManager>(*env.runner);
    tools = std::make_unique<ToolManager>(
        env.paths->app_root, JsonStore(env.paths->tool_paths_path),
        ToolManagerSeams{env.platform, env.runner, env.launcher, env.desktop});
    tools->set_catalog(json_array(catalog, "tools"));
    tool_wizard_state = load_of_kind(tool_wizard_store, Json::object());
    setup_wizard_state = load_of_kind(setup_wizard_store, Json::object());
    tool_meta = load_of_kind(tool_meta_store, Json::object());
    preset_targets = load_of_kind(preset_targets_store, Json::object());
    tool_packs_data = load_of_kind(tool_packs_store, versioned_empty_document("packs"));
    lab_sessions = load_of_kind(lab_sessions_store, Json::object());
    lab_profiles = load_of_kind(lab_profiles_store, versioned_empty_document("profiles"));
    audit_log = load_of_kind(audit_store, Json::array());
    safe_lab_mode = safe_lab_mode_default_of(lab_profiles);
    dhcp_reservations =
        reservations_to_json(normalize_reservations(reservations_store.load(Json::array())));
    current_lease_seconds = lease_seconds_of_profile(profile);

    QDir().mkpath(env.paths->openvpn_keygen_root);

    setWindowTitle(APP_NAME + QLatin1Char(' ') + APP_VERSION);
    setMinimumSize(1100, 700);
    resize(restored_window_size(primary_screen_available_size()));

    build_ui();
    // The device, reservation and session views fill themselves here once their pages exist.
    load_profile_ui();
    refresh_tools();
    refresh_adapters();
    refresh_leases(true);

    create_timers();
    log(QStringLiteral("Indulás: %1 %2 (%3)").arg(APP_NAME, APP_VERSION, env.platform->os_name()));
    _refresh_status_cards();
    // The setup page (with its first-run dialog) follows.
    if (!env.platform->is_windows()) {
        log(QStringLiteral("Figyelem: a teljes funkcionalitás Windows alatt működik."));
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::apply_theme() {
    setStyleSheet(APP_STYLESHEET);
}

void MainWindow::build_ui() {
    apply_theme();
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(build_header());
    layout->addWidget(build_body(), 1);

    tab_lab = new QWidget();
    add_page(QStringLiteral("lab"), tab_lab);
    tab_setup = new QWidget();
    add_page(QStringLiteral("setup"), tab_setup);
    tab_tools = new QWidget();
    add_page(QStringLiteral("tools"), tab_tools);
    tab_matrix = new QWidget();
    add_page(QStringLiteral("matrix"), tab_matrix);
    tab_leases = new QWidget();
    add_page(QStringLiteral("leases"), tab_leases);
    tab_profiles = new QWidget();
    add_page(QStringLiteral("profiles"), tab_profiles);
    tab_audit = new QWidget();
    add_page(QStringLiteral("audit"), tab_audit);
    tab_log = new QWidget();
    add_page(QStringLiteral("log"), tab_log);
    tab_about = new QWidget();
    add_page(QStringLiteral("about"), tab_about);
    tab_versions = new QWidget();
    add_page(QStringLiteral("versions"), tab_versions);
    tab_help = new QWidget();
    add_page(QStringLiteral("help"), tab_help);

    // Each page's builder lives with its subsystem; pages without one stay empty.
    _ui_lab();
    _ui_log();
    _ui_about();
    _ui_versions();
    _ui_help();

    lab_state_tabs->tabBar()->hide();
    fill_sidebar();
}

QWidget* MainWindow::build_header() {
    auto* hero = new QFrame();
    hero->setObjectName(QStringLiteral("hero"));
    auto* row = new QHBoxLayout(hero);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    auto* title = new QLabel(APP_NAME);
    title->setObjectName(QStringLiteral("titleMain"));
    auto* subtitle =
        new QLabel(QStringLiteral("Mini lab hálózat indítás • DHCP • gyors eszközindítás"));
    subtitle->setObjectName(QStringLiteral("titleSub"));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);

    lbl_header_tool_summary = new QLabel(QStringLiteral("Státusz összesítés: –"));
    lbl_header_tool_summary->setObjectName(QStringLiteral("headerToolSummary"));
    lbl_header_tool_summary->setWordWrap(false);
    lbl_header_tool_summary->setToolTip(QStringLiteral(
        "Státusz mátrix gyors összesítés (összes / elérhető / hiányzik / készültség)."));
    lbl_header_tool_summary->hide();
    row->addWidget(lbl_header_tool_summary, 0, Qt::AlignVCenter);

    auto* badge = new QLabel(APP_VERSION);
    badge->setObjectName(QStringLiteral("versionBadge"));
    badge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(badge, 0, Qt::AlignTop | Qt::AlignRight);
    return hero;
}

QWidget* MainWindow::build_body() {
    auto* splitter = new QSplitter(Qt::Horizontal, centralWidget());
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(6);

    auto* sidebar_frame = new QFrame(splitter);
    sidebar_frame->setObjectName(QStringLiteral("sidebarFrame"));
    auto* frame_layout = new QVBoxLayout(sidebar_frame);
    frame_layout->setContentsMargins(10, 10, 10, 10);
    frame_layout->setSpacing(8);
    sidebar = new QTreeWidget(sidebar_frame);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setHeaderHidden(true);
    sidebar->setIndentation(14);
    sidebar->setAnimated(true);
    sidebar->setExpandsOnDoubleClick(false);
    sidebar->setMinimumWidth(220);
    sidebar->setMaximumWidth(300);
    frame_layout->addWidget(sidebar);

    pages = new QStackedWidget(splitter);
    pages->setObjectName(QStringLiteral("pages"));

    splitter->addWidget(sidebar_frame);
    splitter->addWidget(pages);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 9999});
    return splitter;
}

void MainWindow::add_page(const QString& key, QWidget* page) {
    auto* scroll = new QScrollArea(pages);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(page);
    page_map.insert(key, PageEntry{page_title(key), page, scroll});
    pages->addWidget(scroll);
}

void MainWindow::_ui_lab() {
    auto* layout = page_layout(tab_lab);
    layout->addLayout(_ui_lab_status_cards());
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    lab_cfg_wrap = new QWidget();
    lab_cfg_wrap->setObjectName(QStringLiteral("labConfigWrap"));
    auto* cfg_layout = new QVBoxLayout(lab_cfg_wrap);
    cfg_layout->setContentsMargins(0, 0, 0, 0);
    cfg_layout->setSpacing(10);
    _ui_lab_config(cfg_layout);

    lab_views_panel = new Panel(QStringLiteral("Lab nézetek"));
    lab_state_tabs = new QTabWidget();
    QWidget** tab_pages[] = {&lab_tab_note,   &lab_tab_state,     &lab_tab_session,
                             &lab_tab_wizard, &lab_tab_one_click, &lab_tab_workflow,
                             &lab_tab_openvpn};
    const QList<QString>& titles = lab_view_titles();
    for (qsizetype index = 0; index < qsizetype(std::size(tab_pages)); ++index) {
        *tab_pages[index] = new QWidget();
        lab_state_tabs->addTab(*tab_pages[index], titles.at(index));
    }
    lab_views_panel->body->addWidget(lab_state_tabs);
    _ui_lab_views();

    row->addWidget(lab_cfg_wrap, 3);
    row->addWidget(lab_views_panel, 2);
    layout->addLayout(row);
    layout->addStretch(1);
    // Other subsystems' lab views label and refresh themselves here once they exist.
    update_preset_help();
    _refresh_status_cards();
}

void MainWindow::_ui_log() {
    auto* layout = page_layout(tab_log);
    auto* panel = new Panel(QStringLiteral("Napló"));
    txt_log = new QTextEdit();
    txt_log->setReadOnly(true);
    panel->body->addWidget(txt_log);
    layout->addWidget(panel, 1);
}

void MainWindow::fill_sidebar() {
    QTreeWidgetItem* lab_item = nullptr;
    for (const SidebarEntry& entry : sidebar_entries()) {
        auto* item = entry.lab_child && lab_item ? new QTreeWidgetItem(lab_item)
                                                 : new QTreeWidgetItem(sidebar);
        const QString label = sidebar_label(entry.emoji, entry.text);
        item->setText(0, label);
        item->setData(0, Qt::UserRole,
                      QVariantMap{{QStringLiteral("page"), entry.page},
                                  {QStringLiteral("lab_view"), entry.lab_view}});
        if (const auto pixmap = standard_pixmap(sidebar_icon(label))) {
            item->setIcon(0, style()->standardIcon(*pixmap));
        }
        if (!entry.lab_child && entry.page == QLatin1String("lab")) {
            lab_item = item;
        }
    }
    connect(sidebar, &QTreeWidget::itemClicked, this, &MainWindow::on_sidebar_item_clicked);
    if (lab_item && lab_item->childCount() > 0) {
        lab_item->setExpanded(true);
        QTreeWidgetItem* start_item = lab_item->child(0);
        sidebar->setCurrentItem(start_item);
        on_sidebar_item_clicked(start_item);
    }
}

void MainWindow::on_sidebar_item_clicked(QTreeWidgetItem* item) {
    QString page = QStringLiteral("lab");
    int lab_view = LAB_VIEW_NONE;
    if (item) {
        const QVariantMap data = item->data(0, Qt::UserRole).toMap();
        page = data.value(QStringLiteral("page"), page).toString();
        bool ok = false;
        lab_view = data.value(QStringLiteral("lab_view")).toInt(&ok);
        if (!ok) {
            lab_view = LAB_VIEW_NONE;
        }
    }
    if (page_map.contains(page)) {
        pages->setCurrentWidget(page_map.value(page).scroll);
    }
    if (const auto selection = lab_view_selection(page, lab_view)) {
        lab_state_tabs->setCurrentIndex(selection->tab);
        lab_cfg_wrap->setVisible(selection->config_visible);
        lab_views_panel->setVisible(selection->views_visible);
    }
}

void MainWindow::goto_page(const QString& key) {
    const auto entry = page_map.constFind(key.trimmed());
    if (entry != page_map.cend()) {
        pages->setCurrentWidget(entry->scroll);
    }
}

QString MainWindow::current_view_name() const {
    const QWidget* current = pages ? pages->currentWidget() : nullptr;
    for (auto entry = page_map.cbegin(); entry != page_map.cend(); ++entry) {
        if (entry->scroll != current) {
            continue;
        }
        if (entry.key() == QLatin1String("lab")) {
            const QString tab = lab_state_tabs
                                    ? lab_state_tabs->tabText(lab_state_tabs->currentIndex())
                                    : QString();
            return tab.isEmpty() ? entry->title : QStringLiteral("Lab / ") + tab;
        }
        return entry->title;
    }
    return {};
}

void MainWindow::create_timers() {
    timer = new QTimer(this);
    timer->setInterval(3000);
    connect(timer, &QTimer::timeout, this, &MainWindow::poll_runtime);
    leases_timer = new QTimer(this);
    leases_timer->setInterval(3000);
    connect(leases_timer, &QTimer::timeout, this, [this] { refresh_leases(true); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    _cleanup_lab_on_close();
    event->accept();
}

void MainWindow::log(const QString& message) {
    try {
        const QString line =
            QLatin1Char('[') + env.clock->now_str() + QStringLiteral("] ") + message;
        if (txt_log) {
            append_plain_paragraph(txt_log, line);
        }
        append_log_file_line(env.paths->log_dir, env.paths->log_path, line);
    } catch (...) {
        // Logging is best effort and must never end the action that logs.
    }
}

// The lease view fills this.
void MainWindow::refresh_leases(bool /*silent*/) {}

} // namespace korvane
