/*
 * Provides the shared building blocks of the pages: titled panels, status cards, IPv4 field
 * marking, icons for the dark theme, and helpers for buttons and rows. Much of the look hangs on
 * dynamic properties and object names that the style sheet matches, so a changed property is
 * followed by a re-polish. A status card keeps its state and its coloured strip in step through
 * set_state, and its resize handler keeps the strip as high as the card.
 */
#include "kit/widgets.h"

#include "model/ipv4.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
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
    // A layout of its own below the title, so content added later cannot disturb the title or the
    // outer margins.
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
        // Neutral shares the grey below with values outside the enum.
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
    // Not part of the layout: the strip lies over the card's left edge inside the 12 pixel margin,
    // so fit_accent has to place it by hand.
    accent = new QFrame(this);
    // The state equals the stored one here, but the strip has no style sheet yet, so set_state
    // does not return early and the first colour is set.
    set_state(state_);
    fit_accent();
}

void StatusCard::set_state(CardState state) {
    // Each style sheet set is parsed and polished again: the strip changes only with its colour.
    if (state == state_ && !accent->styleSheet().isEmpty()) {
        return;
    }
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
    // Runs on each resize because no layout stretches the strip; raising it keeps it above the
    // labels.
    accent->setGeometry(0, 0, 5, height());
    accent->raise();
}

namespace {

// A dynamic property changed after polishing reaches the style sheet only through a re-polish.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Surrounding blanks are ignored, and an empty or blank field counts as not filled in yet, not as
// invalid.
void mark_ipv4_field(QLineEdit* field) {
    const QString text = field->text().trimmed();
    const bool invalid = !text.isEmpty() && !is_valid_ipv4(text);
    // A property that was never set reads as false, so a valid field is not re-polished at first,
    // and later edits cost a re-polish just when the verdict flips.
    if (field->property("invalid").toBool() != invalid) {
        field->setProperty("invalid", invalid);
        repolish(field);
    }
}

} // namespace

namespace {

// Mean lightness (0–1) of the visible pixels; 1 for an image without any.
double visible_lightness(const QImage& image) {
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            // Weighted by opacity, so transparent pixels do not count. An opaque black and a
            // half-transparent white pixel give (0 × 1 + 1 × 0.5) / 1.5, about 0.33.
            sum += color.lightnessF() * color.alphaF();
            weight += color.alphaF();
        }
    }
    return weight > 0 ? sum / weight : 1.0;
}

QPixmap recoloured(const QPixmap& pixmap, const QColor& color) {
    QPixmap result = pixmap;
    QPainter painter(&result);
    // SourceIn takes the fill's colour but keeps the pixmap's own opacity, so the icon's shape and
    // soft edges survive.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

} // namespace

QIcon readable_on_dark(const QIcon& icon) {
    constexpr double DARK_LIGHTNESS = 0.3;
    const QPixmap probe = icon.pixmap(16, 16);
    // An icon that yields no pixmap has nothing to redraw and goes back unchanged, as does one of
    // lightness 0.3 or more.
    if (probe.isNull() || visible_lightness(probe.toImage()) >= DARK_LIGHTNESS) {
        return icon;
    }
    QIcon light;
    // The new icon holds fixed pixmaps, so each size is rendered from the original instead of
    // scaling the small probe.
    for (const int size : {16, 24, 32, 48}) {
        light.addPixmap(recoloured(icon.pixmap(size, size), QColor(0xe2, 0xe8, 0xf0)));
    }
    return light;
}

void watch_ipv4_field(QLineEdit* field) {
    // The field is also the connection's context object, so the connection ends with it and the
    // captured pointer cannot outlive it.
    QObject::connect(field, &QLineEdit::textChanged, field, [field] { mark_ipv4_field(field); });
    // The signal reports later changes; text already in the field is judged here.
    mark_ipv4_field(field);
}

void tag_button(QAbstractButton* button, ButtonRole role) {
    button->setProperty("role", button_role_name(role));
    repolish(button);
}

QPushButton* role_button(const QString& text, ButtonRole role, const char* name) {
    auto* button = named(new QPushButton(text), name);
    // The object name is set before this call, so the re-polish inside it sees both the name and
    // the role.
    tag_button(button, role);
    return button;
}

void show_availability(QWidget* widget, const Availability& availability,
                       const QString& usual_tooltip) {
    widget->setEnabled(availability.enabled);
    // A reason replaces the usual tooltip even when the widget is enabled.
    widget->setToolTip(availability.reason.isEmpty() ? usual_tooltip : availability.reason);
}

QHBoxLayout* widget_row(std::initializer_list<QWidget*> widgets, int stretch_at) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    int index = 0;
    for (QWidget* widget : widgets) {
        // For three widgets and a position of 1, the stretch factors are 0, 1, 0, so the middle
        // one grows. A position past the last widget stretches none and adds no closing stretch
        // either.
        row->addWidget(widget, index == stretch_at ? 1 : 0);
        ++index;
    }
    if (stretch_at < 0) {
        row->addStretch(1);
    }
    return row;
}

} // namespace korvane
