#pragma once

#include "BrindleApp/Settings/Pages/BuiltSettingsPage.h"

#include <QString>

// The about page: the build's version, the update check and, when there is a guide, the way back
// to it. The buttons leave as signals. Main thread.
class AboutSettingsPage final : public BuiltSettingsPage {
    Q_OBJECT
public:
    // `version` is the build's; empty shows "unknown". Without `updatesOffered` (a build with no
    // update signing key) the update row says that this build never updates.
    AboutSettingsPage(QString version, bool offersGuide, bool updatesOffered, SettingsStore &store, AppText text,
                      QObject *parent = nullptr);

    // The version the page shows: "unknown" when the build's cannot be had.
    static QString shownVersion(const QString &buildVersion);

Q_SIGNALS:
    void updateCheckRequested();
    void guideRequested();

protected:
    QWidget *buildDocument() override;
    // Nothing on it changes while it is on show.
    bool isOutOfDate() const override { return false; }

private:
    QString version_;
    bool offersGuide_;
    bool updatesOffered_;
};
