/*
 * Runs the quota settings page by building its widgets once and then pushing the current settings
 * into them. buildDocument creates the controls with neutral starting values and wires each one
 * back to DisplaySettings, calling changeMade after a write. showCurrent copies a Shown snapshot
 * into the widgets and keeps it in rendered_. isOutOfDate compares that snapshot with a fresh one,
 * so a settings change or a new status text marks the page as out of date.
 */
#include "BrindleApp/Quota/QuotaSettingsPage.h"

#include "BrindleApp/Settings/Pages/SegmentBinding.h"
#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Views/SegmentedControl.h"
#include "BrindleUI/Views/ToggleSwitch.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Segment index 0 is Codex and index 1 is Claude; both the chosen-segment handler and showCurrent
// map through this order.
constexpr QuotaProvider providers[] = {QuotaProvider::codex, QuotaProvider::claude};
}

QuotaSettingsPage::QuotaSettingsPage(DisplaySettings &display, SettingsStore &store, AppText text, QObject *parent)
    : BuiltSettingsPage(SettingsPage::quota, store, text, parent), display_(display) {
    follow(display_.quotaProvider);
    follow(display_.showsResetCountdown);
    follow(display_.showsResetForecast);
}

// An empty detail means there is nothing to report, so the in-step text stands in, worded for
// Claude when the provider is Claude.
QString QuotaSettingsPage::status(const QString &detail, QuotaProvider provider) {
    if (!detail.isEmpty()) return detail;
    return SettingsTexts::quotaInStep(provider == QuotaProvider::claude);
}

// Stored before refresh, so current() already carries the new text when it is compared with
// rendered_.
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
    QWidget *page = SettingsPageWidgets::makePage();
    QVBoxLayout *column = SettingsPageWidgets::column(page);

    // Starts at segment 0 whatever the setting; showCurrent selects the real provider afterwards.
    source_ = SettingsPageWidgets::makeSegments(QStringLiteral("quotaProviderSegments"),
                                                SettingsTexts::quotaSourceChoices(), 0);
    connect(source_, &SegmentedControl::segmentChosen, this, [this](int index) {
        // The setting is written and changeMade called only when SegmentBinding::choose reports
        // true for this index.
        if (SegmentBinding::choose(providers, index, display_.quotaProvider)) changeMade();
    });
    QPushButton *refresh =
        SettingsPageWidgets::makeButton(QStringLiteral("refreshQuotaButton"), SettingsTexts::refresh());
    connect(refresh, &QPushButton::clicked, this, &QuotaSettingsPage::refreshRequested);
    countdown_ =
        SettingsPageWidgets::makeSwitch(QStringLiteral("resetCountdownSwitch"), SettingsTexts::resetCountdown(), false);
    connect(countdown_, &ToggleSwitch::clicked, this, [this](bool on) {
        display_.showsResetCountdown.set(on);
        changeMade();
    });
    forecast_ =
        SettingsPageWidgets::makeSwitch(QStringLiteral("resetForecastSwitch"), SettingsTexts::resetForecast(), false);
    connect(forecast_, &ToggleSwitch::clicked, this, [this](bool on) {
        display_.showsResetForecast.set(on);
        changeMade();
    });
    // Kept so that showCurrent can put the status text in its detail line; it starts empty.
    statusRow_ =
        SettingsPageWidgets::makeRow(SettingsTexts::quotaState(), QString(), Symbol::arrowClockwiseLine, refresh);
    forecastRow_ = SettingsPageWidgets::makeRow(SettingsTexts::resetForecast(), SettingsTexts::resetForecastDetail(),
                                                Symbol::bell, forecast_);
    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::quotaGroup());
    column->addWidget(SettingsPageWidgets::makeCard(
        {SettingsPageWidgets::makeRow(SettingsTexts::quotaSource(), SettingsTexts::quotaSourceDetail(),
                                      Symbol::chartPie, source_),
         statusRow_,
         SettingsPageWidgets::makeRow(SettingsTexts::resetCountdown(), SettingsTexts::resetCountdownDetail(),
                                      Symbol::calendarLine, countdown_),
         forecastRow_}));

    QPushButton *calendar =
        SettingsPageWidgets::makeButton(QStringLiteral("openResetCalendarButton"), SettingsTexts::openCalendar());
    connect(calendar, &QPushButton::clicked, this, &QuotaSettingsPage::resetCalendarRequested);
    // The heading and the card are collected together so that showCurrent can hide the whole
    // calendar group. addGroupHeading places the heading itself; the card is added to the column
    // on the next line.
    calendarGroup_ << SettingsPageWidgets::addGroupHeading(column, SettingsTexts::resetCalendarGroup());
    calendarGroup_ << SettingsPageWidgets::makeCard({SettingsPageWidgets::makeRow(
        SettingsTexts::resetCalendar(), SettingsTexts::resetCalendarDetail(), Symbol::calendarLine, calendar)});
    column->addWidget(calendarGroup_.last());
    column->addStretch(1);
    return page;
}

void QuotaSettingsPage::showCurrent() {
    // Recorded first, so a comparison made after this pass finds the page up to date. Example:
    // with Claude selected, segment 1 is chosen, and the forecast row and both calendar parts are
    // hidden.
    rendered_ = current();
    const bool codex = rendered_.provider == QuotaProvider::codex;
    source_->setSelectedIndex(SegmentBinding::segmentOf(providers, rendered_.provider));
    SettingsPageWidgets::setRowDetail(statusRow_, rendered_.status);
    countdown_->setChecked(rendered_.countdown);
    forecast_->setChecked(rendered_.forecast);
    // The forecast and the calendar are Codex's only.
    SettingsPageWidgets::showRow(forecastRow_, codex);
    for (QWidget *part : std::as_const(calendarGroup_))
        part->setVisible(codex);
}
