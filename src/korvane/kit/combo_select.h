#pragma once

#include <QString>

class QComboBox;

namespace korvane {

// Selects the first item whose data, as text (no data counts as empty), equals `value`. False
// for an empty value or when no item matches; the selection is then left as it was.
bool combo_set_by_data(QComboBox* combo, const QString& value);
// Selects the item whose text is exactly `value` (case-sensitive). False for an empty value or
// when there is none.
bool combo_set_by_text(QComboBox* combo, const QString& value);

} // namespace korvane
