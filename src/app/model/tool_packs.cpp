/*
 * Reads, seeds and names the packs in a JSON document. Entries pass through tool_packs, which
 * copies out the named ones, so lookups and combo items skip the same malformed entries, while the
 * seeding and save functions change the document in place. Names are compared in two ways: exactly
 * when a pack is looked up or a default is missed, and ignoring case when a new name must be
 * unique or a deletion is refused.
 */
#include "model/tool_packs.h"

#include "model/window_documents.h"

#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

Json pack(const char* name, std::initializer_list<const char*> tools) {
    Json ids = Json::array();
    for (const char* id : tools) {
        ids.push_back(id);
    }
    return {{"name", name}, {"tools", ids}};
}

bool is_named_pack(const Json& entry) {
    return entry.is_object() && !tool_pack_name(entry).isEmpty();
}

bool name_taken(const std::vector<Json>& packs, const QString& name, std::optional<size_t> ignore) {
    for (size_t index = 0; index < packs.size(); ++index) {
        // An empty `ignore` differs from every index, so then all packs are compared.
        if (index != ignore &&
            tool_pack_name(packs[index]).compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

QString tool_pack_name(const Json& pack) {
    return json_text(pack, "name").trimmed();
}

// The result holds copies, so changing them does not change `data`, and their positions can differ
// from those in the file when entries were skipped.
std::vector<Json> tool_packs(const Json& data) {
    std::vector<Json> packs;
    for (const Json& entry : json_array(data, "packs")) {
        if (is_named_pack(entry)) {
            packs.push_back(entry);
        }
    }
    return packs;
}

std::optional<Json> tool_pack_by_name(const Json& data, const QString& name) {
    const QString wanted = name.trimmed();
    for (const Json& entry : tool_packs(data)) {
        if (tool_pack_name(entry) == wanted) {
            return entry;
        }
    }
    return std::nullopt;
}

QStringList tool_pack_tool_ids(const Json& pack) {
    QStringList ids;
    for (const Json& item : json_array(pack, "tools")) {
        // The type is tested first because get<std::string>() throws on a value that is not a
        // text.
        const QString id = item.is_string() ? qs(item.get<std::string>()).trimmed() : QString();
        if (!id.isEmpty()) {
            ids << id;
        }
    }
    return ids;
}

QStringList tool_pack_combo_items(const Json& data) {
    QStringList items{ALL_ITEMS};
    for (const Json& entry : tool_packs(data)) {
        items << tool_pack_name(entry);
    }
    return items;
}

QString tool_pack_combo_selection(const QStringList& items, const QString& remembered) {
    return items.contains(remembered) ? remembered : ALL_ITEMS;
}

Json default_tool_packs() {
    return Json::array({
        pack("Alap", {"putty", "winscp", "wireshark", "nmap", "tcpview", "tftpd64", "vlc"}),
        pack("Router recovery", {"tftpd64", "tcpview", "wireshark", "nmap", "putty"}),
        pack("IoT", {"wireshark", "nmap", "mqttx", "putty"}),
        pack("VPN", {"openvpn_gui", "openvpn_cli", "openssl_cli", "wireshark", "nmap"}),
    });
}

bool ensure_default_tool_packs(Json& data) {
    if (!data.is_object()) {
        data = versioned_empty_document("packs");
    }
    // Replacing a "packs" that is not a list needs no flag of its own: the new list is empty, so
    // all the defaults are added below and the answer is true.
    if (!data.contains("packs") || !data["packs"].is_array()) {
        data["packs"] = Json::array();
    }
    QStringList existing;
    for (const Json& entry : tool_packs(data)) {
        existing << tool_pack_name(entry);
    }
    bool added = false;
    for (const Json& default_pack : default_tool_packs()) {
        // The match is case-sensitive, so a pack named "ALAP" does not keep "Alap" from being
        // added. Unnamed entries do not count as existing but stay in the list.
        if (!existing.contains(tool_pack_name(default_pack))) {
            data["packs"].push_back(default_pack);
            added = true;
        }
    }
    return added;
}

bool tool_packs_need_seeding(const Json& file_document) {
    const Json* packs = json_member(file_document, "packs");
    // Looks at the raw list, not at tool_packs: a list holding only unnamed entries is not empty
    // and is not seeded.
    return packs && packs->is_array() && packs->empty();
}

void prepare_tool_packs_for_save(Json& data) {
    if (!data.is_object()) {
        data = Json::object();
    }
    data["version"] = ss(stored_app_version());
    // Only the list itself is ensured here; its entries are saved as they are.
    if (!data.contains("packs") || !data["packs"].is_array()) {
        data["packs"] = Json::array();
    }
}

bool is_undeletable_pack_name(const QString& name) {
    return name.trimmed().compare(BASE_PACK_NAME, Qt::CaseInsensitive) == 0;
}

QString unique_pack_name(const std::vector<Json>& packs, const QString& wanted,
                         std::optional<size_t> ignore) {
    const QString trimmed = wanted.trimmed();
    const QString base = trimmed.isEmpty() ? u"Új pack"_s : trimmed;
    if (!name_taken(packs, base, ignore)) {
        return base;
    }
    // Ends because a finite list cannot hold every number. With "VPN" and "vpn (2)" present, " VPN
    // " is trimmed, clashes as "VPN" and as "VPN (2)", and comes back as "VPN (3)".
    for (int k = 2;; ++k) {
        const QString candidate = u"%1 (%2)"_s.arg(base, QString::number(k));
        if (!name_taken(packs, candidate, ignore)) {
            return candidate;
        }
    }
}

} // namespace korvane
