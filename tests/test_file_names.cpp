#include "model/diagnostic_export_rules.h"
#include "model/file_names.h"
#include "model/lab_profiles.h"
#include "model/openvpn_kit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

const QString E_ACUTE = u"é"_s;                   // two bytes, one unit
const QString EURO = u"€"_s;                      // three bytes, one unit
const QString OCTOPUS = u"🐙"_s;                   // four bytes, a surrogate pair
const QString LONE_HIGH = QString(QChar(0xD83D)); // no pair: counted as U+FFFD

qsizetype bytes_of(const QString& text) {
    return text.toUtf8().size();
}

// Whether `name` stops short of a character boundary: a high surrogate without its low half.
bool ends_inside_a_pair(const QString& name) {
    return !name.isEmpty() && name.back().isHighSurrogate();
}

// A file of that name can be made in a fresh folder (ext4, tmpfs and NTFS take 255).
bool can_create(const QString& name) {
    const QTemporaryDir folder;
    QFile file(folder.filePath(name));
    const bool created = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    file.remove();
    return created;
}

// Within the bytes is within NTFS's UTF-16 units as well (no character takes more units).
void check_fits(const QString& name) {
    QVERIFY2(bytes_of(name) <= FILE_NAME_MAX_BYTES, qPrintable(name));
    QVERIFY(!ends_inside_a_pair(name));
    QCOMPARE(QString::fromUtf8(name.toUtf8()), name);
}

} // namespace

class TestFileNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void utf8_prefix_cuts_between_characters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max_bytes");
        QTest::addColumn<int>("kept_units");
        QTest::newRow("short enough") << u"abc"_s << 255 << 3;
        QTest::newRow("ASCII") << QString(300, u'a') << 255 << 255;
        QTest::newRow("two-byte letters, odd room") << E_ACUTE.repeated(200) << 255 << 127;
        QTest::newRow("three-byte signs") << EURO.repeated(100) << 255 << 85;
        QTest::newRow("three-byte signs, one short") << EURO.repeated(100) << 254 << 84;
        QTest::newRow("surrogate pairs") << OCTOPUS.repeated(70) << 255 << 126; // 63 whole
        QTest::newRow("pair after ASCII")
            << QString(253, u'a') + OCTOPUS << 255 << 253; // the pair would need 257
        QTest::newRow("lone surrogate counts three") << u"ab"_s + LONE_HIGH << 4 << 2;
        QTest::newRow("no room") << u"abc"_s << 0 << 0;
    }

    void utf8_prefix_cuts_between_characters() {
        QFETCH(QString, text);
        QFETCH(int, max_bytes);
        QFETCH(int, kept_units);
        const QString prefix = utf8_prefix(text, max_bytes);
        QCOMPARE(prefix, text.left(kept_units));
        QVERIFY(bytes_of(prefix) <= max_bytes);
        QVERIFY(!ends_inside_a_pair(prefix));
        // The longest such start: one more character would not fit.
        if (prefix.size() < text.size()) {
            const qsizetype next = text.at(prefix.size()).isHighSurrogate() ? 2 : 1;
            QVERIFY(bytes_of(text.left(prefix.size() + next)) > max_bytes ||
                    text.at(prefix.size()).isSurrogate());
        }
    }

    void fitted_names_fit_and_keep_their_extension_data() {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("extension");
        QTest::newRow("ASCII") << QString(300, u'n') << u".zip"_s;
        QTest::newRow("accents") << E_ACUTE.repeated(300) << u".json"_s;
        QTest::newRow("emoji") << u"x"_s + OCTOPUS.repeated(100) << u".html"_s;
        QTest::newRow("long suffix") << u"Teszt"_s.repeated(60) << u"_client_bundle.zip"_s;
        QTest::newRow("short") << u"lab"_s << u".txt"_s;
    }

    void fitted_names_fit_and_keep_their_extension() {
        QFETCH(QString, stem);
        QFETCH(QString, extension);
        const QString name = fitted_file_name(stem, extension);
        check_fits(name);
        QVERIFY(name.endsWith(extension));
        QVERIFY(stem.startsWith(name.chopped(extension.size())));
        QVERIFY(bytes_of(name) > FILE_NAME_MAX_BYTES - 4 || name == stem + extension);
        QVERIFY2(can_create(name), qPrintable(name));
#ifndef Q_OS_WIN
        // Here the bytes count: the uncut name is refused.
        QVERIFY(bytes_of(stem + extension) <= FILE_NAME_MAX_BYTES || !can_create(stem + extension));
#endif
    }

    // The export names built from what the user typed.
    void export_names_fit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        const QString accents = u"Műhely lab "_s.repeated(40);
        const QString emoji = OCTOPUS.repeated(130);
        QTest::newRow("profile, accents") << profile_export_file_name(accents) << u".json"_s;
        QTest::newRow("profile, emoji") << profile_export_file_name(emoji) << u".json"_s;
        QTest::newRow("profile, device name")
            << profile_export_file_name(u"NUL."_s + accents) << u".json"_s;
        QTest::newRow("report, extension added")
            << report_export_target(u"/r/"_s + QString(253, u'r'), u"HTML riport (*.html)"_s)
                   .path.mid(3)
            << u".html"_s;
        QTest::newRow("report, accents")
            << report_export_target(u"/r/"_s + accents, u"Szöveg riport (*.txt)"_s).path.mid(3)
            << u".txt"_s;
        const QString client = ovpn_client_name(u"Teszt Eszköz "_s.repeated(40));
        QTest::newRow("client bundle") << client_bundle_file(client) << u".zip"_s;
        QTest::newRow("client template") << client_template_file(client) << u".example"_s;
        QTest::newRow("profile folder") << ovpn_safe_name(QString(400, u'p')) << QString();
    }

    void export_names_fit() {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        check_fits(name);
        QVERIFY(name.endsWith(extension));
        QVERIFY2(can_create(name), qPrintable(name));
    }

    void safe_names_stay_safe_after_the_cut() {
        // The cut leaves "-" last: cleaned off like any trailing one.
        const QString client = ovpn_client_name(QString(235, u'a') + u"-"_s + QString(50, u'b'));
        QCOMPARE(client, QString(235, u'a'));
        QCOMPARE(bytes_of(client_bundle_file(client)), 253);
        // A device name keeps its "_" within the limit.
        const QString device = ovpn_safe_name(u"nul."_s + QString(300, u'x'));
        QVERIFY(device.startsWith(u"nul_."_s));
        QCOMPARE(device.size(), FILE_NAME_MAX_BYTES);
        // Trailing dots and blanks of a cut profile name go as well.
        const QString profile =
            profile_export_file_name(QString(248, u'p') + u" . . ."_s.repeated(5));
        QCOMPARE(profile, QString(248, u'p') + u".json"_s);
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_file_names.moc"
