/*
 * Checks how the record of an unclosed lab is worded, stored as JSON and read back. The cases
 * share one temporary folder and one marker path, and init clears the file before each case so
 * that no case reads its predecessor's marker. The store cases either save through LabMarkerStore
 * or write raw bytes to the path, then compare what load returns. Documents without a usable alias
 * must load as no marker, while other bad fields fall back to defaults. The last case puts a
 * folder at the path to force errors and clears it away itself.
 */
#include "base/error.h"
#include "fakes/test_environment.h"
#include "model/lab_marker.h"
#include "services/lab_marker_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

// The optional marker travels through QVariant in addColumn and QFETCH, which needs it known to
// Qt's meta type system.
Q_DECLARE_METATYPE(std::optional<korvane::LabMarker>)

namespace {

LabMarker lab_marker() {
    return {.alias = u"LAN [lab] – ő"_s,
            .host = u"10.66.66.1"_s,
            .prefix = 24,
            .started_at = u"2024-05-29 10:00:00"_s,
            .dhcp_started = true};
}

} // namespace

class TestLabMarker : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString marker_path() const { return dir.filePath(u"app/state/runtime/lab_marker.json"_s); }

private Q_SLOTS:
    void init() {
        QVERIFY(dir.isValid());
        // The result is ignored because a missing marker is normal here. QFile::remove deletes no
        // folders.
        QFile::remove(marker_path());
    }

    void question_and_summary_name_the_lab() {
        QCOMPARE(unfinished_lab_question(lab_marker()),
                 u"Az előző lab nem állt le rendben (LAN [lab] – ő, 10.66.66.1/24). Visszaállítsam "
                 u"az adapter lab előtti állapotát?"_s);
        QCOMPARE(unfinished_lab_summary(lab_marker()),
                 u"Le nem zárt lab: LAN [lab] – ő (10.66.66.1/24), indítva: 2024-05-29 10:00:00, "
                 u"DHCP szerver: elindítva"_s);
        // With no start time the summary shows a question mark, and the default dhcp_started reads
        // as "not started".
        QCOMPARE(unfinished_lab_summary(
                     LabMarker{.alias = u"Ethernet"_s, .host = u"10.0.0.1"_s, .prefix = 8}),
                 u"Le nem zárt lab: Ethernet (10.0.0.1/8), indítva: ?, DHCP szerver: nem indult"_s);
    }

    void save_writes_the_document_and_load_reads_it_back() {
        const LabMarkerStore store(marker_path());
        // Nothing has been saved yet, so constructing the store must be what creates the parent
        // folders.
        QVERIFY(QDir(QFileInfo(marker_path()).absolutePath()).exists());
        QCOMPARE(store.load(), std::optional<LabMarker>());
        store.save(lab_marker());
        QCOMPARE(QString::fromUtf8(read_bytes(marker_path())),
                 u"{\n  \"alias\": \"LAN [lab] – ő\",\n  \"host\": \"10.66.66.1\",\n"
                 u"  \"prefix\": 24,\n  \"started_at\": \"2024-05-29 10:00:00\",\n"
                 u"  \"dhcp_started\": true\n}"_s);
        QCOMPARE(store.load(), std::optional<LabMarker>(lab_marker()));
    }

    void load_is_tolerant_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<LabMarker>>("expected");
        QTest::newRow("not JSON") << QByteArray("{\"alias\": \"Eth") << std::optional<LabMarker>();
        QTest::newRow("a list") << QByteArray("[\"Ethernet\"]") << std::optional<LabMarker>();
        QTest::newRow("no adapter")
            << QByteArray(R"({"host": "10.66.66.1", "prefix": 24})") << std::optional<LabMarker>();
        // Bad fields fall back one by one: 10 is not read as text, "24" not as a number and 1 not
        // as true.
        QTest::newRow("wrong types take defaults")
            << QByteArray(R"({"alias": "Ethernet", "host": 10, "prefix": "24",
                "started_at": null, "dhcp_started": 1})")
            << std::optional<LabMarker>(LabMarker{.alias = u"Ethernet"_s});
        // An IPv4 prefix ends at 32, so 99 gives way to the default while the valid host is kept.
        QTest::newRow("prefix out of range")
            << QByteArray(R"({"alias": "Ethernet", "host": "10.0.0.1", "prefix": 99})")
            << std::optional<LabMarker>(LabMarker{.alias = u"Ethernet"_s, .host = u"10.0.0.1"_s});
        QTest::newRow("byte-order mark and unknown keys")
            << QByteArray("\xEF\xBB\xBF{\"alias\": \"Ethernet\", \"host\": \"10.0.0.1\", "
                          "\"prefix\": 8, \"later\": [1], \"dhcp_started\": false}")
            << std::optional<LabMarker>(
                   LabMarker{.alias = u"Ethernet"_s, .host = u"10.0.0.1"_s, .prefix = 8});
    }

    void load_is_tolerant() {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<LabMarker>, expected);
        const LabMarkerStore store(marker_path());
        write_bytes(marker_path(), document);
        QCOMPARE(store.load(), expected);
    }

    void remove_deletes_the_file_and_accepts_a_missing_one() {
        const LabMarkerStore store(marker_path());
        store.save(lab_marker());
        store.remove();
        QVERIFY(!QFile::exists(marker_path()));
        store.remove();
        QCOMPARE(store.load(), std::optional<LabMarker>());
    }

    void failures_are_raised_with_the_file_name() {
        // A folder where the file should be: it can be neither replaced nor removed.
        QVERIFY(QDir().mkpath(marker_path() + u"/inside"_s));
        const LabMarkerStore store(marker_path());
        // Two lambdas have two different types, so both are wrapped in std::function to fit one
        // initializer list.
        for (const auto& action : {std::function<void()>([&] { store.save(lab_marker()); }),
                                   std::function<void()>([&] { store.remove(); })}) {
            try {
                action();
                QFAIL("no error raised");
            } catch (const Error& error) {
                // The message must carry the full path, for a failed save as well as a failed
                // removal.
                QVERIFY2(error.message().contains(marker_path()), qPrintable(error.message()));
            }
        }
        // init() removes only a file, so this folder has to be taken away here.
        QVERIFY(QDir(marker_path()).removeRecursively());
    }
};

QTEST_GUILESS_MAIN(TestLabMarker)
#include "test_lab_marker.moc"
