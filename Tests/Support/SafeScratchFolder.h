#pragma once

#include <QString>

// Tools are only run from folders that no one else can write to, all the way up to "/". Tests
// that install such tools need a scratch folder whose whole chain qualifies; /tmp never does.
namespace SafeScratchFolder {
// Every folder from `folder` up to "/" is owned by root or this user and writable by no one else.
bool chainIsSafe(QString folder);
// A folder whose chain is safe, for QTemporaryDir templates: the build tree when it qualifies,
// else $XDG_RUNTIME_DIR, else (as root) /run/brindle-tests. Empty when none qualifies.
QString root();
} // namespace SafeScratchFolder
