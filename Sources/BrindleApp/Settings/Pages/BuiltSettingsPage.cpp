#include "BrindleApp/Settings/Pages/BuiltSettingsPage.h"

#include "BrindleCore/Settings/Setting.h"
#include "BrindleUI/Theme/Theme.h"

#include <QScrollArea>

BuiltSettingsPage::BuiltSettingsPage(SettingsPage page, SettingsStore &store, AppText text, QObject *parent)
    : QObject(parent), store_(store), text_(text), page_(page) {}

BuiltSettingsPage::~BuiltSettingsPage() { delete scroll_; }

QWidget *BuiltSettingsPage::pageContent() {
    if (!scroll_) {
        scroll_ = new QScrollArea;
        scroll_->setObjectName(QStringLiteral("settingsScrollView"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll_->setWidgetResizable(true);
        // No Tab stop of its own, where it could show no focus: Tab goes from control to control,
        // and the page scrolls to the one that has the keys.
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->setPalette(Theme::Settings::palette());
    }
    return scroll_;
}

QWidget *BuiltSettingsPage::document() const { return scroll_ ? scroll_->widget() : nullptr; }

void BuiltSettingsPage::pageShown() {
    shown_ = true;
    update();
}

void BuiltSettingsPage::pageLeft() { shown_ = false; }

void BuiltSettingsPage::refresh() {
    if (shown_ && isOutOfDate()) update();
}

void BuiltSettingsPage::follow(const SettingNotifier &setting) {
    connect(&setting, &SettingNotifier::changed, this, &BuiltSettingsPage::refresh);
}

void BuiltSettingsPage::changeMade() {
    // Whether or not anything changed: a change the file refused leaves the stored value as the
    // page last showed it, and the control as the user set it.
    if (shown_) update();
}

void BuiltSettingsPage::update() {
    pageContent();
    if (!scroll_->widget()) {
        QWidget *page = buildDocument();
        page->setProperty("settingsPage", SettingsPages::rawValue(page_));
        scroll_->setWidget(page);
        page->show();
    }
    showCurrent();
}
