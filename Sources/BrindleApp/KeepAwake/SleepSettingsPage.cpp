/*
 * Builds the sleep settings page from two cards: keep-awake's button with its state in words, and
 * the display-off button. The buttons only emit signals; the stored switch is changed by whoever
 * handles them. The page follows the enabled setting and its status string, and isOutOfDate
 * compares both with what showCurrent last drew, so the base page knows when to redraw.
 */
#include "BrindleApp/KeepAwake/SleepSettingsPage.h"

#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleCore/Settings/SettingsTexts.h"

#include <QPushButton>
#include <QVBoxLayout>

SleepSettingsPage::SleepSettingsPage(Setting<bool> &enabled, SettingsStore &store, AppText text, QObject *parent)
    : BuiltSettingsPage(SettingsPage::sleep, store, text, parent), enabled_(enabled),
      status_(SettingsTexts::keepRunningDetail()) {
    follow(enabled_);
}

void SleepSettingsPage::setStatus(const QString &status) {
    status_ = status;
    refresh();
}

bool SleepSettingsPage::isOutOfDate() const {
    return renderedEnabled_ != enabled_.value() || renderedStatus_ != status_;
}

QWidget *SleepSettingsPage::buildDocument() {
    QWidget *page = SettingsPageWidgets::makePage();
    QVBoxLayout *column = SettingsPageWidgets::column(page);

    toggle_ = SettingsPageWidgets::makeButton(QStringLiteral("toggleManualSleepButton"),
                                              SettingsTexts::keepRunningButton(false));
    // Emits first and then reports a change; the setting itself is changed only by whoever handles
    // the signal.
    connect(toggle_, &QPushButton::clicked, this, [this] {
        Q_EMIT keepAwakeToggleRequested();
        changeMade();
    });
    keepRunningRow_ = SettingsPageWidgets::makeRow(SettingsTexts::keepRunning(), QString(), Symbol::moonZzz, toggle_);
    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::manualSleepGroup());
    column->addWidget(SettingsPageWidgets::makeCard({keepRunningRow_}));

    QPushButton *display =
        SettingsPageWidgets::makeButton(QStringLiteral("openDisplaySleepButton"), SettingsTexts::displayOffButton());
    connect(display, &QPushButton::clicked, this, &SleepSettingsPage::displaySleepRequested);
    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::displaySleepGroup());
    column->addWidget(SettingsPageWidgets::makeCard({SettingsPageWidgets::makeRow(
        SettingsTexts::displayOff(), SettingsTexts::displayOffDetail(), Symbol::display, display)}));
    column->addStretch(1);
    return page;
}

void SleepSettingsPage::showCurrent() {
    // Records what is drawn so that isOutOfDate turns false; this needs buildDocument to have made
    // toggle_ and keepRunningRow_ first.
    renderedEnabled_ = enabled_.value();
    renderedStatus_ = status_;
    toggle_->setText(SettingsTexts::keepRunningButton(renderedEnabled_));
    SettingsPageWidgets::setRowDetail(keepRunningRow_, renderedStatus_);
}
