#include "model/frames.h"

#include <QTest>

using namespace korvane;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

constexpr MacBytes OWN = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

// A DHCP message's fixed part: op, htype 1, hlen 6, hops 0, xid, secs, flags, ciaddr, yiaddr,
// siaddr, giaddr, chaddr (16), sname and file zeros, then the magic cookie.
QByteArray dhcp_fixed(quint8 op, quint32 xid, quint32 yiaddr) {
    QByteArray out;
    out.append(char(op)).append(char(1)).append(char(6)).append(char(0));
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(char(xid >> shift));
    }
    out.append(QByteArray(8, '\0')); // secs, flags, ciaddr
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(char(yiaddr >> shift));
    }
    out.append(QByteArray(8, '\0')); // siaddr, giaddr
    out.append(hex("02 aa bb cc dd ee")).append(QByteArray(10 + 64 + 128, '\0'));
    return QByteArray(out + hex("63 82 53 63"));
}

} // namespace

class TestFrames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arp_probe_is_the_rfc_5227_frame() {
        QCOMPARE(arp_probe_frame(OWN, 0xc0a8016c), // 192.168.1.108
                 hex("ff ff ff ff ff ff 02 11 22 33 44 55 08 06"
                     "00 01 08 00 06 04 00 01 02 11 22 33 44 55 00 00 00 00"
                     "00 00 00 00 00 00 c0 a8 01 6c"));
    }

    void arp_parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint16>("operation");
        QTest::addColumn<quint32>("sender_ip");
        const QByteArray reply = hex("00 01 08 00 06 04 00 02 0a bb cc dd ee ff c0 a8 01 6c"
                                     "02 11 22 33 44 55 00 00 00 00");
        QTest::newRow("reply") << reply << true << quint16(2) << quint32(0xc0a8016c);
        QTest::newRow("padded") << QByteArray(reply + QByteArray(18, '\0')) << true << quint16(2)
                                << quint32(0xc0a8016c);
        QTest::newRow("one byte short") << reply.left(27) << false << quint16(0) << quint32(0);
        QByteArray token_ring = reply;
        token_ring[1] = 6;
        QTest::newRow("not Ethernet") << token_ring << false << quint16(0) << quint32(0);
        QByteArray ipv6 = reply;
        ipv6[5] = 16;
        QTest::newRow("address length 16") << ipv6 << false << quint16(0) << quint32(0);
        QTest::newRow("empty") << QByteArray() << false << quint16(0) << quint32(0);
    }

    void arp_parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(quint16, operation);
        QFETCH(quint32, sender_ip);
        const std::optional<ArpPacket> arp = parse_arp(bytes);
        QCOMPARE(arp.has_value(), valid);
        if (valid) {
            QCOMPARE(arp->operation, operation);
            QCOMPARE(arp->sender_ip, sender_ip);
            QCOMPARE(mac_text(arp->sender_mac), QStringLiteral("0A-BB-CC-DD-EE-FF"));
            QCOMPARE(arp->target_mac, OWN);
            QCOMPARE(build_arp(*arp), bytes.left(28));
        }
    }

    void ethernet_parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint16>("ethertype");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("untagged") << hex("ff ff ff ff ff ff 02 11 22 33 44 55 08 06 aa bb") << true
                                  << quint16(0x0806) << hex("aa bb");
        QTest::newRow("802.1Q tag")
            << hex("ff ff ff ff ff ff 02 11 22 33 44 55 81 00 00 64 08 00 aa") << true
            << quint16(0x0800) << hex("aa");
        QTest::newRow("header only") << hex("ff ff ff ff ff ff 02 11 22 33 44 55 08 00") << true
                                     << quint16(0x0800) << QByteArray();
        QTest::newRow("13 bytes") << hex("ff ff ff ff ff ff 02 11 22 33 44 55 08") << false
                                  << quint16(0) << QByteArray();
        QTest::newRow("cut tag") << hex("ff ff ff ff ff ff 02 11 22 33 44 55 81 00 00 64 08")
                                 << false << quint16(0) << QByteArray();
    }

    void ethernet_parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(quint16, ethertype);
        QFETCH(QByteArray, payload);
        const std::optional<EthernetFrame> frame = parse_ethernet(bytes);
        QCOMPARE(frame.has_value(), valid);
        if (valid) {
            QCOMPARE(frame->destination, BROADCAST_MAC);
            QCOMPARE(frame->source, OWN);
            QCOMPARE(frame->ethertype, ethertype);
            QCOMPARE(frame->payload, payload);
        }
    }

    void ipv4_udp_is_built_with_both_checksums() {
        // Reference bytes computed apart from this code (RFC 768/791 checksums by hand).
        const QByteArray bytes = build_ipv4_udp({0x0a000001, 0x0a000002, 68, 67, "hi"});
        QCOMPARE(bytes, hex("45 00 00 1e 00 00 00 00 40 11 66 cd 0a 00 00 01 0a 00 00 02"
                            "00 44 00 43 00 0a 82 e7 68 69"));
        QCOMPARE(internet_checksum(QByteArrayView(bytes).first(20)), quint16(0));
    }

    void ipv4_udp_parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("payload");
        const QByteArray good = hex("45 00 00 1e 00 00 00 00 40 11 66 cd 0a 00 00 01 0a 00 00 02"
                                    "00 44 00 43 00 0a 82 e7 68 69");
        QTest::newRow("plain") << good << true << QByteArray("hi");
        QTest::newRow("Ethernet padding after it")
            << QByteArray(good + QByteArray(16, '\0')) << true << QByteArray("hi");
        QTest::newRow("total length past the bytes") << good.left(29) << false << QByteArray();
        QByteArray short_ihl = good;
        short_ihl[0] = char(0x44);
        QTest::newRow("header under 20 bytes") << short_ihl << false << QByteArray();
        QByteArray ipv6 = good;
        ipv6[0] = char(0x65);
        QTest::newRow("version 6") << ipv6 << false << QByteArray();
        QByteArray tcp = good;
        tcp[9] = 6;
        QTest::newRow("TCP") << tcp << false << QByteArray();
        QByteArray fragment = good;
        fragment[6] = char(0x20); // more fragments
        QTest::newRow("first fragment") << fragment << false << QByteArray();
        QByteArray later = good;
        later[7] = 1; // offset 8
        QTest::newRow("later fragment") << later << false << QByteArray();
        QByteArray long_udp = good;
        long_udp[25] = 0x0b;
        QTest::newRow("UDP length past the packet") << long_udp << false << QByteArray();
        QByteArray short_udp = good;
        short_udp[25] = 0x07;
        QTest::newRow("UDP length under its header") << short_udp << false << QByteArray();
        // Version 4 with six words: four option bytes before the UDP header.
        QTest::newRow("with IP options")
            << hex("46 00 00 22 00 00 00 00 40 11 00 00 0a 00 00 01 0a 00 00 02 01 01 01 00"
                   "00 44 00 43 00 0a 00 00 68 69")
            << true << QByteArray("hi");
        QTest::newRow("IHL past the bytes")
            << hex("4f 00 00 1e 00 00 00 00 40 11 00 00 0a 00 00 01 0a 00 00 02"
                   "00 44 00 43 00 0a 00 00 68 69")
            << false << QByteArray();
    }

    void ipv4_udp_parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QByteArray, payload);
        const std::optional<UdpDatagram> udp = parse_ipv4_udp(bytes);
        QCOMPARE(udp.has_value(), valid);
        if (valid) {
            QCOMPARE(udp->source_ip, quint32(0x0a000001));
            QCOMPARE(udp->destination_ip, quint32(0x0a000002));
            QCOMPARE(udp->source_port, quint16(68));
            QCOMPARE(udp->destination_port, quint16(67));
            QCOMPARE(udp->payload, payload);
        }
    }

    void dhcp_options_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");       // -1: no readable message type
        QTest::addColumn<QString>("server"); // empty: no readable server identifier
        QTest::newRow("offer") << hex("35 01 02 36 04 c0 a8 01 01 ff") << true << 2
                               << QStringLiteral("192.168.1.1");
        QTest::newRow("pads between") << hex("00 00 35 01 02 00 36 04 c0 a8 01 01 ff") << true << 2
                                      << QStringLiteral("192.168.1.1");
        QTest::newRow("no end option") << hex("35 01 05") << true << 5 << QString();
        QTest::newRow("past the end ignored") << hex("35 01 02 ff 36 09") << true << 2 << QString();
        QTest::newRow("length past the bytes")
            << hex("35 01 02 36 04 c0 a8") << false << -1 << QString();
        QTest::newRow("code without length") << hex("35 01 02 36") << false << -1 << QString();
        QTest::newRow("split server id joined") << hex("36 02 0a 00 35 01 02 36 02 00 01 ff")
                                                << true << 2 << QStringLiteral("10.0.0.1");
        QTest::newRow("type of two bytes") << hex("35 02 02 02 ff") << true << -1 << QString();
        QTest::newRow("type out of range") << hex("35 01 09 ff") << true << -1 << QString();
        QTest::newRow("server id of five bytes")
            << hex("35 01 02 36 05 0a 00 00 01 01 ff") << true << 2 << QString();
        QTest::newRow("no options") << QByteArray() << true << -1 << QString();
    }

    void dhcp_options() {
        QFETCH(QByteArray, options);
        QFETCH(bool, valid);
        QFETCH(int, type);
        QFETCH(QString, server);
        const std::optional<DhcpMessage> message =
            parse_dhcp(QByteArray(dhcp_fixed(2, 0x12345678, 0xc0a80164) + options));
        QCOMPARE(message.has_value(), valid);
        if (!valid) {
            return;
        }
        QCOMPARE(message->op, quint8(2));
        QCOMPARE(message->xid, quint32(0x12345678));
        QCOMPARE(message->yiaddr, quint32(0xc0a80164));
        QCOMPARE(mac_text(message->chaddr), QStringLiteral("02-AA-BB-CC-DD-EE"));
        const std::optional<DhcpMessageType> parsed = message->message_type();
        QCOMPARE(parsed ? int(*parsed) : -1, type);
        const std::optional<quint32> server_id = message->address_option(DHCP_OPTION_SERVER_ID);
        QCOMPARE(server_id ? QStringLiteral("%1.%2.%3.%4")
                                 .arg(*server_id >> 24)
                                 .arg((*server_id >> 16) & 0xff)
                                 .arg((*server_id >> 8) & 0xff)
                                 .arg(*server_id & 0xff)
                           : QString(),
                 server);
    }

    void dhcp_fixed_part_is_checked_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = dhcp_fixed(2, 1, 0);
        QTest::newRow("cookie cut") << good.left(good.size() - 1);
        QByteArray cookie = good;
        cookie[cookie.size() - 1] = 0x64;
        QTest::newRow("wrong cookie") << cookie;
        QByteArray hlen = good;
        hlen[2] = 16;
        QTest::newRow("hardware length 16") << hlen;
        QTest::newRow("empty") << QByteArray();
    }

    void dhcp_fixed_part_is_checked() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!parse_dhcp(bytes));
    }

    void dhcp_build_splits_long_options_and_parses_back() {
        DhcpMessage message;
        message.xid = 7;
        message.options[DHCP_OPTION_HOST_NAME] = QByteArray(300, 'h');
        message.options[DHCP_OPTION_MESSAGE_TYPE] = QByteArray(1, 3);
        const QByteArray bytes = build_dhcp(message);
        // 236 fixed + cookie, then 12/255, 12/45, 53/1 and the end option.
        QCOMPARE(bytes.size(), 240 + 2 + 255 + 2 + 45 + 3 + 1);
        QCOMPARE(quint8(bytes[240]), quint8(12));
        QCOMPARE(quint8(bytes[241]), quint8(255));
        QCOMPARE(quint8(bytes[240 + 257]), quint8(12));
        QCOMPARE(quint8(bytes[240 + 258]), quint8(45));
        const std::optional<DhcpMessage> parsed = parse_dhcp(bytes);
        QVERIFY(parsed);
        QCOMPARE(parsed->options, message.options);
        QCOMPARE(parsed->message_type(), DhcpMessageType::Request);
    }

    void discover_frame_reads_back() {
        const QByteArray frame = dhcp_discover_frame(OWN, 0xdeadbeef);
        // Ethernet broadcast from the own MAC, IPv4, then 0.0.0.0:68 -> 255.255.255.255:67.
        QCOMPARE(frame.left(14), hex("ff ff ff ff ff ff 02 11 22 33 44 55 08 00"));
        QCOMPARE(frame.mid(14 + 12, 8), hex("00 00 00 00 ff ff ff ff"));
        QCOMPARE(frame.mid(34, 4), hex("00 44 00 43"));
        QCOMPARE(internet_checksum(QByteArrayView(frame).sliced(14, 20)), quint16(0));
        // op 1, xid, broadcast flag, chaddr
        QCOMPARE(frame.mid(42, 8), hex("01 01 06 00 de ad be ef"));
        QCOMPARE(frame.mid(42 + 10, 2), hex("80 00"));
        QCOMPARE(frame.mid(42 + 28, 6), hex("02 11 22 33 44 55"));
        QCOMPARE(frame.mid(42 + 236), hex("63 82 53 63 35 01 01 ff"));
        const std::optional<DhcpFrame> parsed = parse_dhcp_frame(frame);
        QVERIFY(parsed);
        QCOMPARE(parsed->source_mac, OWN);
        QCOMPARE(parsed->message.xid, quint32(0xdeadbeef));
        QCOMPARE(parsed->message.message_type(), DhcpMessageType::Discover);
    }

    void dhcp_frame_needs_the_dhcp_ports_data() {
        QTest::addColumn<quint16>("source");
        QTest::addColumn<quint16>("destination");
        QTest::addColumn<bool>("valid");
        QTest::newRow("server to client") << quint16(67) << quint16(68) << true;
        QTest::newRow("client to server") << quint16(68) << quint16(67) << true;
        QTest::newRow("DNS") << quint16(53) << quint16(68) << false;
        QTest::newRow("to another port") << quint16(67) << quint16(5353) << false;
    }

    void dhcp_frame_needs_the_dhcp_ports() {
        QFETCH(quint16, source);
        QFETCH(quint16, destination);
        QFETCH(bool, valid);
        const QByteArray udp = build_ipv4_udp({0xc0a80101, 0xffffffff, source, destination,
                                               QByteArray(dhcp_fixed(2, 1, 0) + hex("35 01 02"))});
        const QByteArray frame = build_ethernet({BROADCAST_MAC, OWN, ETHERTYPE_IPV4, udp});
        QCOMPARE(parse_dhcp_frame(frame).has_value(), valid);
        const QByteArray as_arp = build_ethernet({BROADCAST_MAC, OWN, ETHERTYPE_ARP, udp});
        QVERIFY(!parse_dhcp_frame(as_arp));
    }

    void mac_texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("colons") << QStringLiteral("02:11:22:33:44:55") << true;
        QTest::newRow("dashes lower") << QStringLiteral("02-11-22-33-44-55") << true;
        QTest::newRow("bare") << QStringLiteral("021122334455") << true;
        QTest::newRow("five pairs") << QStringLiteral("02:11:22:33:44") << false;
        QTest::newRow("not hex") << QStringLiteral("02:11:22:33:44:zz") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void mac_texts() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<MacBytes> mac = mac_from_text(text);
        QCOMPARE(mac.has_value(), valid);
        if (valid) {
            QCOMPARE(*mac, OWN);
            QCOMPARE(mac_text(*mac), QStringLiteral("02-11-22-33-44-55"));
        }
    }
};

QTEST_GUILESS_MAIN(TestFrames)
#include "test_frames.moc"
