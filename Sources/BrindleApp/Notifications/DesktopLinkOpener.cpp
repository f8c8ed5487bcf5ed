/*
 * Opens each address with the desktop's default handler through QDesktopServices.
 */
#include "BrindleApp/Notifications/LinkOpener.h"

#include <QDesktopServices>

void DesktopLinkOpener::open(const QUrl &url) { QDesktopServices::openUrl(url); }
