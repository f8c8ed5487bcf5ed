/*
 * Builds the about page's document: a card with the app's name and the shown version, plus an
 * update-check row, and, only when a guide is offered, a second card whose button leads back to
 * the guide. Both buttons only emit the page's own signals, so whoever owns the page decides what
 * a check or the guide does. The version is settled once in the constructor and nothing else on
 * the page changes, so the document needs no redrawing after it is built.
 */
#include "BrindleApp/Settings/AboutSettingsPage.h"

#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleApp/Updates/UpdateTexts.h"
#include "BrindleCore/Settings/SettingsTexts.h"

#include <QPushButton>
#include <QVBoxLayout>

AboutSettingsPage::AboutSettingsPage(QString version, bool offersGuide, bool updatesOffered, SettingsStore &store,
                                     AppText text, QObject *parent)
    : BuiltSettingsPage(SettingsPage::about, store, text, parent), version_(shownVersion(version)),
      offersGuide_(offersGuide), updatesOffered_(updatesOffered) {}

// Whitespace alone counts as no version: " 1.2 " shows as "1.2", and "   " or an empty string
// shows as "unknown".
QString AboutSettingsPage::shownVersion(const QString &buildVersion) {
    const QString trimmed = buildVersion.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("unknown") : trimmed;
}

QWidget *AboutSettingsPage::buildDocument() {
    QWidget *page = SettingsPageWidgets::makePage();
    QVBoxLayout *column = SettingsPageWidgets::column(page);

    QPushButton *check =
        SettingsPageWidgets::makeButton(QStringLiteral("checkUpdatesButton"), SettingsTexts::checkUpdates());
    // The click is passed on as the page's signal; the page itself starts no check.
    connect(check, &QPushButton::clicked, this, &AboutSettingsPage::updateCheckRequested);
    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::aboutGroup());
    // The update row keeps its check button either way; only its detail depends on
    // updatesOffered_, taking the text UpdateTexts gives for false when updates are not offered.
    column->addWidget(SettingsPageWidgets::makeCard(
        {SettingsPageWidgets::makeRow(SettingsTexts::appName(), SettingsTexts::aboutDetail(version_),
                                      Symbol::handRaisedFill, nullptr),
         SettingsPageWidgets::makeRow(SettingsTexts::checkUpdates(),
                                      // The page's texts are Chinese in either language.
                                      updatesOffered_ ? SettingsTexts::checkUpdatesDetail()
                                                      : UpdateTexts::updateLine(false, AppLanguage::simplifiedChinese),
                                      Symbol::arrowClockwiseLine, check)}));

    // Without a guide, neither the help heading nor its card is added, so guideRequested can never
    // be emitted.
    if (offersGuide_) {
        QPushButton *guide =
            SettingsPageWidgets::makeButton(QStringLiteral("showOnboardingButton"), SettingsTexts::showGuide());
        connect(guide, &QPushButton::clicked, this, &AboutSettingsPage::guideRequested);
        SettingsPageWidgets::addGroupHeading(column, SettingsTexts::helpGroup());
        column->addWidget(SettingsPageWidgets::makeCard({SettingsPageWidgets::makeRow(
            SettingsTexts::guide(), SettingsTexts::guideDetail(), Symbol::infoCircle, guide)}));
    }
    // The stretch keeps the cards at the top when the scroll view is taller than they are.
    column->addStretch(1);
    return page;
}
