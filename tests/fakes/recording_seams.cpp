/*
 * Stands in for the program's launcher, desktop and dialogs, so that a test sees what was
 * requested and decides the answers. Answers are taken from the front of public queues the test
 * fills beforehand, and an empty queue gives a fixed fallback. The file and folder dialogs share
 * one queue, and text input shares another with item choice, so their answers must be queued in
 * the order the dialogs open.
 */
#include "fakes/recording_seams.h"

#include "base/error.h"

namespace korvane::testing {

qint64 RecordingLauncher::start_detached(const LaunchRequest& request) {
    // The failure is used up by one start: the text is copied before reset() clears it. The failed
    // request is not added to `launches`.
    if (fail_with) {
        const QString text = *fail_with;
        fail_with.reset();
        throw Error(text);
    }
    launches.push_back(request);
    // The number follows the length of the list: the first recorded launch returns 1001, the
    // second 1002.
    return 1000 + static_cast<qint64>(launches.size());
}

bool RecordingDesktop::open_url(const QUrl& url) {
    urls.push_back(url);
    return true;
}

bool RecordingDesktop::open_path(const QString& path) {
    paths << path;
    return true;
}

QStringList ScriptedPrompts::texts(const QString& kind) const {
    QStringList result;
    for (const ShownMessage& message : shown) {
        // An empty kind matches every message.
        if (kind.isEmpty() || message.kind == kind) {
            result << message.text;
        }
    }
    return result;
}

void ScriptedPrompts::info(const QString& text) {
    shown.push_back({QStringLiteral("info"), text});
}

void ScriptedPrompts::warning(const QString& text) {
    shown.push_back({QStringLiteral("warning"), text});
}

void ScriptedPrompts::critical(const QString& text) {
    shown.push_back({QStringLiteral("critical"), text});
}

bool ScriptedPrompts::answer_question(const QString& kind, const QString& text,
                                      bool default_answer) {
    // Recorded before an answer is looked up, so questions that fall back to the default show up
    // too.
    shown.push_back({kind, text});
    if (answers.empty()) {
        return default_answer;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

bool ScriptedPrompts::question(const QString& text) {
    return answer_question(QStringLiteral("question"), text);
}

bool ScriptedPrompts::warning_question(const QString& text) {
    return answer_question(QStringLiteral("warning_question"), text);
}

bool ScriptedPrompts::warning_question_default_yes(const QString& text) {
    return answer_question(QStringLiteral("warning_question_default_yes"), text, true);
}

// With no answer left the result is an empty string, which is also how Qt's file dialogs report a
// cancel.
QString ScriptedPrompts::next_file() {
    if (file_answers.empty()) {
        return {};
    }
    QString answer = file_answers.front();
    file_answers.pop_front();
    return answer;
}

// A queued nullopt and an empty queue give the caller the same result.
std::optional<QString> ScriptedPrompts::next_text() {
    if (text_answers.empty()) {
        return std::nullopt;
    }
    // Swapped out rather than copied: g++ 12 at -O2 falsely warns (-Wmaybe-uninitialized) on the
    // copy.
    std::optional<QString> answer;
    answer.swap(text_answers.front());
    text_answers.pop_front();
    return answer;
}

QString ScriptedPrompts::open_file(const QString& caption, const QString& dir,
                                   const QString& filter) {
    open_dialogs.push_back({caption, dir, filter});
    return next_file();
}

// Neither this dialog nor existing_folder() is recorded, yet both use up an entry of
// `file_answers`.
QString ScriptedPrompts::save_file(const QString&, const QString&, const QString&) {
    return next_file();
}

SaveFileChoice ScriptedPrompts::save_file_with_filter(const QString& caption, const QString& path,
                                                      const QString& filters) {
    save_dialogs.push_back({caption, path, filters});
    // Filters are separated by `;;`, so `Text (*.txt);;All (*)` preselects `Text (*.txt)`. A
    // queued filter answer is used up even when the file answer is empty.
    SaveFileChoice choice{next_file(), filters.section(QStringLiteral(";;"), 0, 0)};
    if (!filter_answers.empty()) {
        choice.filter = filter_answers.front();
        filter_answers.pop_front();
    }
    return choice;
}

QString ScriptedPrompts::existing_folder(const QString&, const QString&) {
    return next_file();
}

std::optional<QString> ScriptedPrompts::text_input(const QString& label, const QString&,
                                                   const QString& title) {
    shown.push_back({QStringLiteral("text_input"), label, title});
    return next_text();
}

// The answer is not checked against the offered items.
std::optional<QString> ScriptedPrompts::item_choice(const QString& label, const QStringList&, int) {
    shown.push_back({QStringLiteral("item_choice"), label});
    return next_text();
}

FirstRunAnswer ScriptedPrompts::first_run_dialog() {
    ++first_run_dialogs;
    if (first_run_answers.empty()) {
        return FirstRunAnswer::Closed;
    }
    const FirstRunAnswer answer = first_run_answers.front();
    first_run_answers.pop_front();
    return answer;
}

} // namespace korvane::testing
