// The host side of the Linux lab end-to-end test: runs the program's real adapter control, DHCP
// backend and discovery commands inside the network namespace it was started in (`ip netns exec
// {ns} linux_lab_host`). It holds the DHCP server the way the program does, so ending this
// process abruptly shows whether the server outlives its program.
//
// One request a line on standard input, one answer a line on standard output, both JSON:
//   {"op": "admin"}                                    → {"is_admin": bool}
//   {"op": "state", "alias": …}                        → {"state": adapter state}
//   {"op": "static", "alias": …, "ip": …, "prefix": n} → {}
//   {"op": "restore", "state": adapter state}          → {}
//   {"op": "dhcp_start", "runtime": folder, "config": {…DhcpConfig keys…}}
//                                                      → {"pid": n, "name": display name}
//   {"op": "dhcp_stop"}                                → {"running": false}
//   {"op": "leases"}                                   → {"leases": [{mac, ip, hostname,
//   lease_end}]}
//   {"op": "ping", "ip": …}                            → {"exit_code": n}
//   {"op": "neigh", "alias": …, "network": "a.b.c.d/p"} → {"rows": [{ip, mac}]}
// A failed request answers {"error": text}. The program ends when its input ends.

#include "base/error.h"
#include "base/json.h"
#include "model/ipv4.h"
#include "model/reservations.h"
#include "services/discovery_commands.h"
#include "services/dnsmasq_backend.h"
#include "services/platform_services.h"
#include "services/process_runner.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace korvane;

namespace {

struct LabHost {
    std::shared_ptr<const Platform> platform = std::make_shared<Platform>();
    ProcessRunner runner{platform};
    std::unique_ptr<AdapterControl> net = make_network_manager(*platform, runner);
    std::unique_ptr<DhcpBackend> dhcp;

    Json handle(const Json& request) {
        const QString op = json_text(request, "op");
        if (op == u"admin") {
            return {{"is_admin", net->is_admin().is_admin}};
        }
        if (op == u"state") {
            return {{"state", net->get_ipv4_state(json_text(request, "alias")).to_json()}};
        }
        if (op == u"static") {
            net->set_static_ip(json_text(request, "alias"), json_text(request, "ip"),
                               static_cast<int>(json_integer(request, "prefix").value_or(24)));
            return Json::object();
        }
        if (op == u"restore") {
            net->restore_state(AdapterState::from_json(json_object(request, "state")));
            return Json::object();
        }
        if (op == u"dhcp_start") {
            return start_dhcp(request);
        }
        if (op == u"dhcp_stop") {
            dhcp.reset(); // destroying the backend stops its server
            return {{"running", false}};
        }
        if (op == u"leases") {
            return {{"leases", leases()}};
        }
        if (op == u"ping") {
            return {{"exit_code",
                     runner.run(ping_request(*platform, json_text(request, "ip"))).exit_code}};
        }
        if (op == u"neigh") {
            return {{"rows", neighbours(json_text(request, "alias"),
                                        parse_ipv4_network(json_text(request, "network")))}};
        }
        throw Error(QStringLiteral("Ismeretlen kérés: %1").arg(op));
    }

    Json start_dhcp(const Json& request) {
        const Json settings = json_object(request, "config");
        DhcpConfig config;
        config.interface_name = json_text(settings, "interface_name");
        config.bind_ip = json_text(settings, "bind_ip");
        config.subnet_mask = json_text(settings, "subnet_mask");
        config.pool_start = json_text(settings, "pool_start");
        config.pool_end = json_text(settings, "pool_end");
        config.lease_time_seconds =
            static_cast<int>(json_integer(settings, "lease_time_seconds").value_or(3600));
        config.reservations = normalize_reservations(json_array(settings, "reservations"));
        const std::optional<QString> exe = find_dnsmasq_executable();
        if (!exe) {
            throw Error(QStringLiteral("dnsmasq nem található"));
        }
        // A new backend for every lab start, as the program does.
        dhcp.reset();
        dhcp = make_dhcp_backend(*platform, *exe, json_text(request, "runtime"));
        dhcp->start(config);
        return {{"pid", dhcp->process()->processId()}, {"name", ss(dhcp->display_name())}};
    }

    Json leases() const {
        Json rows = Json::array();
        if (dhcp) {
            for (const LeaseRow& lease : dhcp->read_leases().rows) {
                rows.push_back({{"mac", ss(lease.mac)},
                                {"ip", ss(lease.ip)},
                                {"hostname", ss(lease.hostname)},
                                {"lease_end", ss(lease.lease_end)}});
            }
        }
        return rows;
    }

    Json neighbours(const QString& alias, const std::optional<Ipv4Network>& network) {
        const RunResult run = runner.run(neighbour_request(*platform, alias));
        Json rows = Json::array();
        for (const DiscoveryRow& row : neighbour_rows(*platform, run, network)) {
            rows.push_back({{"ip", ss(row.ip)}, {"mac", ss(row.mac)}});
        }
        return rows;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    LabHost host;
    std::string line;
    while (std::getline(std::cin, line)) {
        Json answer;
        try {
            answer = host.handle(Json::parse(line));
        } catch (const std::exception& error) {
            answer = {{"error", ss(error_text(error))}};
        }
        std::cout << answer.dump() << std::endl;
    }
    return 0;
}
