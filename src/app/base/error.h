#pragma once

#include <QString>
#include <stdexcept>

namespace korvane {

// The one error type of the service layer: a Hungarian message meant for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , text(message) {}

    const QString& message() const noexcept { return text; }

private:
    QString text;
};

// The user-facing text of any exception: our own errors keep their message as is.
QString error_text(const std::exception& error);

} // namespace korvane
