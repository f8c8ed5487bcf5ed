#pragma once

#include "BrindleCore/InputTools/KeyMappingTrigger.h"
#include "BrindleCore/InputTools/RuleEditorTexts.h"
#include "BrindleCore/Text/AppText.h"

#include <QList>
#include <QWidget>
#include <optional>

class HelpPopUpButton;
class QCheckBox;
class RuleEditorSheet;

// Where a key-mapping rule's trigger is set by hand instead of recorded: a chord of a listed key
// and modifiers, or a single or double tap of one modifier key. It stores nothing: Save hands the
// trigger back through `saved`; Cancel, Escape and the window manager's close say `cancelled`.
// Whoever listens closes the sheet (`dialog()->finish()`). Main thread.
class ManualTriggerSheet final : public QWidget {
    Q_OBJECT
public:
    // Opens the sheet at once over `owner`'s window, showing `trigger`.
    static ManualTriggerSheet *open(QWidget *owner, const std::optional<KeyMappingTrigger> &trigger, AppText text);

    // The dialog that holds the sheet.
    RuleEditorSheet *dialog() const;

    void changeType();
    void save();

Q_SIGNALS:
    void saved(const KeyMappingTrigger &trigger);
    void cancelled();

private:
    ManualTriggerSheet(const std::optional<KeyMappingTrigger> &trigger, AppText text);

    AppText text_;
    RuleEditorTexts texts_;
    HelpPopUpButton *manualType_ = nullptr;
    HelpPopUpButton *manualKey_ = nullptr;
    HelpPopUpButton *manualModifierKey_ = nullptr;
    QList<QCheckBox *> modifierButtons_;
};
