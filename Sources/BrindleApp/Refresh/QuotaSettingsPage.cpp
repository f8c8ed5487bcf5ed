/*
 * Builds the quota settings page from the settings as they stand at build time. rendered_ captures
 * the provider, both switches and the status. The controls start from those values, and the
 * Codex-only forecast row and calendar group are created only when Codex is selected. Each control
 * writes its DisplaySettings value back and calls changeMade. isOutOfDate compares rendered_ with
 * a fresh snapshot of the settings and the status text.
 */
#include "BrindleApp/Refresh/QuotaSettingsPage.h"

#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleApp/Settings/Pages/SettingsSwitch.h"
#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Views/SegmentedControl.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Segment index 0 is Codex and index 1 is Claude; the starting selection and the chosen-segment
// handler both rely on this order.
constexpr QuotaProvider providers[] = {QuotaProvider::codex, QuotaProvider::claude};
}

QuotaSettingsPage::QuotaSettingsPage(DisplaySettings &display, SettingsStore &store, AppText text, QObject *parent)
    : BuiltSettingsPage(SettingsPage::quota, store, text, parent), display_(display) {
    follow(display_.quotaProvider);
    follow(display_.showsResetCountdown);
    follow(display_.showsResetForecast);
}

// A non-empty detail passes through unchanged; an empty one yields the in-step text, worded for
// Claude when the provider is Claude.
QString QuotaSettingsPage::status(const QString &detail, QuotaProvider provider) {
    if (!detail.isEmpty()) return detail;
    return SettingsTexts::quotaInStep(provider == QuotaProvider::claude);
}

// Stored before refresh, so current() includes it and a changed text makes the page compare as out
// of date.
void QuotaSettingsPage::setStatus(const QString &status) {
    status_ = status;
    refresh();
}

QuotaSettingsPage::Shown QuotaSettingsPage::current() const {
    return {display_.quotaProvider.value(), display_.showsResetCountdown.value(), display_.showsResetForecast.value(),
            status_};
}

bool QuotaSettingsPage::isOutOfDate() const { return current() != rendered_; }

QWidget *QuotaSettingsPage::buildDocument() {
    // Taken before any widget is made, so every starting value and the choice of Codex-only parts
    // come from one snapshot.
    rendered_ = current();
    const bool codex = rendered_.provider == QuotaProvider::codex;
    QWidget *page = SettingsPageWidgets::makePage();
    QVBoxLayout *column = SettingsPageWidgets::column(page);

    SegmentedControl *source = SettingsPageWidgets::makeSegments(QStringLiteral("quotaProviderSegments"),
                                                                 SettingsTexts::quotaSourceChoices(), codex ? 0 : 1);
    connect(source, &SegmentedControl::segmentChosen, this, [this](int index) {
        // An index outside the array is ignored: no setting is written and no change is reported.
        if (index < 0 || index >= int(std::size(providers))) return;
        display_.quotaProvider.set(providers[index]);
        changeMade();
    });
    QPushButton *refresh =
        SettingsPageWidgets::makeButton(QStringLiteral("refreshQuotaButton"), SettingsTexts::refresh());
    connect(refresh, &QPushButton::clicked, this, &QuotaSettingsPage::refreshRequested);
    SettingsSwitch *countdown = SettingsPageWidgets::makeSwitch(QStringLiteral("resetCountdownSwitch"),
                                                                SettingsTexts::resetCountdown(), rendered_.countdown);
    connect(countdown, &SettingsSwitch::clicked, this, [this](bool on) {
        display_.showsResetCountdown.set(on);
        changeMade();
    });
    // The status row's detail is fixed at build time from rendered_.status, as are the countdown
    // switch's starting state and the segment.
    QList<QWidget *> rows{SettingsPageWidgets::makeRow(SettingsTexts::quotaSource(), SettingsTexts::quotaSourceDetail(),
                                                       QStringLiteral("chart.pie"), source),
                          SettingsPageWidgets::makeRow(SettingsTexts::quotaState(), rendered_.status,
                                                       QStringLiteral("arrow.clockwise"), refresh),
                          SettingsPageWidgets::makeRow(SettingsTexts::resetCountdown(),
                                                       SettingsTexts::resetCountdownDetail(),
                                                       QStringLiteral("calendar"), countdown)};
    // Built only for Codex. With Claude selected, the card has three rows and no calendar group
    // follows.
    if (codex) {
        SettingsSwitch *forecast = SettingsPageWidgets::makeSwitch(QStringLiteral("resetForecastSwitch"),
                                                                   SettingsTexts::resetForecast(), rendered_.forecast);
        connect(forecast, &SettingsSwitch::clicked, this, [this](bool on) {
            display_.showsResetForecast.set(on);
            changeMade();
        });
        rows << SettingsPageWidgets::makeRow(SettingsTexts::resetForecast(), SettingsTexts::resetForecastDetail(),
                                             QStringLiteral("bell"), forecast);
    }
    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::quotaGroup());
    column->addWidget(SettingsPageWidgets::makeCard(rows));

    if (codex) {
        QPushButton *calendar =
            SettingsPageWidgets::makeButton(QStringLiteral("openResetCalendarButton"), SettingsTexts::openCalendar());
        connect(calendar, &QPushButton::clicked, this, &QuotaSettingsPage::resetCalendarRequested);
        SettingsPageWidgets::addGroupHeading(column, SettingsTexts::resetCalendarGroup());
        column->addWidget(SettingsPageWidgets::makeCard(
            {SettingsPageWidgets::makeRow(SettingsTexts::resetCalendar(), SettingsTexts::resetCalendarDetail(),
                                          QStringLiteral("calendar"), calendar)}));
    }
    column->addStretch(1);
    return page;
}
