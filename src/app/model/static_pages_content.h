#pragma once

#include <QString>

namespace korvane {

// The fixed Hungarian HTML of the Info and Help pages.
QString overview_html();
QString help_html();

} // namespace korvane
