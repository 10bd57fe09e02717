#include "widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace korvane {

Panel::Panel(const QString& title, QWidget* parent)
    : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);
    lbl_title = new QLabel(title, this);
    lbl_title->setStyleSheet(QStringLiteral("font-weight: 700; color: #f8fafc;"));
    layout->addWidget(lbl_title);
    body = new QVBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    layout->addLayout(body);
}

QString status_state_color(CardState state) {
    switch (state) {
    case CardState::Ok:
        return QStringLiteral("#22c55e");
    case CardState::Warn:
        return QStringLiteral("#f59e0b");
    case CardState::Err:
        return QStringLiteral("#ef4444");
    case CardState::Info:
        return QStringLiteral("#3b82f6");
    case CardState::Neutral:
        break;
    }
    return QStringLiteral("#64748b");
}

StatusCard::StatusCard(const QString& title, QWidget* parent)
    : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    lbl_title = new QLabel(title, this);
    lbl_title->setObjectName(QStringLiteral("cardTitle"));
    value = new QLabel(QStringLiteral("—"), this);
    value->setObjectName(QStringLiteral("cardValue"));
    value->setWordWrap(true);
    layout->addWidget(lbl_title);
    layout->addWidget(value);
    layout->addStretch(1);
    accent = new QFrame(this);
    set_state(state_);
    fit_accent();
}

void StatusCard::set_state(CardState state) {
    state_ = state;
    accent->setStyleSheet(QStringLiteral("background: %1; border: none; "
                                         "border-top-left-radius: 14px; "
                                         "border-bottom-left-radius: 14px;")
                              .arg(accent_color()));
}

void StatusCard::show_value(const QString& text, CardState state) {
    value->setText(text);
    set_state(state);
}

QString StatusCard::accent_color() const {
    return status_state_color(state_);
}

void StatusCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fit_accent();
}

void StatusCard::fit_accent() {
    accent->setGeometry(0, 0, 5, height());
    accent->raise();
}

void tag_button(QAbstractButton* button, const QString& role) {
    button->setProperty("role", role);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

} // namespace korvane
