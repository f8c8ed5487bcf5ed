// The input tools' rule lists as the settings file stores them: the key-mapping rules, then after
// a separator the gesture rules, then the excluded applications. Each list that decodes must come
// back the same from its own stored form, read the same every time, and give every key-mapping
// rule an id of its own; the engines then meet the rules.
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingEngine.h"
#include "BrindleCore/InputTools/KeyMappingRuleCoding.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleCore/InputTools/MouseGestureRuleMatcher.h"
#include "FuzzSupport.h"

#include <QSet>

namespace {
void checkKeyMappings(const QByteArray &bytes) {
    qsizetype reidentified = 0;
    // The decoder reports in reidentified how many rules it gave new ids.
    const auto rules = KeyMappingRuleCoding::decode(bytes, &reidentified);
    if (!rules) return;
    QSet<QUuid> ids;
    for (const KeyMappingRule &rule : rules.value())
        ids.insert(rule.id);
    // Ids must be distinct after decoding, even when the stored list repeats one.
    Fuzz::require(ids.size() == rules.value().size(), "two key-mapping rules with one id");
    // One holder of each repeated id can keep it, so fewer rules than there are can be renamed.
    // For example, three rules sharing one id allow at most two. The floor of 1 lets an empty list
    // report zero.
    Fuzz::require(reidentified >= 0 && reidentified < qMax<qsizetype>(rules.value().size(), 1),
                  "more rules given new ids than could repeat one");
    const auto twice = KeyMappingRuleCoding::decode(bytes);
    Fuzz::require(twice && twice.value() == rules.value(), "key-mapping rules read differently twice");
    // The count starts at -1, so a decode that never writes it fails the zero test. The encoded
    // form already carries distinct ids, so nothing may be renamed.
    qsizetype none = -1;
    const auto again = KeyMappingRuleCoding::decode(KeyMappingRuleCoding::encode(rules.value()), &none);
    Fuzz::require(again.isSuccess(), "key-mapping rules that their own decoder refuses");
    Fuzz::require(again.value() == rules.value() && none == 0, "key-mapping rules that change through their encoding");

    // The active rules as the engine keeps them: each one valid, none conflicting with an earlier one.
    QList<KeyMappingRule> active;
    // The active set is built in list order: disabled or incomplete rules are skipped, and a rule
    // conflicting with one already kept loses to it.
    for (const KeyMappingRule &rule : rules.value()) {
        if (!rule.isEnabled || !rule.isComplete()) continue;
        if (KeyMappingRule::conflictingRule(rule, active)) continue;
        active.append(rule);
    }
    // The list searched includes the rule itself, so this passes only if a rule is never reported
    // as conflicting with itself.
    for (const KeyMappingRule &rule : std::as_const(active))
        Fuzz::require(!KeyMappingRule::conflictingRule(rule, active), "two active rules that conflict");
    KeyMappingEngine engine;
    for (const KeyMappingRule &rule : std::as_const(active)) {
        // Only shortcut triggers can be pressed here; rules with other triggers are left out.
        const KeyMappingShortcut *chord = rule.trigger->asShortcut();
        if (!chord) continue;
        const auto down =
            engine.process(KeyMappingEngine::Phase::down, chord->keyCode, chord->flags, false, false, active);
        Fuzz::require(down.has_value() && down->isValidTarget(), "an active chord that maps to nothing valid");
        // The up carries no flags, yet it must return the down's result. The engine therefore has
        // to remember what each pressed key was mapped to.
        const auto up = engine.process(KeyMappingEngine::Phase::up, chord->keyCode, 0, false, false, active);
        Fuzz::require(up == down, "the up of a mapped key that is not its down's target");
    }
    // Every down above was matched by an up, so nothing may remain held.
    Fuzz::require(engine.releaseAll().isEmpty(), "keys still held after every up");
}

void checkGestures(const QByteArray &bytes) {
    const auto rules = MouseGestureRuleDefaults::decode(bytes);
    if (!rules) return;
    const auto again = MouseGestureRuleDefaults::decode(MouseGestureRuleDefaults::encode(rules.value()));
    Fuzz::require(again.isSuccess(), "gesture rules that their own decoder refuses");
    Fuzz::require(again.value() == rules.value(), "gesture rules that change through their encoding");
    for (const MouseGestureRule &rule : rules.value()) {
        // A decoded gesture may have at most two strokes.
        Fuzz::require(rule.gesture.size() <= 2, "a gesture of more than two strokes");
        (void)rule.displayGesture();
        if (rule.isUsable()) {
            // Any usable rule whose filter takes this application must make its gesture match
            // something. An earlier rule with the same gesture may be the one found.
            const auto match =
                MouseGestureRuleMatcher::firstMatch(rule.gesture, QStringLiteral("firefox"), rules.value());
            Fuzz::require(!MouseGestureRuleMatcher::matches(rule.appFilter, QStringLiteral("firefox")) ||
                              match.has_value(),
                          "a usable rule for this application that matches nothing");
        }
        (void)MouseGestureRuleMatcher::matches(rule.appFilter, std::nullopt);
    }
}

void checkExclusions(const QByteArray &bytes) {
    InMemorySettingsStore settings;
    // The raw bytes are stored under the exclusions key, as a settings file would hold them.
    settings.setValue(QString::fromLatin1(MouseGesturePreferences::exclusionsDefaultsKey), SettingsValue{bytes});
    const MouseGesturePreferences loaded = MouseGesturePreferences::load(settings);
    loaded.save(settings);
    const MouseGesturePreferences again = MouseGesturePreferences::load(settings);
    Fuzz::require(again == loaded, "excluded applications that change when saved and read again");
    for (const MouseGestureExcludedApplication &application : loaded.excludedApplications) {
        // The copy has gestures switched on, so allows reflects only the exclusion. Exclude and
        // remove act on the copy and leave loaded untouched for the next application.
        MouseGesturePreferences on = loaded;
        on.isEnabled = true;
        Fuzz::require(!on.allows(application.bundleIdentifier), "an excluded application that gestures act in");
        on.exclude(application);
        on.removeExclusion(application.bundleIdentifier);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The gesture and exclusion checks run only when the input holds enough separators to reach
    // them.
    const QList<QByteArray> parts = Fuzz::parts(data, size, 3);
    checkKeyMappings(parts.first());
    if (parts.size() > 1) checkGestures(parts.at(1));
    if (parts.size() > 2) checkExclusions(parts.at(2));
    return 0;
}
