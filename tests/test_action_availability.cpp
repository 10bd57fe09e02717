// Whether a lab or tool button can act, and why not.

#include "model/action_availability.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once for
// every row in it. The slots compare a whole Availability, so a row fails when the button state is
// right but the reason text differs.
class TestActionAvailability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lab_start_data() {
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("reason");
        const QString lab = u"Ethernet 2"_s;
        QTest::newRow("ready") << true << false << lab << true << QString();
        QTest::newRow("no adapter") << true << false << QString() << false << NO_ADAPTER_REASON;
        // Two spaces are not an empty string, so this row holds the check to treating a blank name
        // as no adapter at all.
        QTest::newRow("blank adapter") << true << false << u"  "_s << false << NO_ADAPTER_REASON;
        // The reason that can be fixed is named even while another one holds the button.
        QTest::newRow("busy without adapter")
            << false << false << QString() << false << NO_ADAPTER_REASON;
        // Busy and running both refuse the start with an empty reason. The missing adapter is the
        // one refusal in this table that carries a text.
        QTest::newRow("busy") << false << false << lab << false << QString();
        QTest::newRow("running") << true << true << lab << false << QString();
    }

    void lab_start() {
        QFETCH(bool, idle);
        QFETCH(bool, running);
        QFETCH(QString, adapter);
        QFETCH(bool, enabled);
        QFETCH(QString, reason);
        // The parentheses round the braced Availability are needed: the preprocessor does not
        // group by braces, so the comma inside them would give QCOMPARE a third argument.
        QCOMPARE(lab_start_availability(idle, running, adapter), (Availability{enabled, reason}));
    }

    void lab_stop_data() {
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("running") << true << true << true;
        QTest::newRow("stopped") << true << false << false;
        // A running lab is not enough for a stop. With idle false the button stays off, so both
        // values must be true.
        QTest::newRow("busy while running") << false << true << false;
    }

    void lab_stop() {
        QFETCH(bool, idle);
        QFETCH(bool, running);
        QFETCH(bool, enabled);
        // The expected reason is empty in each row, which means a refused stop gives no
        // explanation.
        QCOMPARE(lab_stop_availability(idle, running), (Availability{enabled, QString()}));
    }

    void windows_program_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("reason");
        QTest::newRow("windows") << true << u"OpenVPN GUI"_s << true << QString();
        // The program's name is passed in and must come back unchanged inside the sentence, as the
        // RDP row shows with a name that itself has brackets.
        QTest::newRow("elsewhere, OpenVPN GUI")
            << false << u"OpenVPN GUI"_s << false
            << u"A(z) OpenVPN GUI csak Windows alatt érhető el."_s;
        QTest::newRow("elsewhere, RDP") << false << u"RDP (mstsc)"_s << false
                                        << u"A(z) RDP (mstsc) csak Windows alatt érhető el."_s;
    }

    void windows_program() {
        QFETCH(bool, windows);
        QFETCH(QString, program);
        QFETCH(bool, enabled);
        QFETCH(QString, reason);
        QCOMPARE(windows_program_availability(windows, program), (Availability{enabled, reason}));
    }

    void tool_launch_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("reason");
        // The rows pass the id opendhcpserver, but the sentence shows the name Open DHCP Server,
        // so the check has to translate ids into display names.
        const QString dhcp = u"A(z) Open DHCP Server csak Windows alatt érhető el."_s;
        QTest::newRow("DHCP server, Windows") << true << u"opendhcpserver"_s << true << QString();
        QTest::newRow("DHCP server, elsewhere") << false << u"opendhcpserver"_s << false << dhcp;
        // The id is matched without its surrounding blanks. Otherwise " opendhcpserver " would
        // count as a tool that runs on any system, and the button would be enabled.
        QTest::newRow("id with blanks") << false << u" opendhcpserver "_s << false << dhcp;
        QTest::newRow("OpenVPN GUI, elsewhere")
            << false << u"openvpn_gui"_s << false
            << u"A(z) OpenVPN GUI csak Windows alatt érhető el."_s;
        QTest::newRow("PuTTY, elsewhere") << false << u"putty"_s << true << QString();
        // An empty id names no Windows tool, so the button stays enabled even away from Windows,
        // as it does for PuTTY.
        QTest::newRow("no tool") << false << QString() << true << QString();
    }

    void tool_launch() {
        QFETCH(bool, windows);
        QFETCH(QString, tool);
        QFETCH(bool, enabled);
        QFETCH(QString, reason);
        QCOMPARE(tool_launch_availability(windows, tool), (Availability{enabled, reason}));
    }
};

// This main creates no GUI application, which is enough here because the checks work on plain
// values, and the tests run without a display.
QTEST_GUILESS_MAIN(TestActionAvailability)
#include "test_action_availability.moc"
