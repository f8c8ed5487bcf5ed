/*
 * Turns a keep-awake failure into its alert text: one fixed Chinese sentence for each kind, and
 * fileError adds the system's reason after its sentence.
 */
#include "BrindleApp/KeepAwake/KeepAwakeFailure.h"

#include <cstring>

// strerror's text follows the process locale, not the app's interface language, and is decoded
// here as local 8-bit.
KeepAwakeFailure KeepAwakeFailure::fromErrno(int error) {
    return {Kind::fileError, QString::fromLocal8Bit(std::strerror(error))};
}

QString KeepAwakeFailure::text() const {
    switch (kind) {
    case Kind::bundledHelperMissing:
        return QStringLiteral("未找到睡眠保护组件，无法启用。");
    case Kind::authorizationFailed:
        return QStringLiteral("管理员授权或睡眠保护组件安装未完成。");
    case Kind::leaseWriteFailed:
        return QStringLiteral("无法创建受限睡眠租约，未启用睡眠保护。");
    case Kind::releaseNotConfirmed:
        return QStringLiteral("睡眠保护服务未确认关闭；已删除睡眠租约，服务将在数秒内自行恢复睡眠。");
    case Kind::fileError:
        return QStringLiteral("无法写入睡眠租约：") + detail;
    }
    return {};
}
