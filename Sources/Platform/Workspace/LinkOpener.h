#pragma once

#include <QUrl>

// Opens a web address in the user's browser.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // False when the desktop could not open it (no browser, no handler for the address).
    virtual bool open(const QUrl &url) = 0;
};
