/*
 * Turns the outcome of trying out a tool's command line into a SmokeResult, stores it in the
 * tool's metadata record and counts it over a batch. It starts no process itself: the caller
 * passes in the return code and output, or the reason there is none, and one of the four smoke_
 * result builders makes the result. That result goes to record_smoke_result for the document and
 * to SmokeBatch::record for the counters and the log line, and neither calls the other. The
 * remaining functions choose the tools to test and word the questions asked beforehand.
 */
#include "model/tool_smoke.h"

#include "model/tool_meta.h"

#include <QList>
#include <utility>

namespace korvane {

using namespace Qt::StringLiterals;

QStringList tool_default_smoke_args(const QString& tool_id) {
    const QString id = tool_id.trimmed().toLower();
    if (id == u"putty"_s) {
        return {u"-V"_s};
    }
    if (id == u"winscp"_s) {
        return {u"/?"_s};
    }
    if (id == u"wireshark"_s || id == u"tshark"_s) {
        return {u"-v"_s};
    }
    if (id == u"ffmpeg"_s) {
        return {u"-version"_s};
    }
    // Unlisted ids, the empty one included, get this argument.
    return {u"--version"_s};
}

QString smoke_command_text(const QStringList& command) {
    QStringList parts;
    for (const QString& part : command) {
        // Only parts with a space are quoted, and quotes inside a part are not escaped: "C:/My
        // Tools/a.exe" and "-V" give "C:/My Tools/a.exe" in quotes followed by -V.
        parts << (part.contains(QLatin1Char(' ')) ? u"\""_s + part + u"\""_s : part);
    }
    return parts.join(QLatin1Char(' '));
}

QString smoke_output(const QString& out, const QString& err) {
    // The final trim also removes the joining line break when the standard output is empty.
    return (err.isEmpty() ? out : out + QLatin1Char('\n') + err).trimmed();
}

QString smoke_output_snippet(const QString& output) {
    // Counted in whole code points, since cutting the UTF-16 text could split a surrogate pair. A
    // shortened text is one character longer than the limit because of the ellipsis.
    const QList<uint> characters = output.toUcs4();
    if (characters.size() <= SMOKE_SNIPPET_LENGTH) {
        return output;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                             SMOKE_SNIPPET_LENGTH) +
           u"…"_s;
}

SmokeResult smoke_not_resolved() {
    return {false, QString(), SMOKE_NOT_RESOLVED_CODE, u"Nincs beállított útvonal."_s};
}

SmokeResult smoke_finished(const QString& command, int return_code, const QString& out,
                           const QString& err) {
    const QString output = smoke_output(out, err);
    // Any visible output is enough to pass: a tool that prints its usage and returns 1 passes, and
    // one that returns 1 silently fails. Output of white space alone is trimmed away and counts as
    // silence.
    return {return_code == 0 || !output.isEmpty(), command, return_code,
            smoke_output_snippet(output)};
}

SmokeResult smoke_timed_out(const QString& command, double timeout_s) {
    // The limit is shown with one decimal, so 8 reads as "8.0s".
    return {false, command, SMOKE_TIMED_OUT_CODE,
            u"Időtúllépés (%1s) – valószínűleg UI-s tool vagy várakozik."_s.arg(
                QString::number(timeout_s, 'f', 1))};
}

SmokeResult smoke_not_started(const QString& command, const QString& error) {
    return {false, command, SMOKE_NOT_STARTED_CODE, u"Hiba: "_s + error};
}

// Unlike the setters in tool_meta, this does not compare with the old values: it answers true for
// every tool id that is not empty, even when the same result is stored again.
bool record_smoke_result(Json& meta, const QString& tool_id, const SmokeResult& result,
                         const QString& now) {
    Json* stored = writable_tool_record(meta, tool_id);
    if (!stored) {
        return false;
    }
    Json& record = *stored;
    record["smoke_cmd"] = ss(result.command);
    record["smoke_rc"] = result.return_code;
    record["smoke_out"] = ss(result.snippet);
    record["smoke_at"] = ss(now);
    // The same words that set_tool_test_state stores, so tool_test_state reads both alike.
    record["test_state"] = result.passed ? "ok" : "fail";
    record["test_state_at"] = ss(now);
    return true;
}

bool tool_starts_network_service(const QString& tool_id) {
    const QString id = tool_id.trimmed().toLower();
    return id == u"opendhcpserver"_s || id == u"tftpd64"_s;
}

namespace {

// Completes the first sentence of both questions below, so its wording must fit after each of
// them.
const QString NETWORK_SERVICE_RISK = u"DHCP/TFTP szolgáltatást indíthat minden hálózati "
                                     u"csatolón – a helyi hálózaton is, ahol zavarhatja a többi "
                                     u"eszközt."_s;

} // namespace

QString smoke_network_service_question(const QString& tool_id, const QString& display_name) {
    return u"%1 [%2] az auto teszt argumentumát figyelmen kívül hagyva elindulhat, és "_s.arg(
               display_name, tool_id.trimmed()) +
           NETWORK_SERVICE_RISK + u"\n\nBiztos lefuttatod rajta az auto tesztet?"_s;
}

QString launch_network_service_question(const QString& tool_id, const QString& display_name) {
    return u"%1 [%2] indításkor "_s.arg(display_name, tool_id.trimmed()) + NETWORK_SERVICE_RISK +
           u"\n\nBiztos elindítod?"_s;
}

std::variant<QString, Information> smoke_selected_target(std::optional<int> current_row,
                                                         const QStringList& visible_ids) {
    if (!current_row || *current_row < 0) {
        return Information{u"Nincs kijelölt sor a Tool státusz mátrixban."_s};
    }
    // value() gives an empty text for a row past the end, so a stale row number ends in the
    // message below instead of an out-of-range access.
    const QString id = visible_ids.value(*current_row).trimmed();
    if (id.isEmpty()) {
        return Information{u"Nem sikerült azonosítani a kijelölt tool-t."_s};
    }
    return id;
}

std::variant<QStringList, Information> smoke_filtered_targets(const QStringList& visible_ids) {
    // Order and repeats are kept, so an id listed twice is a target twice.
    QStringList ids;
    for (const QString& id : visible_ids) {
        if (!id.trimmed().isEmpty()) {
            ids << id.trimmed();
        }
    }
    if (ids.isEmpty()) {
        return Information{u"Nincs tesztelhető elem a szűrt listában."_s};
    }
    return ids;
}

bool smoke_filtered_needs_confirmation(qsizetype count) {
    // A count equal to the limit still runs without a question.
    return count > SMOKE_CONFIRM_ABOVE;
}

QString smoke_filtered_question(qsizetype count) {
    return u"%1 elem van a szűrt listában. Biztos lefuttatod az auto tesztet mindegyiken?"_s.arg(
               count) +
           u"\n\nTipp: szűrj szint/kategória alapján, vagy teszteld csak a kijelöltet."_s;
}

SmokeBatch::SmokeBatch(QString title, QStringList tool_ids, bool skip_network)
    : title_(std::move(title))
    , ids(std::move(tool_ids))
    , skip_network_services(skip_network) {}

QString SmokeBatch::progress_label(qsizetype index) const {
    // `index` counts from 0 and the label from 1: index 2 of 10 shows "3/10".
    return u"%1/%2 – %3 teszt…"_s.arg(QString::number(index + 1), QString::number(size()),
                                      ids.value(index));
}

// Only answers the question and counts nothing. The caller then calls either skip or record, once
// per index, because each call raises a counter without checking for repeats.
bool SmokeBatch::skips(qsizetype index) const {
    return skip_network_services && tool_starts_network_service(ids.value(index));
}

QString SmokeBatch::skip(qsizetype index) {
    ++skipped_;
    return u"Auto teszt kihagyva: %1 (hálózati szolgáltatást indítana)"_s.arg(ids.value(index));
}

// Changes the batch counters only; the metadata document is written by record_smoke_result.
QString SmokeBatch::record(qsizetype index, const SmokeResult& result) {
    const QString id = ids.value(index);
    if (result.passed) {
        ++passed_;
        return u"Auto teszt OK: %1  (rc=%2)"_s.arg(id, QString::number(result.return_code));
    }
    ++failed_;
    return u"Auto teszt FAIL: %1  (rc=%2)  -> %3"_s.arg(id, QString::number(result.return_code),
                                                        result.snippet);
}

QString SmokeBatch::cancel(qsizetype index) const {
    // `index` stands for the number of items already dealt with, so stopping before index 3 of 10
    // reports "3/10".
    return u"Auto teszt megszakítva: %1/%2 lefutott"_s.arg(index).arg(size());
}

QString SmokeBatch::summary() const {
    QString text = u"%1 kész.\n\nOK: %2\nHibás: %3"_s.arg(title_, QString::number(passed_),
                                                          QString::number(failed_));
    // The line for skipped tools appears only when there are some. After a cancelled run the three
    // counts can add up to less than size().
    if (skipped_ > 0) {
        text += u"\nKihagyva: %1"_s.arg(skipped_);
    }
    return text;
}

} // namespace korvane
