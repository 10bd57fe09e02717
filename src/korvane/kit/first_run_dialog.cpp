/*
 * Builds the first-run dialog on the stack, runs it modally and hands back the user's choice. The
 * three buttons share one local answer: a click stores that button's choice and accepts the
 * dialog, which ends the blocking exec call. The widgets and their layout must be complete before
 * the size is computed, because the height follows from how the texts wrap at the chosen width.
 */
#include "kit/first_run_dialog.h"

#include "kit/widgets.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace korvane {

namespace {

// Pixels: 560, or the primary screen's available width less 60 when that is smaller. A screen with
// 600 available gives min(560, 540) = 540; without a primary screen the 560 stays.
int first_run_dialog_width() {
    int width = 560;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        width = std::min(width, screen->availableGeometry().width() - 60);
    }
    return width;
}

QLabel* wrapped_label(const QString& text, const QString& style) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

} // namespace

FirstRunAnswer run_first_run_dialog(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("modalDialog"));
    // Beside the application's style sheet, which styles the dialog's widgets as well.
    dialog.setStyleSheet(QStringLiteral("QDialog#modalDialog { background-color: #0b1730; }"
                                        "\nQDialog#modalDialog QLabel { color: #e5e7eb; }"));
    dialog.setWindowTitle(QStringLiteral("Első indítás – gyors üzembe helyezés"));
    dialog.setModal(true);

    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(wrapped_label(
        QStringLiteral("Üdv! Ez a program lab hálózat indításához készült (izolált RJ45 port)."),
        QStringLiteral("font-weight: bold; color: #f8fafc;")));
    layout->addWidget(wrapped_label(
        QStringLiteral("Javasolt: nyisd meg az „Üzembe helyezés” fület, és futtasd az ellenőrző "
                       "listát (adapter, Host IP, DHCP backend, toolok)."),
        QStringLiteral("color: #cbd5e1;")));
    layout->addWidget(wrapped_label(
        QStringLiteral("Tipp: ha publikus IP-t adsz meg célként, Safe Lab mód figyelmeztetni fog."),
        QStringLiteral("color: #94a3b8;")));

    // Stays Closed when the dialog ends without a button click, for example with Escape, so the
    // result of exec is not needed.
    FirstRunAnswer answer = FirstRunAnswer::Closed;
    auto* row = new QHBoxLayout();
    const auto add_button = [&](const QString& text, ButtonRole role, const char* name,
                                FirstRunAnswer choice) {
        QPushButton* button = role_button(text, role, name);
        // The answer and the dialog may be captured by reference because exec blocks in this
        // function while clicks arrive. The choice is a parameter of add_button and is gone by
        // then, so it is copied.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&answer, &dialog, choice] {
            answer = choice;
            dialog.accept();
        });
        row->addWidget(button);
    };
    add_button(QStringLiteral("Ugrás az Üzembe helyezésre"), ButtonRole::Primary,
               "btn_first_run_setup", FirstRunAnswer::GoToSetup);
    add_button(QStringLiteral("Később"), ButtonRole::Secondary, "btn_first_run_later",
               FirstRunAnswer::Later);
    add_button(QStringLiteral("Ne mutasd többet"), ButtonRole::Muted, "btn_first_run_never",
               FirstRunAnswer::NeverAgain);
    // The row had no parent while it was filled; joining the dialog's layout makes the dialog the
    // buttons' parent, which destroys them with it.
    layout->addLayout(row);
    // As high as the wrapped texts and the buttons need at that width, without an empty band.
    const int width = first_run_dialog_width();
    // Applies the style sheets now, so that the bold font counts in the height measured next.
    dialog.ensurePolished();
    dialog.resize(width, layout->totalHeightForWidth(width));
    dialog.exec();
    return answer;
}

} // namespace korvane
