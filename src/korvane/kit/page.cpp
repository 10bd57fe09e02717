/*
 * Builds a page on first demand and redraws it afterwards; a refresh during build_ui is ignored.
 */
#include "kit/page.h"

namespace korvane {

Page::Page(AppContext& app_context, QWidget* parent)
    : QWidget(parent)
    , context(app_context) {}

void Page::ensure_built() {
    if (built) {
        return;
    }
    build_ui();
    built = true;
    redraw();
}

void Page::refresh() {
    if (built) {
        redraw();
    }
}

} // namespace korvane
