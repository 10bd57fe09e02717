#include "main_window.h"

#include "lab/lab_page.h"
#include "log_page.h"
#include "model/presets.h"
#include "model/shell_navigation.h"
#include "model/window_geometry.h"
#include "records/audit_page.h"
#include "sessions/profiles_page.h"
#include "static_pages/static_pages.h"
#include "style.h"
#include "tools/tool_library_page.h"
#include "version.h"
#include "widgets.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvane {

namespace {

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

} // namespace

MainWindow::MainWindow(Environment environment, QWidget* parent)
    : QMainWindow(parent)
    , ctx(std::move(environment), [this](const QString& message) { log(message); }) {
    if (auto* qt_prompts = dynamic_cast<QtPrompts*>(ctx.env.prompts.get())) {
        qt_prompts->set_parent(this);
    }
    setWindowTitle(APP_NAME + QLatin1Char(' ') + APP_VERSION);
    setMinimumSize(1100, 700);
    resize(restored_window_size(primary_screen_available_size()));

    build_ui();
    create_timers();
    wire_pages();
    tab_lab->load_profile_ui();
    tab_tools->refresh_tools();
    tab_lab->refresh_adapters();

    log(QStringLiteral("Indulás: %1 %2 (%3)")
            .arg(APP_NAME, APP_VERSION, ctx.env.platform->os_name()));
    tab_lab->refresh_status_cards();
    if (!ctx.env.platform->is_windows()) {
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
    create_pages();
    fill_sidebar();
    create_shortcuts();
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

template <class P> P* MainWindow::add_page(const QString& key, P* page) {
    page->setObjectName(QStringLiteral("tab_") + key);
    auto* scroll = new QScrollArea(pages);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(page);
    page_map.insert(key, PageEntry{page_title(key), page, scroll});
    pages->addWidget(scroll);
    return page;
}

// The page stack, in the sidebar's page order. A new page is one line here and its connections
// in wire_pages.
void MainWindow::create_pages() {
    tab_lab = add_page(QStringLiteral("lab"), new LabPage(ctx));
    tab_setup = add_page(QStringLiteral("setup"), new Page(ctx));
    tab_tools = add_page(QStringLiteral("tools"), new ToolLibraryPage(ctx));
    tab_matrix = add_page(QStringLiteral("matrix"), new Page(ctx));
    tab_leases = add_page(QStringLiteral("leases"), new Page(ctx));
    tab_profiles = add_page(QStringLiteral("profiles"), new ProfilesPage(ctx));
    tab_audit = add_page(QStringLiteral("audit"), new AuditPage(ctx));
    tab_log = add_page(QStringLiteral("log"), new LogPage(ctx));
    tab_about = add_page(QStringLiteral("about"), new AboutPage(ctx));
    tab_versions = add_page(QStringLiteral("versions"), new VersionsPage(ctx));
    tab_help = add_page(QStringLiteral("help"), new HelpPage(ctx));
    // Every page is built at start, in stack order; show_page builds one that is not yet.
    for (int index = 0; index < pages->count(); ++index) {
        if (auto* scroll = qobject_cast<QScrollArea*>(pages->widget(index))) {
            if (auto* page = qobject_cast<Page*>(scroll->widget())) {
                page->ensure_built();
            }
        }
    }
}

void MainWindow::create_timers() {
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(3000);
    leases_timer = new QTimer(this);
    leases_timer->setObjectName(QStringLiteral("leases_timer"));
    leases_timer->setInterval(3000);
}

// Every connection between pages, and between pages and the shell's timers.
void MainWindow::wire_pages() {
    connect(&tab_lab->controller(), &LabController::runtime_polling, timer,
            [this](bool active) { active ? timer->start() : timer->stop(); });
    connect(timer, &QTimer::timeout, tab_lab, &LabPage::poll_runtime);
    // The runtime panel lists the main tools' paths.
    connect(tab_tools, &ToolLibraryPage::tool_paths_changed, tab_lab, &LabPage::refresh);

    // Lab profiles: a snapshot reads the Lab page, an activation sets it. Choosing the adapter,
    // reading the preset name, the session target and the tool pack wait for their accessors.
    LabController& lab = tab_lab->controller();
    ProfileEnvironmentReaders profile_readers;
    profile_readers.adapter_alias = [&lab] {
        return lab.selected_adapter_alias();
    };
    tab_profiles->set_environment_readers(std::move(profile_readers));
    connect(tab_profiles, &ProfilesPage::select_preset_requested, tab_lab,
            [this](const QString& name) {
                // An unknown name applies the preset shown before again.
                if (PRESET_ORDER.contains(name)) {
                    tab_lab->select_preset(name);
                } else {
                    tab_lab->apply_preset();
                }
            });
    connect(tab_profiles, &ProfilesPage::preset_target_store_requested, &lab,
            &LabController::set_preset_target);
    connect(tab_profiles, &ProfilesPage::profile_applied, tab_lab, &LabPage::refresh_status_cards);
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
            item->setIcon(0, readable_on_dark(style()->standardIcon(*pixmap)));
        }
        if (!entry.lab_child && entry.page == QLatin1String("lab")) {
            lab_item = item;
        }
    }
    if (lab_item && lab_item->childCount() > 0) {
        lab_item->setExpanded(true);
        QTreeWidgetItem* start_item = lab_item->child(0);
        sidebar->setCurrentItem(start_item);
        on_sidebar_item_clicked(start_item);
    }
    // The page follows the current item, so arrows, Home/End and type-ahead navigate too; a
    // click on the item that is already current shows its page again.
    connect(sidebar, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { on_sidebar_item_clicked(current); });
    connect(sidebar, &QTreeWidget::itemClicked, this, &MainWindow::on_sidebar_item_clicked);
    sidebar->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sidebar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QTreeWidgetItem* item = sidebar->currentItem();
        const bool opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        if (opens && item && item->childCount() > 0) {
            item->setExpanded(!item->isExpanded());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// F5 reads the current page's data again; Ctrl+F focuses its search field.
void MainWindow::create_shortcuts() {
    auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(reload, &QShortcut::activated, this, [this] {
        if (Page* page = current_page()) {
            page->reload_data();
        }
    });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        Page* page = current_page();
        if (QWidget* field = page ? page->search_field() : nullptr) {
            field->setFocus(Qt::ShortcutFocusReason);
        }
    });
}

