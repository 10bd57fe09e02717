#pragma once

#include "model/setup_checklist.h"
#include "services/app_paths.h"
#include "services/clock.h"
#include "services/isolation_check.h"
#include "services/launcher.h"
#include "services/network_manager.h"
#include "services/packet_port.h"
#include "services/platform.h"
#include "services/process_runner.h"
#include "services/shell_opener.h"
#include "version.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class QWidget;

namespace korvane {

// The desktop shell: default handlers (ShellOpener) and the clipboard.
class Desktop : public ShellOpener {
public:
    virtual void set_clipboard_text(const QString& text) = 0;
};

// A save dialog's answer: the file (empty when cancelled) and the filter selected with it.
struct SaveFileChoice {
    QString path;
    QString filter;
};

// Every dialog the program shows; each one has the title APP_NAME unless it is given its own.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual void info(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void critical(const QString& text) = 0;
    // Yes/No, No is the default button. True when the user answered Yes.
    virtual bool question(const QString& text) = 0;
    // The same Yes/No choice (No by default) in a warning box, for risky answers.
    virtual bool warning_question(const QString& text) = 0;
    // A Yes/No warning box whose default button is Yes, where Yes is the safe answer.
    virtual bool warning_question_default_yes(const QString& text) = 0;
    // Empty text when cancelled.
    virtual QString open_file(const QString& caption, const QString& dir,
                              const QString& filter) = 0;
    virtual QString save_file(const QString& caption, const QString& path,
                              const QString& filter) = 0;
    // The same dialog for exports whose format follows the filter chosen (`filters` joined by
    // ";;").
    virtual SaveFileChoice save_file_with_filter(const QString& caption, const QString& path,
                                                 const QString& filters) = 0;
    virtual QString existing_folder(const QString& caption, const QString& dir) = 0;
    // Absent when cancelled.
    virtual std::optional<QString> text_input(const QString& label, const QString& initial,
                                              const QString& title = APP_NAME) = 0;
    virtual std::optional<QString> item_choice(const QString& label, const QStringList& items,
                                               int current) = 0;
    // The modal first-run dialog with its three answers.
    virtual FirstRunAnswer first_run_dialog() = 0;
};

class QtDesktop final : public Desktop {
public:
    bool open_url(const QUrl& url) override;
    bool open_path(const QString& path) override;
    void set_clipboard_text(const QString& text) override;
};

class QtPrompts final : public Prompts {
public:
    void set_parent(QWidget* parent) { parent_ = parent; }

    void info(const QString& text) override;
    void warning(const QString& text) override;
    void critical(const QString& text) override;
    bool question(const QString& text) override;
    bool warning_question(const QString& text) override;
    bool warning_question_default_yes(const QString& text) override;
    QString open_file(const QString& caption, const QString& dir, const QString& filter) override;
    QString save_file(const QString& caption, const QString& path, const QString& filter) override;
    SaveFileChoice save_file_with_filter(const QString& caption, const QString& path,
                                         const QString& filters) override;
    QString existing_folder(const QString& caption, const QString& dir) override;
    std::optional<QString> text_input(const QString& label, const QString& initial,
                                      const QString& title = APP_NAME) override;
    std::optional<QString> item_choice(const QString& label, const QStringList& items,
                                       int current) override;
    FirstRunAnswer first_run_dialog() override;

private:
    QWidget* parent_ = nullptr;
};

// Everything the main window needs from the outside world, replaceable in tests.
struct Environment {
    std::shared_ptr<Platform> platform;
    std::shared_ptr<CommandRunner> runner;
    std::shared_ptr<Launcher> launcher;
    std::shared_ptr<Desktop> desktop;
    std::shared_ptr<Prompts> prompts;
    std::shared_ptr<AppPaths> paths;
    std::shared_ptr<Clock> clock;
    // The adapters' IPv4 control over `runner`; the platform's own (make_network_manager) unless
    // a test gives one.
    std::shared_ptr<AdapterControl> adapters;
    // Frames on the lab port (the isolation guard): libpcap, or Npcap when the lab profile's
    // "windows_packet_capture" is true; a test gives a scripted port.
    std::shared_ptr<PacketPort> packet_port;
    // The guard's windows and intervals; tests shorten them.
    GuardTiming guard_timing;

    // Real implementations, with the paths computed from the executable's folder.
    static Environment production();
    // Fills every empty seam with its production default (paths from the executable's folder).
    void complete_with_defaults();
};

} // namespace korvane
