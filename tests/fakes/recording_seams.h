#pragma once

#include "kit/environment.h"

#include <deque>
#include <optional>
#include <vector>

namespace korvane::testing {

class RecordingLauncher : public Launcher {
public:
    std::vector<LaunchRequest> launches;
    // When set, the next start fails with this text.
    std::optional<QString> fail_with;

    qint64 start_detached(const LaunchRequest& request) override;
};

class RecordingDesktop : public Desktop {
public:
    std::vector<QUrl> urls;
    QStringList paths;
    QString clipboard;

    bool open_url(const QUrl& url) override;
    bool open_path(const QString& path) override;
    void set_clipboard_text(const QString& text) override { clipboard = text; }
};

struct ShownMessage {
    QString kind; // "info", "warning", "critical", "question", "warning_question",
                  // "warning_question_default_yes", "text_input", "item_choice"
    QString text;
    QString title = APP_NAME;
};

// One open-file dialog as it was opened.
struct OpenDialog {
    QString caption;
    QString dir;
    QString filter;
};

// One save dialog as it was opened.
struct SaveDialog {
    QString caption;
    QString path;
    QString filters;
};

// Answers dialogs from queues (with the queue empty a question takes its box's default button:
// No, or Yes for warning_question_default_yes) and records every text shown.
class ScriptedPrompts : public Prompts {
public:
    std::vector<ShownMessage> shown;
    std::deque<bool> answers;
    std::deque<QString> file_answers;
    std::deque<std::optional<QString>> text_answers;
    // The first-run dialog: answered from the front, Closed when none is left; not in `shown`.
    std::deque<FirstRunAnswer> first_run_answers;
    int first_run_dialogs = 0;
    // The filter chosen in save_file_with_filter; the first offered one when the queue is empty.
    std::deque<QString> filter_answers;
    std::vector<SaveDialog> save_dialogs; // save_file_with_filter only
    std::vector<OpenDialog> open_dialogs; // open_file

    QStringList texts(const QString& kind = {}) const;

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
    QString next_file();
    bool answer_question(const QString& kind, const QString& text, bool default_answer = false);
    std::optional<QString> next_text();
};

} // namespace korvane::testing
