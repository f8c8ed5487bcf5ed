#include "BrindleCore/Text/AppText.h"

#include <algorithm>
#include <vector>

QString AppText::foundNewVersion(const QString &version) const {
    return isEnglish() ? QStringLiteral("Version ") + version + QStringLiteral(" Is Available")
                       : QStringLiteral("发现新版本 ") + version;
}

QString AppText::accessibilityStyle(const QString &text) const { return pick(u"，", u", ") + text; }

QString AppText::cliOccupiedCount(qint64 count) const {
    return QString::number(count) + pick(u" 个占用", u" occupied");
}

QString AppText::cliOccupied(qint64 pid, const std::optional<QString> &tty) const {
    QString text = pick(u"占用中 · PID ", u"Occupied · PID ") + QString::number(pid);
    if (tty) text += QStringLiteral(" · ") + *tty;
    return text;
}

QString AppText::codexClientRunning(const QString &text) const { return pick(u"已运行 ", u"Running ") + text; }

QString AppText::codexClientLastActive(const QString &text) const { return pick(u"最后活跃 ", u"Last active ") + text; }

QString AppText::readInputStatus(bool isAuthorized) const {
    return pick(u"输入监听：", u"Input Monitoring: ") +
           (isAuthorized ? pick(u"已授权", u"Authorized") : pick(u"未授权", u"Not Authorized"));
}

QString AppText::emitInputStatus(bool isAuthorized) const {
    return pick(u"辅助功能：", u"Accessibility: ") +
           (isAuthorized ? pick(u"已授权", u"Authorized") : pick(u"未授权", u"Not Authorized"));
}

QString AppText::modifierTapGestureDisplay(const QSet<quint16> &keyCodes, qint64 tapCount) const {
    QString keys;
    if (keyCodes == QSet<quint16>{54, 55}) {
        keys = pick(u"任意 ⌘", u"Any ⌘");
    } else {
        std::vector<quint16> sorted(keyCodes.cbegin(), keyCodes.cend());
        std::sort(sorted.begin(), sorted.end());
        const QString separator = pick(u"、", u" + ");
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (i > 0) keys += separator;
            keys += modifierGestureKeyName(sorted[i]);
        }
    }
    return keys + u' ' + (tapCount == 1 ? pick(u"单击", u"Single Tap") : pick(u"双击", u"Double Tap"));
}

QString AppText::modifierGestureKeyName(quint16 keyCode) const {
    switch (keyCode) {
    case 54:
        return pick(u"右 ⌘", u"Right ⌘");
    case 55:
        return pick(u"左 ⌘", u"Left ⌘");
    case 56:
        return pick(u"左 ⇧", u"Left ⇧");
    case 58:
        return pick(u"左 ⌥", u"Left ⌥");
    case 59:
        return pick(u"左 ⌃", u"Left ⌃");
    case 60:
        return pick(u"右 ⇧", u"Right ⇧");
    case 61:
        return pick(u"右 ⌥", u"Right ⌥");
    case 62:
        return pick(u"右 ⌃", u"Right ⌃");
    case 63:
        return QStringLiteral("Fn / 🌐");
    default:
        return pick(u"修饰键", u"Modifier Key");
    }
}

// The verb comes after the time in Chinese and before it in English.
QString AppText::resetsIn(const QString &text) const {
    return isEnglish() ? QStringLiteral("resets in ") + text : text + QStringLiteral("后重置");
}

QString AppText::weeklyReset(const QString &text) const {
    return isEnglish() ? QStringLiteral("Resets ") + text : text + QStringLiteral(" 重置");
}

QString AppText::runningTaskCount(qint64 count) const { return QString::number(count) + pick(u" 运行中", u" running"); }

QString AppText::updatedAt(const QString &text) const { return pick(u"更新于 ", u"Updated ") + text; }

TaskStatusPresentationText AppText::taskStatusPresentationText() const {
    if (isEnglish())
        return {QStringLiteral("Just now"), QStringLiteral("Running {duration} · started {relative}"),
                QStringLiteral("{relative} · Duration {duration}"), QStringLiteral("{relative} · Exit code {exitCode}"),
                QStringLiteral("Interrupted")};
    return {QStringLiteral("刚刚"), QStringLiteral("已运行 {duration} · {relative}开始"),
            QStringLiteral("{relative} · 耗时 {duration}"), QStringLiteral("{relative} · 退出码 {exitCode}"),
            QStringLiteral("已中断")};
}
