#pragma once

#include "BrindleCore/Onboarding/OnboardingWindowHost.h"
#include "BrindleUI/Views/AppWindow.h"

class OnboardingView;
class OnboardingWindowController;

// The guide's fixed-size dark window. It tells the controller when it becomes the active window
// and when it closes; closing only hides it. The controller must outlive it.
class OnboardingWindow final : public AppWindow, public OnboardingWindowHost {
    Q_OBJECT
public:
    explicit OnboardingWindow(OnboardingWindowController &controller);

    void present() override;
    bool isVisible() const override { return QWidget::isVisible(); }
    void close() override { QWidget::close(); }

    OnboardingView &view() const { return *view_; }
    OnboardingWindowController &controller() const { return controller_; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    OnboardingWindowController &controller_;
    OnboardingView *view_;
};
