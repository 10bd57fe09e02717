#include "services/log_tail.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace korvane {

namespace {

constexpr qint64 FIRST_BLOCK_SIZE = 64 * 1024;

bool is_break(char c) {
    return c == '\r' || c == '\n';
}

// Line breaks in `bytes`, CR LF counting once.
qsizetype break_count(const QByteArray& bytes) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
            ++count;
        }
    }
    return count;
}

// Whole lines in a block read from the middle of a file: the text before its first line break
// belongs to a line that starts earlier.
qsizetype whole_lines(const QByteArray& block) {
    const bool ends_with_break = !block.isEmpty() && is_break(block.back());
    return break_count(block) - (ends_with_break ? 1 : 0);
}

QByteArray without_first_partial_line(const QByteArray& block) {
    qsizetype i = 0;
    while (i < block.size() && !is_break(block[i])) {
        ++i;
    }
    if (i < block.size() && block[i] == '\r' && i + 1 < block.size() && block[i + 1] == '\n') {
        ++i;
    }
    return block.mid(i + 1);
}

QString decode_dropping_invalid(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInvalidToNull);
    QString text = decoder.decode(bytes);
    return text.remove(QChar(QChar::Null));
}

// The file's end holding at least `limit` whole lines (the whole file when limit <= 0 or when
// it has fewer); whether it starts at the beginning of the file.
struct Tail {
    QByteArray bytes;
    bool from_start = false;
};

std::optional<Tail> read_tail(QFile& file, int limit) {
    qint64 start = file.size();
    qint64 block_size = FIRST_BLOCK_SIZE;
    QByteArray bytes;
    while (start > 0 && (limit <= 0 || whole_lines(bytes) < limit)) {
        const qint64 step = std::min(block_size, start);
        start -= step;
        if (!file.seek(start)) {
            return std::nullopt;
        }
        const QByteArray block = file.read(step);
        if (block.size() != step) {
            return std::nullopt;
        }
        bytes.prepend(block);
        block_size *= 2;
    }
    return Tail{bytes, start == 0};
}

} // namespace

QStringList safe_tail_lines(const QString& path, int limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const std::optional<Tail> tail = read_tail(file, limit);
    if (!tail) {
        return {};
    }
    const QString text = decode_dropping_invalid(
        tail->from_start ? tail->bytes : without_first_partial_line(tail->bytes));
    if (text.isEmpty()) {
        return {};
    }
    static const QRegularExpression line_break(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(line_break);
    if (text.endsWith(u'\n') || text.endsWith(u'\r')) {
        lines.removeLast();
    }
    if (limit > 0 && lines.size() > limit) {
        lines = lines.mid(lines.size() - limit);
    }
    return lines;
}

} // namespace korvane
