#pragma once

#include "BrindleApp/Spine/SettingsPageSource.h"

#include <functional>

// A page whose source is made the first time the page is shown, so that a window never opened
// on it costs nothing. The made source must outlive this one. Main thread.
class PageMadeOnShow final : public SettingsPageSource {
public:
    PageMadeOnShow(SettingsPage page, std::function<SettingsPageSource &()> make)
        : page_(page), make_(std::move(make)) {}

    SettingsPage settingsPage() const override { return page_; }
    QMargins pageMargins() const override { return made_ ? made_->pageMargins() : QMargins(); }
    QWidget *pageContent() override { return made().pageContent(); }
    void pageShown() override { made().pageShown(); }
    void pageLeft() override {
        if (made_) made_->pageLeft();
    }
    void windowDeactivated() override {
        if (made_) made_->windowDeactivated();
    }

    // The source; none before the page was first shown.
    SettingsPageSource *source() const { return made_; }

private:
    SettingsPageSource &made() {
        if (!made_) made_ = &make_();
        return *made_;
    }

    SettingsPage page_;
    std::function<SettingsPageSource &()> make_;
    SettingsPageSource *made_ = nullptr;
};
