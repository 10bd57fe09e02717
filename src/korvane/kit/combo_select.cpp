#include "kit/combo_select.h"

#include <QComboBox>

namespace korvane {

bool combo_set_by_data(QComboBox* combo, const QString& value) {
    if (!combo || value.isEmpty()) {
        return false;
    }
    for (int index = 0; index < combo->count(); ++index) {
        if (combo->itemData(index).toString() == value) {
            combo->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

bool combo_set_by_text(QComboBox* combo, const QString& value) {
    if (!combo || value.isEmpty()) {
        return false;
    }
    const int index = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        return false;
    }
    combo->setCurrentIndex(index);
    return true;
}

} // namespace korvane
