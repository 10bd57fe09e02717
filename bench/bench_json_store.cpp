// Saves and loads a lab_sessions.json-shaped document through JsonStore.
//   bench_json_store generate <file> <megabytes>   writes the input document
//   bench_json_store run <input> <output> <rounds> loads the input and saves it, <rounds> times,
//                                                  and prints the median milliseconds of each
#include "services/json_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korvane;

namespace {

Json session_record(int index) {
    Json record = Json::object();
    record["adapter_alias"] = "Ethernet " + std::to_string(index % 7);
    record["adapter_label"] =
        "Ethernet | Up | 1 Gbps | Realtek PCIe GbE Family Controller #" + std::to_string(index);
    record["preset"] = index % 2 ? "Raspberry (SSH/SFTP)" : "Router recovery (DHCP/TFTP)";
    record["host_ip"] = "10.66." + std::to_string(index % 250) + ".1";
    record["prefix"] = 24;
    record["pool_start"] = "10.66." + std::to_string(index % 250) + ".100";
    record["pool_end"] = "10.66." + std::to_string(index % 250) + ".150";
    record["target_ip"] = "";
    record["dhcp_enabled"] = true;
    record["restore_on_stop"] = true;
    record["safety_guard"] = index % 3 != 0;
    record["dhcp_offer_router"] = false;
    record["dhcp_offer_dns"] = false;
    record["dhcp_router_ip"] = record["host_ip"];
    record["dhcp_dns_ip"] = record["host_ip"];
    record["lease_time_seconds"] = 86400;
    record["auto_refresh_leases"] = false;
    record["auto_refresh_seconds"] = 3;
    record["saved_from_version"] = "v4.3.5";
    record["saved_at"] = "2026-12-20 10:00:00";
    record["lab_running_at_save"] = false;
    record["adapter_runtime_state"] = {
        {"alias", "Vezeték nélküli hálózati kapcsolat " + std::to_string(index)},
        {"dhcp", "Disabled"},
        {"gateway", nullptr},
        {"dns", Json::array({"10.66.66.1", "1.1.1.1"})},
        {"ips", Json::array({Json{{"IPAddress", "10.66.66.1"}, {"PrefixLength", 24}}})}};
    record["created_at"] = "2026-12-01 08:30:00";
    record["updated_at"] = "2026-12-20 10:00:00";
    record["megjegyzés"] = "Szervizport – próbapad \"idézőjel\" és \\ jel, tab:\t, ű ő é";
    return record;
}

int generate(const QString& path, double megabytes) {
    Json sessions = Json::object();
    const size_t target = static_cast<size_t>(megabytes * 1024 * 1024);
    size_t size = 2;
    for (int index = 0; size < target; ++index) {
        const std::string name = "Session " + std::to_string(index) + " – árvíztűrő tükörfúrógép";
        Json record = session_record(index);
        size += name.size() + dump_document(record).size() + 16;
        sessions[name] = std::move(record);
    }
    JsonStore(path).save(sessions);
    return 0;
}

int run(const QString& input, const QString& output, int rounds) {
    std::vector<double> loads;
    std::vector<double> saves;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const Json document = JsonStore(input).load(Json());
        loads.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        JsonStore(output).save(document);
        saves.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(loads.begin(), loads.end());
    std::sort(saves.begin(), saves.end());
    std::printf("load_ms=%.3f save_ms=%.3f\n", loads[loads.size() / 2], saves[saves.size() / 2]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("generate")) {
        return generate(args[2], args[3].toDouble());
    }
    if (args.size() == 5 && args[1] == QLatin1String("run")) {
        return run(args[2], args[3], args[4].toInt());
    }
    std::fprintf(stderr,
                 "usage: bench_json_store generate <file> <MB> | run <in> <out> <rounds>\n");
    return 2;
}
