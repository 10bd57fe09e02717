#pragma once

#include "model/setup_checklist.h"

class QWidget;

namespace korvane {

// Shows the modal "Első indítás – gyors üzembe helyezés" dialog over `parent` (whose style sheet
// it extends) and answers which button closed it.
FirstRunAnswer run_first_run_dialog(QWidget* parent);

} // namespace korvane
