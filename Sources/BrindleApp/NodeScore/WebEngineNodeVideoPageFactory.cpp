/*
 * Routes the app's video page factory to the QtWebEngine page.
 */
#include "BrindleApp/NodeScore/WebEngineNodeVideoPage.h"

NodeVideoPage *makeNodeVideoPage(QObject *parent) { return makeWebEngineNodeVideoPage(parent); }
