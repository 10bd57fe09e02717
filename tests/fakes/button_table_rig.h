#pragma once

#include "fakes/lab_window_fixture.h"
#include "lab/lab_controller.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QDialog;
class QPushButton;

namespace korvane::testing {

// The simulated notebook every row starts from: its lab port, its stored session, profile and
// reservation, and what the lab's DHCP server and the discovery find there.
inline const QString TABLE_LAB = QStringLiteral("Ethernet 2");
inline const QString TABLE_LEASE_IP = QStringLiteral("10.66.66.100");
inline const QString TABLE_LEASE_MAC = QStringLiteral("02-4B-56-00-00-01");
inline const QString TABLE_NEIGHBOUR_IP = QStringLiteral("10.66.66.101");
inline const QString TABLE_NEIGHBOUR_MAC = QStringLiteral("B8-27-EB-12-34-56");
inline const QString TABLE_SESSION = QStringLiteral("bench");
inline const QString TABLE_SESSION_TARGET = QStringLiteral("10.66.66.50");
inline const QString TABLE_PROFILE = QStringLiteral("pult");
inline const QString TABLE_PROFILE_PRESET = QStringLiteral("ESP32 (Serial/Net)");
inline const QString TABLE_RESERVATION_MAC = QStringLiteral("AA-BB-CC-DD-EE-01");
inline const QString TABLE_RESERVATION_IP = QStringLiteral("10.66.66.120");

// The catalog tools the rig installs, each as tools/<id>/<id>.exe under the root.
inline const QStringList TABLE_TOOLS = {
    QStringLiteral("putty"), QStringLiteral("winscp"),  QStringLiteral("wireshark"),
    QStringLiteral("nmap"),  QStringLiteral("tftpd64"), QStringLiteral("tcpview"),
    QStringLiteral("vlc"),   QStringLiteral("esptool"), QStringLiteral("openvpn_gui")};

// The executable of an installed tool, as an expected text ("{root}" is the application root).
QString table_tool(const QString& tool_id);

// What a row sets up before its button is pressed; the later ones include the earlier.
enum Given : unsigned {
    Nothing = 0,
    // A lab with the fake DHCP server on the lab port, its runtime poll stopped.
    LabRunning = 1u << 0,
    // ...whose server has recorded a lease that nothing has read yet.
    LeaseOnFile = 1u << 1 | LabRunning,
    // ...and the Kiosztások table lists it.
    LeaseListed = 1u << 2 | LeaseOnFile,
    // An ARP discovery of the lab network listed the neighbours.
    Discovered = 1u << 3,
    // The tool pack manager is open.
    PackManager = 1u << 4,
    // The first-run dialog comes up as the user sees it; the row's button is pressed in it.
    FirstRun = 1u << 5,
};

// One effect of a press. Expected texts may hold "{root}" (the application root) and "{sys}"
// (the Windows system folder).
struct Launch {
    QString program;
    QStringList args;
};
struct Shown {
    QString kind; // as ScriptedPrompts records it; TablePrompts adds "open_file", "save_file"
                  // and "folder"
    QString text; // the start of the text, or the caption of a file dialog
};
// A widget's value: a line edit, combo, spin box or label equal to `text`; a list, table or text
// box containing it. Before the press it must not be so already.
struct FieldText {
    const char* widget;
    QString text;
};
struct FileText {
    QString AppPaths::*file;
    QString text; // contained; absent before the press
};
struct LabOutcome {
    LabAction action;
    bool ok = true;
};

// Everything a row expects; each part given is checked. A warning or error box the row does not
// name fails it, and so does a change of the lab adapter (host address, lab start or stop,
// restore) when the row names no lab action.
struct Effect {
    std::optional<Launch> launch = std::nullopt;
    std::optional<LabOutcome> lab = std::nullopt;
    QString page = {};    // the page key shown afterwards
    QStringList log = {}; // the starts of log lines written by the press
    std::optional<Shown> dialog = std::nullopt;
    std::optional<FieldText> field = std::nullopt;
    std::optional<FileText> file = std::nullopt;
    QString opened = {}; // an address or folder handed to the desktop
    QString clipboard = {};
    // The programs other than PowerShell that ran through the runner, exactly these.
    std::optional<QStringList> runs = std::nullopt;
    const char* opens = nullptr;  // a window the press opens
    const char* closes = nullptr; // a window the press closes
};

struct ButtonRow {
    const char* button;
    unsigned given = Nothing;
    // Set before the press, in order: a field's text, a combo's item, a list's or table's row
    // holding the text (an empty text empties the list or table).
    std::vector<FieldText> before = {};
    Effect effect = {};
};

// Prompts that also record the file dialogs, and that can show the real first-run dialog and
// hand it to `on_first_run` while it is open.
class TablePrompts : public ScriptedPrompts {
public:
    std::function<void(QDialog&)> on_first_run;

