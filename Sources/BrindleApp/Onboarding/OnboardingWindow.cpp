/*
 * Hosts the onboarding view in a fixed-size window centred on the primary screen, and reports
 * window events to the controller. Becoming the active window calls windowActivated, and a close
 * calls windowWillClose before the base class handles it. present brings the window to the front.
 */
#include "BrindleApp/Onboarding/OnboardingWindow.h"

#include "BrindleApp/Onboarding/OnboardingView.h"
#include "BrindleCore/Onboarding/OnboardingTexts.h"
#include "BrindleUI/Theme/Theme.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

OnboardingWindow::OnboardingWindow(OnboardingWindowController &controller)
    : controller_(controller), view_(new OnboardingView(controller, this)) {
    setObjectName(QStringLiteral("onboarding.window"));
    setWindowTitle(OnboardingTexts::welcome());
    // With CustomizeWindowHint, only the hints listed here are drawn: a title and a close button,
    // without minimize or maximize buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(OnboardingView::width, OnboardingView::height);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::Guide::windowBackground());
    setPalette(palette);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Subtracting rect().center() puts the window's own centre on the centre of the screen's free
    // area. With no screen, the window stays where Qt places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void OnboardingWindow::present() {
    show();
    raise();
    activateWindow();
}

void OnboardingWindow::changeEvent(QEvent *event) {
    AppWindow::changeEvent(event);
    // Only gaining activation is reported: losing it also sends ActivationChange, but
    // isActiveWindow is false then.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) controller_.windowActivated();
}

void OnboardingWindow::closeEvent(QCloseEvent *event) {
    controller_.windowWillClose();
    AppWindow::closeEvent(event);
}
