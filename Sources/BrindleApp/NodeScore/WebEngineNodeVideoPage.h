#pragma once

#include "BrindleApp/NodeScore/NodeVideoPage.h"

// The page played by QtWebEngine in an off-the-record profile, with Chromium's sandbox on: it
// plays nothing for root, whom the sandbox refuses.
NodeVideoPage *makeWebEngineNodeVideoPage(QObject *parent);
