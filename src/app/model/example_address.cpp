#include "model/example_address.h"

#include "model/ipv4.h"

#include <algorithm>
#include <utility>

namespace korvane {

namespace {

std::optional<std::pair<quint32, quint32>> pool_range(const LabFormValues& form) {
    const std::optional<quint32> start = parse_ipv4(form.pool_start.trimmed());
    const std::optional<quint32> end = parse_ipv4(form.pool_end.trimmed());
    if (!start || !end || *end < *start) {
        return std::nullopt;
    }
    return std::pair{*start, *end};
}

} // namespace

QString pool_example_address(const LabFormValues& form, quint32 offset) {
    const auto [start, end] = pool_range(form).value_or(*pool_range(LabFormValues{}));
    return format_ipv4(start + std::min(offset, end - start));
}

} // namespace korvane
