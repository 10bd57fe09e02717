// The capture device of the lab adapter picked from `tshark -D` output, and the Wireshark start
// it goes into. The input's first line is the adapter's name, the rest tshark's output.
#include "fuzz_support.h"
#include "model/quick_actions.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = fuzzing::text_of(data, size);
    const qsizetype line_end = input.indexOf(u'\n');
    const QString alias = line_end < 0 ? input : input.left(line_end);
    const QString output = line_end < 0 ? QString() : input.mid(line_end + 1);

    const std::optional<QString> device = capture_device_for_alias(output, alias);
    if (!device) {
        return 0;
    }
    FUZZ_CHECK(!alias.trimmed().isEmpty());
    FUZZ_CHECK(!device->isEmpty() && *device == device->trimmed());
    FUZZ_CHECK(output.contains(*device) && !device->contains(u'\n'));
    // The device is handed to Wireshark as one argument, whatever it holds.
    const LaunchPlan plan =
        quick_wireshark_plan(QStringLiteral("C:/Wireshark/Wireshark.exe"), device, alias);
    FUZZ_CHECK(plan.route == LaunchRoute::Program);
    FUZZ_CHECK((plan.args == QStringList{QStringLiteral("-i"), *device, QStringLiteral("-k")}));
    return 0;
}
