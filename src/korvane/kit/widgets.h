#pragma once

#include "model/action_availability.h"
#include "model/button_role.h"
#include "model/card_state.h"

#include <QFrame>
#include <QIcon>
#include <QString>
#include <initializer_list>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace korvane {

// The titled card every page is built from; content goes into `body`. The style sheet finds it
// by its type, so it may carry any object name.
class Panel : public QFrame {
    Q_OBJECT

public:
    explicit Panel(const QString& title, QWidget* parent = nullptr);

    QVBoxLayout* body = nullptr;
    QLabel* lbl_title = nullptr;
};

// A status tile: title, value and a coloured strip at its left edge. Styled by its type too.
class StatusCard : public QFrame {
    Q_OBJECT

public:
    explicit StatusCard(const QString& title, QWidget* parent = nullptr);

    void set_state(CardState state);
    // The value text and the state together, as a card is drawn from its model.
    void show_value(const QString& text, CardState state);
    CardState state() const { return state_; }
    QString accent_color() const;

    QLabel* lbl_title = nullptr;
    QLabel* value = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit_accent();

    QFrame* accent = nullptr;
    CardState state_ = CardState::Neutral;
};

// The strip colour of a card state.
QString status_state_color(CardState state);

// Marks the field "invalid" (a red border in the style sheet) while its text is neither empty nor
// an IPv4 address, following every edit; the actions keep their own checks and messages.
void watch_ipv4_field(QLineEdit* field);

// The icon as it is, or redrawn in a light colour when it is mostly dark (the style's black play
// and media icons all but vanish on the dark theme).
QIcon readable_on_dark(const QIcon& icon);

// Gives the widget the object name tests and the style sheet find it by.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Sets the button's style-sheet role and re-polishes it.
void tag_button(QAbstractButton* button, ButtonRole role);
// A button with its style role and object name.
QPushButton* role_button(const QString& text, ButtonRole role, const char* name);
// Enables the widget as `availability` says; the tooltip is the reason when there is one, else
// `usual_tooltip`.
void show_availability(QWidget* widget, const Availability& availability,
                       const QString& usual_tooltip = {});
// One row of widgets; the one at `stretch_at` takes the spare width, else a stretch ends it.
QHBoxLayout* widget_row(std::initializer_list<QWidget*> widgets, int stretch_at = -1);

} // namespace korvane
