#include "model/dhcp_config.h"

namespace korvane {

LabDhcpPlan lab_dhcp_plan(const QString& interface_name, const LabInputs& inputs, int lease_seconds,
                          const std::vector<DhcpReservation>& reservations) {
    ReservationFilter filter = reservations_in_network(reservations, inputs.host, inputs.prefix);
    LabDhcpPlan plan;
    plan.skipped = reservation_filter_log_lines(filter);
    plan.config = {.interface_name = interface_name,
                   .bind_ip = inputs.host,
                   .subnet_mask = inputs.netmask,
                   .pool_start = inputs.pool_start,
                   .pool_end = inputs.pool_end,
                   .lease_time_seconds = lease_seconds,
                   .router = inputs.router,
                   .dns = inputs.dns,
                   .reservations = std::move(filter.kept)};
    return plan;
}

} // namespace korvane