Page* MainWindow::current_page() const {
    const auto entry = page_map.constFind(current_page_key());
    return entry == page_map.cend() ? nullptr : entry->page;
}

void MainWindow::on_sidebar_item_clicked(QTreeWidgetItem* item) {
    QString page = QStringLiteral("lab");
    int lab_view = LAB_VIEW_NONE;
    if (item) {
        const QVariantMap item_data = item->data(0, Qt::UserRole).toMap();
        page = item_data.value(QStringLiteral("page"), page).toString();
        bool ok = false;
        lab_view = item_data.value(QStringLiteral("lab_view")).toInt(&ok);
        if (!ok) {
            lab_view = LAB_VIEW_NONE;
        }
    }
    if (const auto entry = page_map.constFind(page); entry != page_map.cend()) {
        show_page(*entry);
    }
    if (const auto selection = lab_view_selection(page, lab_view)) {
        tab_lab->show_view(*selection);
    }
}

void MainWindow::show_page(const PageEntry& entry) {
    entry.page->ensure_built();
    pages->setCurrentWidget(entry.scroll);
}

void MainWindow::goto_page(const QString& key) {
    if (const auto entry = page_map.constFind(key.trimmed()); entry != page_map.cend()) {
        show_page(*entry);
    }
}

QString MainWindow::current_page_key() const {
    const QWidget* current = pages->currentWidget();
    for (auto entry = page_map.cbegin(); entry != page_map.cend(); ++entry) {
        if (entry->scroll == current) {
            return entry.key();
        }
    }
    return {};
}

QString MainWindow::current_view_name() const {
    const QString key = current_page_key();
    if (key.isEmpty()) {
        return {};
    }
    const QString title = page_map.value(key).title;
    if (key == QLatin1String("lab")) {
        const QString tab = tab_lab->current_view_title();
        return tab.isEmpty() ? title : QStringLiteral("Lab / ") + tab;
    }
    return title;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    tab_lab->cleanup_on_close();
    event->accept();
}

void MainWindow::log(const QString& message) {
    try {
        const QString line =
            QLatin1Char('[') + ctx.env.clock->now_str() + QStringLiteral("] ") + message;
        if (tab_log) {
            tab_log->append_line(line);
        }
        append_log_file_line(ctx.env.paths->log_dir, ctx.env.paths->log_path, line);
    } catch (...) {
        // Logging is best effort and must never end the action that logs.
    }
}

} // namespace korvane
