// NetworkManager's reading of PowerShell's ConvertTo-Json output: the adapter list, one
// adapter's IPv4 state and the machine's IPv4 addresses.
#include "base/error.h"
#include "fuzz_support.h"
#include "services/network_manager.h"

#include <memory>

using namespace korvane;

namespace {

// Answers every script with the fuzz input as standard output.
class OutputRunner final : public CommandRunner {
public:
    explicit OutputRunner(QString output)
        : CommandRunner(windows())
        , output(std::move(output)) {}

protected:
    RunResult execute(const RunRequest&) override { return RunResult{0, output, QString()}; }

private:
    static std::shared_ptr<const Platform> windows() {
        auto platform = std::make_shared<Platform>();
        platform->windows = true;
        return platform;
    }

    QString output;
};

template <class Read> void tolerate_errors(Read read) {
    try {
        read();
    } catch (const Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OutputRunner runner(fuzzing::text_of(data, size));
    const NetworkManager net(runner);
    tolerate_errors([&] { net.list_adapters(); });
    tolerate_errors([&] { net.list_ipv4_addresses(); });
    tolerate_errors([&] {
        // The state is also the adapter backup file: it must read back as it was written.
        const AdapterState state = net.get_ipv4_state(QStringLiteral("Ethernet"));
        FUZZ_CHECK(AdapterState::from_json(state.to_json()) == state);
    });
    net.is_admin();
    return 0;
}
