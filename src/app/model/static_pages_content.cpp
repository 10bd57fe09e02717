#include "model/static_pages_content.h"

#include "version.h"

#include <QStringList>

#include <span>

namespace korvane {

namespace {

// One section of a page: the anchor the table of contents links to, the heading shown above it
// and its HTML body. Both pages are generated from these tables so that the table of contents
// and the anchors cannot drift apart.
struct Section {
    QStringView anchor;
    QStringView heading;
    QStringView body;
};

enum class TocStyle { Bulleted, Numbered };

constexpr QStringView INTRODUCTION = uR"html(
<p>Ez a program egy Windows alatt futó <b>„mini szerviz lab”</b> eszköz. A számítógép egyik
fizikai hálózati adapteréből – jellemzően egy külön RJ45 portból – percek alatt izolált
tesztkörnyezetet készít: a lab port saját host IP-címet kap, igény szerint helyi DHCP
szolgáltatás is indul rajta, a beépített gyorsindítókkal pedig a szokásos szervizeszközök
(SSH, SFTP, Wireshark, Nmap és társaik) egy kattintással indíthatók a céleszközre.</p>
)html";

constexpr Section OVERVIEW_SECTIONS[] = {
    {u"c1", u"1. Mire használható?", uR"html(
<ul>
<li>Raspberry Pi, ESP32, router, IP kamera, mini PC és más eszközök izolált elérése, a fő
hálózat érintése nélkül.</li>
<li>Külön RJ45 szervizport notebookon, miközben az internetkapcsolat Wi-Fi-n marad.</li>
<li>Gyors hibakeresés DHCP-vel, Wiresharkkal, Nmappal és SSH/SFTP kapcsolattal.</li>
<li>Mini lab, amelyben a teszteszköz nem kerül rá a fő hálózatra.</li>
</ul>
)html"},
    {u"c2", u"2. Működési elv röviden", uR"html(
<ol>
<li>A <b>Lab</b> oldalon kiválasztod a lab portként használt hálózati adaptert.</li>
<li>A program beállítja rajta a host IP-címet, és előtte elmenti az adapter korábbi
beállításait, hogy leállításkor vissza tudja állítani őket.</li>
<li>Igény szerint elindítja a helyi DHCP szolgáltatást az Open DHCP Server backenddel.</li>
<li>A csatlakoztatott eszköz DHCP-n címet kap, vagy te adsz neki fix címet a lab
tartományából.</li>
<li>A Kiosztások vagy a Felderítés nézetből kiválasztott célra egy kattintással indulnak a
szervizeszközök.</li>
</ol>
<p><b>Fontos:</b> a program egy helyi, kontrollált mini-lab portra készült. Nem célja teljes
2. rétegbeli (layer-2) hálózati híd kialakítása, és az internetkapcsolat megosztását sem
automatizálja.</p>
)html"},
    {u"c3", u"3. Fő felületek és szerepük", uR"html(
<ul>
<li><b>Lab Port</b> – az adapter, a preset, a host IP és a DHCP beállítása, a lab indítása
és leállítása; alnézetei a lab állapota, a session, a varázsló, a One-Click, a workflow és az
OpenVPN PKI.</li>
<li><b>Üzembe helyezés</b> – ellenőrzőlista a rendszergazdai jogról, az adapterről, a DHCP-ről
és az eszközökről, javasolt következő lépésekkel, beállítás exporttal és importtal.</li>
<li><b>Eszközkönyvtár</b> – a külső szervizeszközök helye, állapota, verziója, a telepítő
varázsló és a telepítési segéd.</li>
<li><b>Státusz mátrix</b> – minden eszköz egy táblázatban, szűrőkkel, smoke tesztekkel és a
hiányzó eszközök listájával.</li>
<li><b>Kiosztások</b> – a DHCP kiosztások, az egységes eszközlista, az ARP felderítés, a mini
portscan és a DHCP foglalások.</li>
<li><b>Napló</b> – a program időbélyeges eseménynaplója; ide kerül minden lépés és hiba.</li>
<li><b>Verziók</b> – a program teljes változáslistája.</li>
<li><b>Súgó</b> – lépésről lépésre útmutató, hibakeresés és tipikus forgatókönyvek.</li>
</ul>
)html"},
    {u"c4", u"4. Eszközkönyvtár és tools mappa logika", uR"html(
<p>Az eszközök alapértelmezett helye a <code>Korvane/tools/&lt;eszköz&gt;</code> mappa,
eszközönként egy almappával. Így a teljes készlet hordozhatóan, akár pendrive-ról és internet
nélkül is használható: elég a futtatható fájlokat a megfelelő mappába másolni.</p>
<ul>
<li>A ✓ jel azt mutatja, hogy az eszköz megvan és indítható, a ✗ azt, hogy hiányzik vagy a
megadott útvonal hibás.</li>
<li>Ha egy eszköz máshová van telepítve, a futtatható fájl útvonala kézzel is megadható.</li>
<li>A Státusz mátrix egy helyen mutatja az összes eszköz állapotát, verzióját és tesztjelét.</li>
<li>A telepítő varázsló eszközönként végigvezet a letöltéstől a próbaindításig.</li>
</ul>
)html"},
    {u"c5", u"5. Presetek és tipikus workflow-k", uR"html(
<ul>
<li><b>Raspberry / Linux</b> – SSH (PuTTY), SFTP (WinSCP), Wireshark, Nmap; jellemzően a 22-es
port.</li>
<li><b>ESP32 / IoT</b> – soros konzol és esptool, HTTP, MQTT (1883), mDNS; Nmap ping sweep a
cím megtalálásához.</li>
<li><b>Router recovery</b> – DHCP/BOOTP, TFTP (Tftpd64), TCPView és szűrt Wireshark rögzítés a
firmware visszatöltéséhez.</li>
<li><b>Windows mini gép</b> – Remote Desktop (3389), SMB (445), ping és Nmap.</li>
<li><b>IP kamera</b> – webes admin felület (HTTP/HTTPS), RTSP stream (554) VLC-vel, ONVIF.</li>
<li><b>OpenVPN teszt</b> – teszt kulcsok és tanúsítványok, konfigurációs sablonok, kliens
csomag, OpenVPN GUI; a forgalom (jellemzően 1194/UDP) Wiresharkkal követhető.</li>
</ul>
)html"},
    {u"c6", u"6. Diagnosztika, napló, riport", uR"html(
<p>A diagnosztikai riport egy helyen összefoglalja a lab állapotát: az adapter és a link
állapotát, a host IP-t, a DHCP szolgáltatás beállításait és futását, a kiosztásokat, a
felderített eszközöket, az eszközök készenlétét és a naplózott eseményeket. Menthető szövegként
vagy HTML-ként, a teljes támogatási csomag pedig ZIP-ként, így a hibát egy kolléga is átnézheti
a gép nélkül.</p>
<p>Megosztás előtt mindig nézd át a riportot: IP-címeket, MAC-címeket és hostneveket
tartalmazhat, amelyek érzékeny adatnak számíthatnak.</p>
)html"},
    {u"c7", u"7. Biztonságos és etikus használat", uR"html(
<ul>
<li>Csak saját eszközön, vagy olyanon használd, amelynek vizsgálatára engedélyed van.</li>
<li>Portszkennelésnél és csomagrögzítésnél tartsd be a helyi szabályokat és előírásokat.</li>
<li>A program célja a diagnosztika és a szerviz, nem a támadás.</li>
</ul>
)html"},
    {u"c8", u"8. Kinek ajánlott?", uR"html(
<ul>
<li>Hobbi projektekhez és barkácsoláshoz (Raspberry, ESP32, routerek).</li>
<li>Szervizmunkához, amikor gyorsan kell egy izolált hálózati port.</li>
<li>Hálózati hibakereséshez és a forgalom megfigyeléséhez.</li>
<li>Azoknak, akik nem akarnak minden teszthez külön routert összerakni.</li>
</ul>
)html"},
};

constexpr Section HELP_SECTIONS[] = {
    {u"h1", u"1. Gyors kezdés (5 perc)", uR"html(
<ol>
<li>Nyisd meg a <b>Lab</b> oldalt.</li>
<li>Válaszd ki azt az RJ45 adaptert, amelyre a teszteszközt kötöd – ne azt, amelyen az internet
megy.</li>
<li>Válassz egy presetet, vagy add meg kézzel a host IP-t és a prefixet.</li>
<li>Ha a kliensnek automatikusan kell címet kapnia, kapcsold be a DHCP backendet.</li>
<li>Nyomd meg a <b>„Lab indítása”</b> gombot.</li>
<li>Csatlakoztasd a teszteszközt a lab portra.</li>
<li>A Kiosztások vagy a Felderítés nézetben válaszd ki a cél IP-t, és indítsd a kívánt
műveletet (SSH, SFTP, Wireshark, Nmap, böngésző…).</li>
</ol>
)html"},
    {u"h2", u"2. Notebook + Wi-Fi + RJ45 mini lab", uR"html(
<p>A legkényelmesebb felállás: a notebook internetkapcsolata Wi-Fi-n marad, a vezetékes RJ45
port pedig külön mini labként működik. A két hálózat nem keveredik, a teszteszköz csak a
notebookot látja.</p>
<ul>
<li>A teszteszköz izolált marad, nem kerül rá a fő hálózatra.</li>
<li>A notebookról teljesen elérhető: SSH, webes felület, fájlmásolás, forgalomrögzítés.</li>
<li>Hasznos Raspberry-, ESP32-, router- és kameratesztekhez.</li>
</ul>
)html"},
    {u"h3", u"3. Presetek használata", uR"html(
<p>A presetek előre kitöltik a tipikus IP- és DHCP-beállításokat (host IP, prefix, DHCP pool,
bérleti idő), a Működési jegyzetben pedig tanácsot adnak a bekötéshez, a várható portokhoz és a
Wireshark szűrőhöz.</p>
<ul>
<li><b>Raspberry</b> – 10.66.66.1/24, DHCP pool .100–.150; SSH és SFTP az első
eléréshez.</li>
<li><b>ESP32</b> – 10.77.77.1/24; HTTP, MQTT és mDNS teszt, a soros konzol mellett.</li>
<li><b>Router recovery</b> – 10.88.88.1/24, rövid bérleti idő; DHCP/BOOTP és TFTP a firmware
visszatöltéséhez. A gyártó által előírt recovery IP-t mindig ellenőrizd!</li>
<li><b>Egyéni</b> – nem írja át az űrlapot, minden értéket te adsz meg; válassz a fő LAN-tól
eltérő tartományt.</li>
</ul>
)html"},
    {u"h4", u"4. Kiosztások, Felderítés és cél IP", uR"html(
<ul>
<li>A <b>Kiosztások</b> lista a lab DHCP szolgáltatása által kiosztott címeket mutatja (IP, MAC,
hostnév).</li>
<li>A <b>Felderítés</b> DHCP nélkül is megtalálja az eszközöket az ARP tábla alapján, szükség
esetén ping sweep után („Ping sweep + ARP”).</li>
<li>A cél IP a kijelölt sorból átvehető, így a gyorsműveletek a kiválasztott eszközre
indulnak.</li>
<li>A DHCP foglalások stabil MAC → IP párokat adnak: a foglalt eszköz minden lab indításkor
ugyanazt a címet kapja.</li>
</ul>
)html"},
    {u"h5", u"5. Eszközkönyvtár (tools) beállítása", uR"html(
<ul>
<li>A ✓ jel azt jelenti, hogy az eszköz elérhető, a ✗ azt, hogy hiányzik.</li>
<li>Az alapértelmezett hely a <code>Korvane/tools/&lt;eszköz&gt;</code> mappa: ide másold az
eszköz fájljait.</li>
<li>Ha az eszköz máshol van telepítve, a futtatható fájl útvonalát kézzel is beállíthatod.</li>
<li>A Státusz mátrix az összes eszközt együtt mutatja, szűrőkkel és smoke teszttel.</li>
</ul>
)html"},
    {u"h6", u"6. Tipikus workflow-k", uR"html(
<p><b>Raspberry / Linux:</b> Raspberry preset → Lab indítása → Kiosztások → PuTTY (SSH) →
WinSCP (SFTP)</p>
<p><b>ESP32:</b> ESP32 preset → Lab indítása → Ping sweep + ARP → böngésző / MQTT →
Wireshark</p>
<p><b>Router recovery:</b> Router recovery preset → Lab indítása → Tftpd64 → Wireshark
(bootp or tftp) → firmware feltöltése</p>
)html"},
    {u"h7", u"7. Statikus IP-s eszközök", uR"html(
<p>Ha az eszköz nem kér DHCP címet, adj neki fix címet a host tartományában. Például: a host
10.66.66.1/24, a kliens 10.66.66.10/24. Ezután az eszközt a Felderítés („Ping sweep + ARP”) is
megtalálja.</p>
<p>Közvetlen szervizkapcsolatnál átjáró (gateway) beállítása nem mindig szükséges: ugyanazon az
alhálózaton a host és a kliens átjáró nélkül is eléri egymást.</p>
)html"},
    {u"h8", u"8. Gyakori hibák és megoldások", uR"html(
<p><b>Nem jelenik meg a kliens:</b> ellenőrizd a kábelt és a link állapotát, és azt, hogy fut-e
a lab és a DHCP backend. Frissítsd a Kiosztásokat; statikus IP-s eszköznél használd a
„Ping sweep + ARP” felderítést. Segíthet a kliens hálózati portjának újraindítása is.</p>
<p><b>Host IP hiba:</b> a programot rendszergazdaként kell futtatni. Ellenőrizd, hogy a jó
adaptert választottad-e, és hogy a lab tartománya nem ütközik-e egy másik adapter hálózatával;
az előellenőrzés megmutatja, hol a gond.</p>
<p><b>Nem indul egy eszköz:</b> nézd meg az Eszközkönyvtárban, hogy ✓ jelet kapott-e. Ha ✗
látszik, másold a fájlokat a <code>Korvane/tools/&lt;eszköz&gt;</code> mappába, vagy add meg
kézzel az útvonalat. A részleteket a Napló oldal mutatja.</p>
)html"},
    {u"h9", u"9. Biztonsági megjegyzések", uR"html(
<ul>
<li>Csak saját vagy engedélyezett eszközön dolgozz.</li>
<li>A szkennelés és a csomagrögzítés diagnosztikai célt szolgál.</li>
<li>Megosztás előtt ellenőrizd a riportokat érzékeny adatok (IP, MAC, hostnév) szempontjából.</li>
</ul>
)html"},
};

// "3. Presetek használata" -> "Presetek használata": the numbered list supplies the number.
QStringView without_number_prefix(QStringView heading) {
    const qsizetype separator = heading.indexOf(u". ");
    return separator < 0 ? heading : heading.mid(separator + 2);
}

QString toc_html(std::span<const Section> sections, TocStyle style) {
    const QString list_tag =
        style == TocStyle::Numbered ? QStringLiteral("ol") : QStringLiteral("ul");
    QStringList lines{QStringLiteral("<h3>Tartalomjegyzék</h3>"), u'<' + list_tag + u'>'};
    for (const Section& section : sections) {
        const QStringView title =
            style == TocStyle::Numbered ? without_number_prefix(section.heading) : section.heading;
        lines << QStringLiteral("<li><a href=\"#%1\">%2</a></li>")
                     .arg(section.anchor, title.toString().toHtmlEscaped());
    }
    lines << QStringLiteral("</") + list_tag + u'>';
    return lines.join(u'\n');
}

// The heading carries its anchor twice: `id` for HTML, the named anchor for QTextBrowser's
// scrollToAnchor.
QString section_html(const Section& section) {
    return QStringLiteral("<h3 id=\"%1\"><a name=\"%1\"></a>%2</h3>\n")
               .arg(section.anchor, section.heading.toString().toHtmlEscaped()) +
           section.body.trimmed().toString();
}

// Blocks are joined by single line breaks: QTextDocument turns a blank line after a heading
// into a trailing space of the heading.
QString page_html(const QString& title, QStringView introduction, std::span<const Section> sections,
                  TocStyle style) {
    QStringList blocks{
        QStringLiteral("<h2 style=\"margin-top:0\">%1</h2>").arg(title.toHtmlEscaped())};
    if (!introduction.isEmpty()) {
        blocks << introduction.trimmed().toString();
    }
    blocks << toc_html(sections, style);
    for (const Section& section : sections) {
        blocks << section_html(section);
    }
    return blocks.join(u'\n') + u'\n';
}

} // namespace

QString overview_html() {
    return page_html(APP_NAME + u' ' + APP_VERSION, INTRODUCTION, OVERVIEW_SECTIONS,
                     TocStyle::Bulleted);
}

QString help_html() {
    return page_html(QStringLiteral("Súgó"), {}, HELP_SECTIONS, TocStyle::Numbered);
}

} // namespace korvane
