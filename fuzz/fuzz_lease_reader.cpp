// The server's lease file as the lease view reads it.
#include "fuzz_support.h"
#include "services/dhcp_backend.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const LeaseReading reading = leases_from_ini_text(fuzzing::text_of(data, size));
    for (qsizetype i = 0; i < reading.rows.size(); ++i) {
        const LeaseRow& row = reading.rows[i];
        FUZZ_CHECK(OpenDhcpBackend::MAC_RE.match(row.mac).hasMatch() &&
                   row.mac == row.mac.toUpper());
        FUZZ_CHECK(!row.ip.isEmpty() && row.ip == row.ip.trimmed());
        FUZZ_CHECK(i == 0 || reading.rows[i - 1].ip <= row.ip);
    }
    LeaseFaultMemory memory;
    FUZZ_CHECK(memory.unreported(reading.faults).size() == reading.faults.size());
    FUZZ_CHECK(memory.unreported(reading.faults).isEmpty());
    return 0;
}
