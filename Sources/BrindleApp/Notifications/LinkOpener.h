#pragma once

#include <QUrl>

// Opens a web address in the user's browser.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void open(const QUrl &url) = 0;
};

// The desktop's own handler for the address.
class DesktopLinkOpener final : public LinkOpener {
public:
    void open(const QUrl &url) override;
};
