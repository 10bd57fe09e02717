#pragma once

#include <QString>

namespace korvane {

// CON, PRN, AUX, NUL, COM1–COM9 or LPT1–LPT9 in any case: Windows opens the device instead of a
// file of that name, whatever extension follows the first ".".
bool is_windows_device_name(const QString& base);

} // namespace korvane
