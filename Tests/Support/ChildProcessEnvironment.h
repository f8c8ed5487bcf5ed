#pragma once

#include "TemporaryHome.h"

#include <QProcessEnvironment>

// The environment of a program a test starts: the temporary home, headless Qt, a pinned locale
// and zone, plus `extra`. The sanitizers' settings of the test run apply to the child too.
QProcessEnvironment childProcessEnvironment(const TemporaryHome &home, const QHash<QString, QString> &extra = {});
