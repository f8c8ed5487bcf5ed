/*
 * Passes the address to QDesktopServices and returns whether it was handled.
 */
#include "Platform/Linux/DesktopLinkOpener.h"

#include <QDesktopServices>

bool DesktopLinkOpener::open(const QUrl &url) { return QDesktopServices::openUrl(url); }
