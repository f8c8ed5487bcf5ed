/*
 * Builds the title and body shown when a system action had no effect, in English or Chinese. The
 * title wraps the action's localized name in curly quotes. The body is chosen by the action's id,
 * with one general text for every id not named.
 */
#include "BrindleCore/InputTools/SystemActionTexts.h"

namespace SystemActionTexts {

Notice unavailable(const SystemGestureAction::Definition &action, AppLanguage language) {
    // Every language other than English gets the Chinese texts.
    const bool english = language == AppLanguage::english;
    const QString name = action.localizedName(language);
    Notice notice;
    notice.title = english ? QStringLiteral("“") + name + QStringLiteral("” Is Not Available Here")
                           : QStringLiteral("“") + name + QStringLiteral("”在此桌面不可用");
    if (action.id == u"recordScreen")
        notice.body =
            english ? QStringLiteral("This desktop offers no recording to start: it needs GNOME Shell's "
                                     "screen recorder or a Spectacle that records.")
                    : QStringLiteral("此桌面没有可启动的录屏：需要 GNOME Shell 的屏幕录制，或能录屏的 Spectacle。");
    else if (action.id == u"minimizeWindow")
        notice.body = english ? QStringLiteral("No window manager took the request; on Wayland only KDE's does.")
                              : QStringLiteral("窗口管理器没有接受请求；Wayland 下只有 KDE 支持。");
    else
        notice.body = english ? QStringLiteral("The desktop's tool for it is missing or refused the request.")
                              : QStringLiteral("桌面缺少对应的工具，或拒绝了请求。");
    return notice;
}

} // namespace SystemActionTexts
