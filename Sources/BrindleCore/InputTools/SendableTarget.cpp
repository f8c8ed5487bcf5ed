/*
 * Decides whether a key-mapping target can be sent on Linux and supplies the texts that mark or
 * refuse one that cannot; a target is unsendable exactly when `isFunctionKey` says so.
 */
#include "BrindleCore/InputTools/SendableTarget.h"

namespace SendableTarget {
bool isSendable(const KeyMappingShortcut &target) { return !target.isFunctionKey(); }

QString display(const KeyMappingShortcut &target, const QString &shown, const AppText &text) {
    // The note is appended to the shown text rather than replacing it, so the target stays
    // recognisable.
    return isSendable(target) ? shown : shown + text.pick(u"（此处无法发送）", u" (cannot be sent here)");
}

QString refusalTitle(const AppText &text) { return text.pick(u"无法发送 Fn", u"Fn Cannot Be Sent"); }

QString refusalReason(const AppText &text) {
    return text.pick(
        u"Linux 桌面不会响应 Fn 键：X11 无法传递它，其它桌面也不把它当作按键使用。请选择其它按键或系统操作。",
        u"Linux desktops do nothing with the Fn key: X11 cannot carry it, and other desktops give it no "
        u"use. Choose another key or a system action.");
}
} // namespace SendableTarget
