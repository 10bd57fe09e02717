#pragma once

#include "kit/page.h"

namespace korvane {

// "Info": the program's overview.
class AboutPage : public Page {
    Q_OBJECT

public:
    using Page::Page;

protected:
    void build_ui() override;
};

// "Verziók": the shipped change log.
class VersionsPage : public Page {
    Q_OBJECT

public:
    using Page::Page;

protected:
    void build_ui() override;
};

// "Súgó": step-by-step help.
class HelpPage : public Page {
    Q_OBJECT

public:
    using Page::Page;

protected:
    void build_ui() override;
};

} // namespace korvane
