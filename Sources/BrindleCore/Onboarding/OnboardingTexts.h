#pragma once

#include "BrindleCore/Onboarding/OnboardingSnapshot.h"
#include "BrindleCore/Text/Symbol.h"

#include <QString>
#include <QStringList>

// What the guide's pages say about a snapshot. The guide speaks Chinese only.
namespace OnboardingTexts {

// How a status reads: the colour the view gives it.
enum class Tone { quiet, muted, amber, green };

struct Status {
    QString text;
    Tone tone = Tone::quiet;
    bool operator==(const Status &) const = default;
};

// A tool's small status label. The rights are looked at before running, so a tool still running
// after a right was withdrawn reads as waiting for it.
Status status(const OnboardingSnapshot &snapshot, OnboardingTool feature);

// Some switched-on tool lacks a right the user can be sent to grant.
bool needsPermission(const OnboardingSnapshot &snapshot);
// The preferences page's permission line.
QString permissionSummary(const OnboardingSnapshot &snapshot);
// The permission button shows only when a tool is on and lacks a right.
bool showsPermissionButton(const OnboardingSnapshot &snapshot);

// A trial card's hint; empty when the tool is ready.
QString trialHint(const OnboardingSnapshot &snapshot, OnboardingTool feature);
// The finish page counts a switched-on tool as set up when it runs, whatever the rights say.
bool anySelectedRunning(const OnboardingSnapshot &snapshot);

QString title(OnboardingTool feature);
QString detail(OnboardingTool feature);
Symbol symbol(OnboardingTool feature);
// The button that opens the tool's settings page; empty for scroll reversal, which has none.
QString configureTitle(OnboardingTool feature);
// The finish page's note under its title: whether the choices are kept depends on whether the
// settings file took the guide's completion.
Status finishNote(bool stored);
// The footer's primary button.
QString primaryTitle(OnboardingStep step);

// The window's own words: its title, which the welcome page repeats, and each page's fixed texts.
QString welcome();
QString back();
QString skip();
QString openSettings();
QString hello();
QString welcomeTagline();
QString welcomeInvitation();
QString preferencesTitle();
QString preferencesSubtitle();
QString permissionSettings();
QString permissionNote();
// The trial page's heading, with or without a tool switched on.
QString trialTitle(bool anySelected);
QString trialSubtitle(bool anySelected);
QString nothingSelected();
QString nothingSelectedDetail();
// The two areas scroll reversal is tried in: a title and what to do there.
QString mouseArea();
QString mouseAreaHint();
QString touchpadArea();
QString touchpadAreaHint();
// What to do to try a gesture or a key mapping; empty for scroll reversal, tried in its areas.
QString trialInstruction(OnboardingTool feature);
QString triedIt();
// The lines of the practice list the wheel is tried on, after its hint.
QStringList practiceEntries();
// The finish page's title, whether some chosen tool runs.
QString finishTitle(bool running);
QString changeLater();
QString changeLaterShortcut();

} // namespace OnboardingTexts
