/*
 * Supplies the built-in gesture rules and moves the rule list between the settings store and
 * compact JSON bytes. `encode` and `decode` turn a list into a JSON array and back, and
 * `rulesSetting` wraps both in a Setting whose reader falls back to an empty list. `load` reads
 * through that setting. `save` first has UnreadableSettingBackup set aside a stored value it
 * cannot read, then writes. `save` and `hasUnreadableRules` both use `isReadable`, which applies
 * the same test the reader uses before it gives up and returns the empty list.
 */
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/UnreadableSettingBackup.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace MouseGestureRuleDefaults {
namespace {
using Direction = MouseGestureDirection;

// Both default rules that use these codes pass modifier flags 0, which is what the rule's shortcut
// check asks of a system action; any other flags would make those rules unusable.
constexpr std::uint16_t overviewKeyCode = 0xFFFF; // the "missionControl" system action
constexpr std::uint16_t minimizeKeyCode = 0xFFF9; // the "minimizeWindow" system action

// Every default admits all applications through the filter "*" and starts enabled. The id text
// must parse as a UUID, because QUuid::fromString gives the null id for malformed text.
MouseGestureRule defaultRule(const char *id, QList<Direction> gesture, std::uint16_t keyCode, std::uint64_t flags,
                             const QString &note, bool firesImmediately) {
    // The braces fill the fields in their declared order (id, gesture, appFilter, keyCode,
    // modifierFlags, note, firesImmediately, isEnabled), so reordering MouseGestureRule's fields
    // would silently shift these values.
    return MouseGestureRule{QUuid::fromString(QLatin1String(id)),
                            std::move(gesture),
                            QStringLiteral("*"),
                            keyCode,
                            flags,
                            note,
                            firesImmediately,
                            true};
}
} // namespace

// What each stroke does in common Linux applications: the tab chords of browsers and editors,
// the window manager's overview and minimise, and Delete, which file managers take for "move to
// the bin". Super chords would open the desktop's own overview or launcher instead.
const QList<MouseGestureRule> &rules() {
    using namespace KeyboardShortcut;
    // A function-local static: it is built on the first call, and every caller then gets a
    // reference to the same list. Down then right is the only two-stroke default.
    static const QList<MouseGestureRule> defaults{
        defaultRule("12D84F2D-05B9-40EB-8F02-9050337011BD", {Direction::up}, overviewKeyCode, 0,
                    QStringLiteral("控制台"), true),
        defaultRule("E2C4ADEB-5147-420B-B265-2981CE94384F", {Direction::down}, MacKeyCode::t, controlFlag,
                    QStringLiteral("浏览器：新建tab"), false),
        defaultRule("FCA63327-60D8-41FC-B3D6-2FFF8C8DC58E", {Direction::down, Direction::right}, MacKeyCode::w,
                    controlFlag, QStringLiteral("关闭"), true),
        defaultRule("8F161668-5884-4D6B-94E4-7D98013960F2", {Direction::right}, MacKeyCode::tab, controlFlag,
                    QStringLiteral("浏览器：下一个标签"), true),
        defaultRule("7C1221E8-BF64-437F-A7E8-4AD42A150302", {Direction::left}, MacKeyCode::tab, controlFlag | shiftFlag,
                    QStringLiteral("浏览器：上一个标签"), true),
        defaultRule("811A5345-16AF-4E34-99C1-E12482D889CA", {Direction::downLeft}, minimizeKeyCode, 0,
                    QStringLiteral("最小化"), false),
        defaultRule("F127EAE2-71AB-4397-BBF4-277B41401FAD", {Direction::upRight}, MacKeyCode::forwardDelete, 0,
                    QStringLiteral("删除"), false),
    };
    return defaults;
}

// Each rule's own toJson becomes one array element, in list order; an empty list encodes as "[]".
QByteArray encode(const QList<MouseGestureRule> &list) {
    QJsonArray array;
    for (const MouseGestureRule &rule : list)
        array.append(rule.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A parse error, a top level that is not an array, or the first element that fromJson rejects each
// end the decode with that single error. An empty array decodes successfully to an empty list.
Result<QList<MouseGestureRule>, StoredJson::Error> decode(const QByteArray &data) {
    using Decoded = Result<QList<MouseGestureRule>, StoredJson::Error>;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) return Decoded::failure({parseError.errorString()});
    if (!document.isArray()) return Decoded::failure({QStringLiteral("expected an array of rules")});
    QList<MouseGestureRule> list;
    for (const QJsonValue &value : document.array()) {
        auto rule = MouseGestureRule::fromJson(value);
        // Rules decoded before the bad element are dropped along with `list`, so no partial list
        // ever comes back.
        if (!rule) return Decoded::failure(rule.error());
        list.append(std::move(rule).value());
    }
    return Decoded::success(list);
}

// The reader never answers "nothing": a stored value of another variant type, or bytes that fail
// to decode, both give an empty list rather than `rules()`. The writer always stores a QByteArray.
Setting<QList<MouseGestureRule>> rulesSetting(SettingsStore &settings) {
    return Setting<QList<MouseGestureRule>>(
        settings, QString::fromLatin1(rulesKey), rules(),
        [](const SettingsValue &stored) -> std::optional<QList<MouseGestureRule>> {
            const QByteArray *data = std::get_if<QByteArray>(&stored);
            if (!data) return QList<MouseGestureRule>{};
            auto decoded = decode(*data);
            return decoded ? std::move(decoded).value() : QList<MouseGestureRule>{};
        },
        [](const QList<MouseGestureRule> &list) {
            // The optional is built in place, holding a SettingsValue that is itself built in
            // place as the QByteArray alternative.
            return std::optional<SettingsValue>(std::in_place, std::in_place_type<QByteArray>, encode(list));
        });
}

QList<MouseGestureRule> load(SettingsStore &settings) { return rulesSetting(settings).value(); }

namespace {
// Readable means a QByteArray that decodes completely, the same condition under which the
// setting's reader returns the decoded list.
bool isReadable(const SettingsValue &value) {
    const QByteArray *data = std::get_if<QByteArray>(&value);
    return data && decode(*data).isSuccess();
}
} // namespace

bool hasUnreadableRules(const SettingsStore &settings) {
    return UnreadableSettingBackup::hasUnreadable(settings, QString::fromLatin1(rulesKey), isReadable);
}

// The set-aside step has to come before `set`, because the write replaces the unreadable bytes it
// is meant to keep. The result is only that of `set`.
bool save(const QList<MouseGestureRule> &list, SettingsStore &settings) {
    Setting<QList<MouseGestureRule>> stored = rulesSetting(settings);
    UnreadableSettingBackup::setAsideIfUnreadable(settings, stored.key(), isReadable);
    return stored.set(list);
}

} // namespace MouseGestureRuleDefaults
