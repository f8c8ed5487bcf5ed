#pragma once

#include "BrindleApp/Spine/SettingsPageSource.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Text/AppText.h"

#include <QObject>
#include <QPointer>

class QScrollArea;
class SettingNotifier;

// A settings page of rows showing what is stored now: a scroll view whose document is built at
// the page's first showing and kept; when something it shows changes, its controls and rows are
// brought up to date in place, at once while the page is on show and otherwise at its next
// showing. Kept controls keep the keyboard focus across changes. Main thread.
class BuiltSettingsPage : public QObject, public SettingsPageSource {
    Q_OBJECT
public:
    // `store` must outlive the page.
    BuiltSettingsPage(SettingsPage page, SettingsStore &store, AppText text, QObject *parent = nullptr);
    ~BuiltSettingsPage() override;

    SettingsPage settingsPage() const override { return page_; }
    QWidget *pageContent() override;
    void pageShown() override;
    void pageLeft() override;

    bool isShown() const { return shown_; }
    // The document on show; none before the page was first shown.
    QWidget *document() const;
    // Something the page shows may have changed: brought up to date when the page is on show
    // and out of date.
    void refresh();
    // Each change of `setting` brings the page up to date.
    void follow(const SettingNotifier &setting);

protected:
    // The page's document, once; `showCurrent` then fills it in.
    virtual QWidget *buildDocument() = 0;
    // Puts what is stored now into the document's controls, showing and hiding the rows that
    // depend on it.
    virtual void showCurrent() {}
    // Whether what is stored now differs from what the page last showed.
    virtual bool isOutOfDate() const { return true; }
    // After every change the user made on the page: the page shows what is stored, which is not
    // what the control shows when the settings file refused the change.
    void changeMade();

    SettingsStore &store_;
    AppText text_;

private:
    // Builds the document on first use, then shows what is stored.
    void update();

    SettingsPage page_;
    QPointer<QScrollArea> scroll_;
    bool shown_ = false;
};
