// dnsmasq's lease file as the Linux lease view reads it, and the device table built from it.
#include "fuzz_support.h"
#include "model/ipv4.h"
#include "model/mac_address.h"
#include "services/device_sources.h"
#include "services/dnsmasq_backend.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<LeaseRow> rows = parse_dnsmasq_leases(fuzzing::text_of(data, size));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const LeaseRow& row = rows[i];
        FUZZ_CHECK(is_valid_ipv4(row.ip) && is_dashed_mac(row.mac));
        FUZZ_CHECK(!row.lease_end.isEmpty() && row.hostname != u"*");
        FUZZ_CHECK(i == 0 || rows[i - 1].ip <= row.ip);
    }
    FUZZ_CHECK(row_identities(rows).size() == static_cast<size_t>(rows.size()));
    FUZZ_CHECK(unified_device_rows(rows, {}, {}).size() <= static_cast<size_t>(rows.size()));
    return 0;
}
