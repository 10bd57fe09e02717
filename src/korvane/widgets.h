#pragma once

#include <QFrame>
#include <QString>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace korvane {

// The titled card every page is built from; content goes into `body`.
class Panel : public QFrame {
    Q_OBJECT

public:
    explicit Panel(const QString& title, QWidget* parent = nullptr);

    QVBoxLayout* body = nullptr;
    QLabel* lbl_title = nullptr;
};

// A status tile: title, value and a coloured strip at its left edge.
class StatusCard : public QFrame {
    Q_OBJECT

public:
    explicit StatusCard(const QString& title, QWidget* parent = nullptr);

    // "ok", "warn", "err", "neutral", "info"; anything else paints the neutral grey.
    void set_state(const QString& state);
    const QString& state() const { return state_; }
    QString accent_color() const;

    QLabel* lbl_title = nullptr;
    QLabel* value = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit_accent();

    QFrame* accent = nullptr;
    QString state_ = QStringLiteral("neutral");
};

// The strip colour of a card state.
QString status_state_color(const QString& state);

// Sets the button's style-sheet role ("primary", "success", "danger", "muted") and re-polishes it.
void tag_button(QAbstractButton* button, const QString& role);

} // namespace korvane
