/*
 * Builds the interface texts that take an argument, choosing each language's text through pick or
 * isEnglish. Where word order differs between the languages, the function tests isEnglish and
 * assembles each order whole instead of picking a fragment. The modifier-gesture text names a
 * known left and right pair by its modifier. Otherwise it lists each key by name, in ascending
 * code order.
 */
#include "BrindleCore/Text/AppText.h"

#include <QList>
#include <algorithm>
#include <utility>
#include <vector>

QString AppText::foundNewVersion(const QString &version) const {
    return isEnglish() ? QStringLiteral("Version ") + version + QStringLiteral(" Is Available")
                       : QStringLiteral("发现新版本 ") + version;
}

// Chinese puts a full-width comma before the text, English a comma and a space, so the result can
// be appended to a label.
QString AppText::accessibilityStyle(const QString &text) const { return pick(u"，", u", ") + text; }

QString AppText::cliOccupiedCount(qint64 count) const {
    return QString::number(count) + pick(u" 个占用", u" occupied");
}

// E.g. pid 412 with tty "pts/3" gives "Occupied · PID 412 · pts/3" in English; without a tty the
// text ends after the pid.
QString AppText::cliOccupied(qint64 pid, const std::optional<QString> &tty) const {
    QString text = pick(u"占用中 · PID ", u"Occupied · PID ") + QString::number(pid);
    if (tty) text += QStringLiteral(" · ") + *tty;
    return text;
}

QString AppText::codexClientRunning(const QString &text) const { return pick(u"已运行 ", u"Running ") + text; }

QString AppText::codexClientLastActive(const QString &text) const { return pick(u"最后活跃 ", u"Last active ") + text; }

QString AppText::readInputStatus(bool isAuthorized) const {
    return pick(u"读取 /dev/input：", u"Reading /dev/input: ") +
           (isAuthorized ? pick(u"已授权", u"Authorized") : pick(u"未授权", u"Not Authorized"));
}

QString AppText::emitInputStatus(bool isAuthorized) const {
    return pick(u"写入 /dev/uinput：", u"Writing /dev/uinput: ") +
           (isAuthorized ? pick(u"已授权", u"Authorized") : pick(u"未授权", u"Not Authorized"));
}

// Both keys of one modifier read as that modifier alone ("Super 双击" / "Double Super"); the count
// comes after the keys in Chinese and before them in English.
QString AppText::modifierTapGestureDisplay(const QSet<quint16> &keyCodes, qint64 tapCount) const {
    // Each entry is the two codes that modifierGestureKeyName names as the right and left keys of
    // one modifier. 63 (Fn) has no pair.
    static const QList<std::pair<QSet<quint16>, QStringView>> pairs{
        {{54, 55}, u"Super"}, {{56, 60}, u"Shift"}, {{58, 61}, u"Alt"}, {{59, 62}, u"Ctrl"}};
    QString keys;
    // Sets are compared whole: a single key, or a pair plus another key, matches no entry and
    // falls to the per-key listing.
    for (const auto &[pair, name] : pairs)
        if (keyCodes == pair) keys = name.toString();
    if (keys.isEmpty()) {
        // QSet has no order, so the codes are sorted for a fixed listing. E.g. {61, 56} in English
        // gives "Left Shift + Right Alt".
        std::vector<quint16> sorted(keyCodes.cbegin(), keyCodes.cend());
        std::sort(sorted.begin(), sorted.end());
        const QString separator = pick(u"、", u" + ");
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (i > 0) keys += separator;
            keys += modifierGestureKeyName(sorted[i]);
        }
    }
    // Only a count of exactly 1 is a single tap: 0, 2 and 3 all read as double.
    if (isEnglish()) return (tapCount == 1 ? QStringLiteral("Tap ") : QStringLiteral("Double ")) + keys;
    return keys + (tapCount == 1 ? QStringLiteral(" 单击") : QStringLiteral(" 双击"));
}

// Codes outside the switch read as a generic modifier name. Fn is the same text in both languages.
QString AppText::modifierGestureKeyName(quint16 keyCode) const {
    switch (keyCode) {
    case 54:
        return pick(u"右 Super", u"Right Super");
    case 55:
        return pick(u"左 Super", u"Left Super");
    case 56:
        return pick(u"左 Shift", u"Left Shift");
    case 58:
        return pick(u"左 Alt", u"Left Alt");
    case 59:
        return pick(u"左 Ctrl", u"Left Ctrl");
    case 60:
        return pick(u"右 Shift", u"Right Shift");
    case 61:
        return pick(u"右 Alt", u"Right Alt");
    case 62:
        return pick(u"右 Ctrl", u"Right Ctrl");
    case 63:
        return QStringLiteral("Fn");
    default:
        return pick(u"修饰键", u"Modifier Key");
    }
}

// The verb comes after the time in Chinese and before it in English.
QString AppText::resetsIn(const QString &text) const {
    // E.g. "2h" gives "resets in 2h" in English and "2h后重置" in Chinese, with no space, unlike
    // weeklyReset.
    return isEnglish() ? QStringLiteral("resets in ") + text : text + QStringLiteral("后重置");
}

QString AppText::weeklyReset(const QString &text) const {
    return isEnglish() ? QStringLiteral("Resets ") + text : text + QStringLiteral(" 重置");
}

QString AppText::runningTaskCount(qint64 count) const { return QString::number(count) + pick(u" 运行中", u" running"); }

QString AppText::updatedAt(const QString &text) const { return pick(u"更新于 ", u"Updated ") + text; }

// The templates keep their placeholders for the formatter to fill. The Chinese running line puts
// "开始" (started) after {relative}, where English puts "started" before it.
TaskStatusPresentationText AppText::taskStatusPresentationText() const {
    if (isEnglish())
        return {QStringLiteral("Just now"), QStringLiteral("Running {duration} · started {relative}"),
                QStringLiteral("{relative} · Duration {duration}"), QStringLiteral("{relative} · Exit code {exitCode}"),
                QStringLiteral("Interrupted")};
    return {QStringLiteral("刚刚"), QStringLiteral("已运行 {duration} · {relative}开始"),
            QStringLiteral("{relative} · 耗时 {duration}"), QStringLiteral("{relative} · 退出码 {exitCode}"),
            QStringLiteral("已中断")};
}
