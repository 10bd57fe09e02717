#pragma once

#include <QWidget>

namespace korvane {

struct AppContext;

// One page of the window's page stack. A page builds its widgets once, when `ensure_built` is
// first called (the window calls it before the page is shown), and then draws itself from the
// state it reads: its controller's or the context's. Until it is built, `refresh` does nothing,
// so any change may ask a page to refresh whether or not it exists on screen yet.
class Page : public QWidget {
    Q_OBJECT

public:
    explicit Page(AppContext& context, QWidget* parent = nullptr);

    void ensure_built();
    bool is_built() const { return built; }
    // Redraws the page from its state.
    void refresh();
    // F5: reads the page's data from the outside again (adapters, leases, tools …); a page
    // without outside data just redraws.
    virtual void reload_data() { refresh(); }
    // Ctrl+F: the page's search field, when it has one.
    virtual QWidget* search_field() { return nullptr; }

protected:
    // Creates the widgets and their connections; called once.
    virtual void build_ui() {}
    // Draws the state into the widgets; runs right after build_ui and on every refresh.
    virtual void redraw() {}

    AppContext& context;

private:
    bool built = false;
};

} // namespace korvane
