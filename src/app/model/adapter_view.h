#pragma once

#include "model/adapter_list_entry.h"

#include <QString>

namespace korvane {

// The adapter selector's items without an adapter behind them (their data is empty).
inline const QString ADAPTER_PLACEHOLDER = QStringLiteral("(válassz adaptert)");

// "{alias} | {Status}[ | {LinkSpeed}] | {InterfaceDescription}" of one listed adapter; the speed
// part is left out when the speed is blank, other missing values print as empty text.
QString adapter_selector_label(const AdapterListEntry& entry);

} // namespace korvane
