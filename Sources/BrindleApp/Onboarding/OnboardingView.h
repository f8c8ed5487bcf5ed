#pragma once

#include "BrindleCore/Onboarding/OnboardingWindowController.h"

#include <QHash>
#include <QWidget>

class GuideButton;
class GuideStatusLabel;
class GuideStepDots;
class ToggleSwitch;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QStackedWidget;

// The guide's whole content: a top bar with the back button, the page of the current step, and a
// footer with the primary button, the secondary line and the step dots. It keeps no state of its
// own: every change of the controller redraws it from the controller's step, reading and tried
// marks, and every control calls the controller. The controller must outlive it. Main thread.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 680;
    static constexpr int height = 592;

    explicit OnboardingView(OnboardingWindowController &controller, QWidget *parent = nullptr);

    // Whether the welcome page shows the application's icon (it is left out when it cannot load).
    bool showsIcon() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct PreferenceRow {
        ToggleSwitch *toggle = nullptr;
    };
    struct TrialCard {
        QWidget *card = nullptr;
        GuideStatusLabel *status = nullptr;
        QCheckBox *tried = nullptr;
        QLabel *hint = nullptr;
    };
    struct FinishRow {
        GuideStatusLabel *status = nullptr;
    };

    QWidget *makeTopBar();
    QWidget *makeFooter();
    QWidget *makeWelcome();
    QWidget *makePreferences();
    QWidget *makeTrial();
    QWidget *makeFinish();
    QWidget *makeHeading(QLabel **title, QLabel **subtitle, const QString &titleText, const QString &subtitleText);
    QWidget *makePreferenceRow(OnboardingTool feature);
    QWidget *makeTrialCard(OnboardingTool feature);
    QWidget *makeScrollArea(const QString &title, const QString &subtitle);
    QWidget *makeFinishRow(OnboardingTool feature);
    void sync();

    OnboardingWindowController &controller_;
    QWidget *topBar_ = nullptr;
    GuideButton *back_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    GuideButton *primary_ = nullptr;
    GuideButton *skip_ = nullptr;
    GuideButton *openSettings_ = nullptr;
    QLabel *blank_ = nullptr;
    GuideStepDots *dots_ = nullptr;
    QLabel *icon_ = nullptr;
    QLabel *permissionSummary_ = nullptr;
    GuideButton *permissionButton_ = nullptr;
    QLabel *trialTitle_ = nullptr;
    QLabel *trialSubtitle_ = nullptr;
    QWidget *trialEmpty_ = nullptr;
    QLabel *finishSymbol_ = nullptr;
    QLabel *finishTitle_ = nullptr;
    QLabel *finishNote_ = nullptr;
    QHash<OnboardingTool, PreferenceRow> preferenceRows_;
    QHash<OnboardingTool, TrialCard> trialCards_;
    QHash<OnboardingTool, FinishRow> finishRows_;
};
