#pragma once

#include "BrindleApp/Spine/SettingsPageSource.h"

#include <QPointer>
#include <QWidget>

// A page with nothing on it, to leave an editor's page for.
class PlainSettingsPage final : public SettingsPageSource {
public:
    ~PlainSettingsPage() override { delete view_; }
    SettingsPage settingsPage() const override { return SettingsPage::general; }
    QWidget *pageContent() override {
        if (!view_) view_ = new QWidget;
        return view_;
    }

private:
    QPointer<QWidget> view_;
};
