#include "model/adapter_backup.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

class TestAdapterBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lab_state_data() {
        QTest::addColumn<QString>("live");
        QTest::addColumn<bool>("expected");
        QTest::newRow("lab")
            << uR"({"alias":"E","dhcp":"Disabled","gateway":null,"dns":[],"ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})"_s
            << true;
        QTest::newRow("dhcp on")
            << uR"({"alias":"E","dhcp":"Enabled","gateway":null,"ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})"_s
            << false;
        QTest::newRow("gateway")
            << uR"({"alias":"E","dhcp":"Disabled","gateway":"10.66.66.254","ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})"_s
            << false;
        QTest::newRow("other prefix")
            << uR"({"alias":"E","dhcp":"Disabled","gateway":null,"ips":[{"IPAddress":"10.66.66.1","PrefixLength":16}]})"_s
            << false;
        QTest::newRow("two addresses")
            << uR"({"alias":"E","dhcp":"Disabled","ips":[{"IPAddress":"10.66.66.1","PrefixLength":24},{"IPAddress":"10.66.66.2","PrefixLength":24}]})"_s
            << false;
        QTest::newRow("user static")
            << uR"({"alias":"E","dhcp":"Disabled","gateway":"","ips":[{"IPAddress":"192.168.1.20","PrefixLength":24}]})"_s
            << false;
    }

    void lab_state() {
        QFETCH(QString, live);
        QFETCH(bool, expected);
        QCOMPARE(is_lab_state(Json::parse(live.toStdString()), QStringLiteral("10.66.66.1"), 24),
                 expected);
    }

    void abandoned_lab_needs_the_same_alias() {
        const Json live = Json::parse(
            R"({"alias":"E","dhcp":"Disabled","gateway":null,"ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})");
        const Json backup = Json::parse(R"({"alias":"E","dhcp":"Enabled","ips":[]})");
        QVERIFY(is_backup_of_abandoned_lab(backup, QStringLiteral("E"), live,
                                           QStringLiteral("10.66.66.1"), 24));
        QVERIFY(!is_backup_of_abandoned_lab(backup, QStringLiteral("F"), live,
                                            QStringLiteral("10.66.66.1"), 24));
        QVERIFY(!is_backup_of_abandoned_lab(Json::object(), QStringLiteral("E"), live,
                                            QStringLiteral("10.66.66.1"), 24));
    }
};

QTEST_GUILESS_MAIN(TestAdapterBackup)
#include "test_adapter_backup.moc"
