#pragma once

#include "BrindleApp/Spine/SettingsPageSource.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Text/AppText.h"

#include <QObject>
#include <QPointer>

class QScrollArea;
class SettingNotifier;

// A settings page of rows drawn from what they show now: a scroll view whose document is built
// again when something it shows changed, at once while the page is on show and otherwise at its
// next showing. Main thread.
class BuiltSettingsPage : public QObject, public SettingsPageSource {
    Q_OBJECT
public:
    // `store` must outlive the page.
    BuiltSettingsPage(SettingsPage page, SettingsStore &store, AppText text, QObject *parent = nullptr);
    ~BuiltSettingsPage() override;

    SettingsPage settingsPage() const override { return page_; }
    QWidget *embeddedContentView() override;
    void pageShown() override;
    void pageLeft() override;

    bool isShown() const { return shown_; }
    // The document on show; none before the page was first shown.
    QWidget *document() const;
    // Something the page shows may have changed: drawn again when the page is on show and out
    // of date.
    void refresh();
    // Each change of `setting` draws the page again.
    void follow(const SettingNotifier &setting);

protected:
    // The page's document as things are now.
    virtual QWidget *buildDocument() = 0;
    // Whether what the page shows now differs from what it was last built with.
    virtual bool isOutOfDate() const { return true; }
    // After every change the user made on the page: a change the settings file did not take is
    // forgotten and told once, and the page shows what is stored.
    void changeMade();

    SettingsStore &store_;
    AppText text_;

private:
    // Puts a fresh document in place of the one shown; the old one goes once the control whose
    // signal led here has finished with it.
    void rebuild();

    SettingsPage page_;
    QPointer<QScrollArea> scroll_;
    bool shown_ = false;
};