    QString open_file(const QString& caption, const QString& dir, const QString& filter) override;
    QString save_file(const QString& caption, const QString& path, const QString& filter) override;
    SaveFileChoice save_file_with_filter(const QString& caption, const QString& path,
                                         const QString& filters) override;
    QString existing_folder(const QString& caption, const QString& dir) override;
    FirstRunAnswer first_run_dialog() override;
};

// The window of one row: built on the simulated notebook, every page and Lab view visited, the
// row's state set up; then the press and what it changed.
class ButtonTableRig {
    // The machine's search path without the folders that hold OpenSSL or OpenVPN, for the rig's
    // life: the table expects neither beside the catalog's tools, whatever the machine has. The
    // other folders stay, so that the helper programs still find their libraries (under Wine).
    struct SearchPath {
        SearchPath();
        ~SearchPath();
        SearchPath(const SearchPath&) = delete;
        SearchPath& operator=(const SearchPath&) = delete;

        QByteArray previous;
    } search_path;
    // Before the window, so that they outlive it: its runs and lab actions still report into them
    // while it is destroyed.
    mutable std::mutex ran_guard;
    QStringList ran; // programs other than PowerShell, in run order
    std::vector<std::pair<LabAction, bool>> finished;

public:
    explicit ButtonTableRig(unsigned given);

    LabWindowFixture fx;
    std::shared_ptr<TablePrompts> prompts = std::make_shared<TablePrompts>();

    // Builds the window and what the row is given, shows the button's page, sets the row's fields
    // and presses the button (the first-run dialog's inside the dialog, once it comes up). The
    // text of what failed, empty when pressed; a button that is disabled then is not pressed and
    // fails the row, as a click would do nothing.
    QString press(const ButtonRow& row);
    // What of the effect has not happened since the press.
    QStringList unmet(const Effect& effect) const;

    // Builds the window and what the row is given; the text of what failed, empty when ready.
    QString prepare();
    // Opens every page and Lab view once, through the sidebar, so that lazily built ones exist.
    void visit_every_page();
    // Opens the tool pack manager from the status matrix; the text of what failed, empty when open.
    QString open_pack_manager();
    // Every push button of the window, the dialogs it holds included.
    QList<QPushButton*> buttons() const;

private:
    struct Since {
        qsizetype log_lines = 0;
        std::size_t launches = 0;
        std::size_t shown = 0;
        std::size_t urls = 0;
        qsizetype paths = 0;
        qsizetype ran = 0;
        QString clipboard;
    };

    QString start_lab();
    QString wait_for_lease_on_file();
    QString wait_for_listed_lease();
    QString discover();
    // Shows the page (and Lab view) the button is on.
    void show_home(const QWidget& button);
    // Sets the fields, then notes what the effect will be compared with. The text of a broken
    // precondition, empty when the press may follow.
    QString before_press(const ButtonRow& row);
    // Each adds to `missing` what of its part of the effect has not happened.
    void check_launch(const Effect& effect, QStringList& missing) const;
    void check_lab(const Effect& effect, QStringList& missing) const;
    void check_log(const Effect& effect, QStringList& missing) const;
    void check_dialogs(const Effect& effect, QStringList& missing) const;
    void check_window(const Effect& effect, QStringList& missing) const;
    void check_desktop(const Effect& effect, QStringList& missing) const;
    void check_runs(const Effect& effect, QStringList& missing) const;
    // The text with "{root}" and "{sys}" replaced.
    QString expand(const QString& text) const;
    QWidget* widget(const char* name) const;
    QStringList log_lines() const;
    QStringList ran_since() const;
    QString read(const char* name) const;
    bool field_matches(const FieldText& field) const;
    bool is_open(const char* name) const;
    QString file_text(QString AppPaths::*file) const;

    unsigned given;
    Since since;
};

} // namespace korvane::testing
