#include "fakes/test_environment.h"
#include "services/error.h"
#include "services/json_store.h"

#include <QFile>
#include <QTest>

using namespace korvane;
using korvane::testing::read_bytes;
using korvane::testing::write_bytes;

class TestJsonStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void save_writes_hungarian_text_byte_exact() {
        QTemporaryDir dir;
        const JsonStore store(dir.filePath(QStringLiteral("deep/er/doc.json")));
        Json doc = Json::object();
        doc["név"] = "Vezeték nélküli hálózati kapcsolat";
        doc["a"] = Json::array({1, true, nullptr});
        doc["üres"] = Json::object();
        store.save(doc);
        QCOMPARE(read_bytes(store.path()),
                 QByteArray("{\n  \"név\": \"Vezeték nélküli hálózati kapcsolat\",\n  \"a\": [\n"
                            "    1,\n    true,\n    null\n  ],\n  \"üres\": {}\n}"));
        QVERIFY(store.load(Json()) == doc);
    }

    void load_gives_the_default_for_missing_or_invalid_files_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not json") << QByteArray("{broken") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void load_gives_the_default_for_missing_or_invalid_files() {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        if (create) {
            write_bytes(path, content);
        }
        const Json fallback = {{"default", 1}};
        QVERIFY(JsonStore(path).load(fallback) == fallback);
    }

    void load_returns_a_list_when_a_map_was_expected() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        write_bytes(path, "[]");
        QVERIFY(JsonStore(path).load(Json::object()).is_array());
    }

    void load_accepts_a_byte_order_mark() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        write_bytes(path, "\xEF\xBB\xBF{\"k\": \"é\"}");
        QVERIFY(JsonStore(path).load(Json()) == Json({{"k", "é"}}));
    }

    void interrupted_save_keeps_the_previous_document() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        write_bytes(path, "{\"old\": true}");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 write_file_atomically(path, "{\"new\": 1}", [] {
                                     throw std::runtime_error("killed before commit");
                                 }));
        QCOMPARE(read_bytes(path), QByteArray("{\"old\": true}"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("x.json")});
    }
};

QTEST_GUILESS_MAIN(TestJsonStore)
#include "test_json_store.moc"
