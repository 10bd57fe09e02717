#pragma once

#include <QString>
#include <QUrl>

namespace korvane {

// The desktop's default handlers as the service layer sees them: services open addresses and
// folders without knowing about widgets. The GUI's Desktop is one.
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    virtual bool open_url(const QUrl& url) = 0;
    // A folder or a file, with its default handler.
    virtual bool open_path(const QString& path) = 0;
};

} // namespace korvane
