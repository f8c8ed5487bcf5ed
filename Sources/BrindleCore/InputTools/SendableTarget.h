#pragma once

#include "BrindleCore/InputTools/KeyMappingShortcut.h"
#include "BrindleCore/Text/AppText.h"

#include <QString>

// Whether a Linux desktop gets a key-mapping target when it is sent. Fn it does not: the kernel's
// Fn key lies past the key codes X11 carries, and no desktop acts on it elsewhere. A stored rule
// sending it stays stored and shown, but never runs, so that its trigger is not swallowed for
// nothing; the editors refuse it as a new target.
namespace SendableTarget {
bool isSendable(const KeyMappingShortcut &target);
// `shown` (the target as the rule table writes it), marked when it cannot be sent here.
QString display(const KeyMappingShortcut &target, const QString &shown, const AppText &text);
QString refusalTitle(const AppText &text);
QString refusalReason(const AppText &text);
} // namespace SendableTarget
