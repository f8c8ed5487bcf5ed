#pragma once

#include "BrindleCore/InputTools/KeyMappingTrigger.h"
#include "BrindleCore/InputTools/ManualTriggerChoice.h"
#include "BrindleCore/Text/AppText.h"

#include <QWidget>
#include <array>
#include <optional>

class HelpPopUpButton;
class QCheckBox;
class RuleEditorSheet;

// Where a key-mapping rule's trigger is set by hand instead of recorded: a chord of a listed key
// and modifiers, or a single or double tap of one modifier key. It stores nothing: Save (or
// Return) hands the trigger back through `saved`; Cancel, Escape and the window manager's close
// say `cancelled`. Whoever listens closes the sheet with `dialog()->finish()`. Main thread.
class ManualTriggerSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 500;
    static constexpr int sheetHeight = 280;

    // Opens the sheet at once over `owner`'s window, showing `trigger` (none: the first key of a
    // chord, no modifier).
    static ManualTriggerSheet *open(QWidget *owner, const std::optional<KeyMappingTrigger> &trigger, AppText text);

    // The dialog that holds the sheet.
    RuleEditorSheet *dialog() const;

Q_SIGNALS:
    void saved(const KeyMappingTrigger &trigger);
    void cancelled();

private:
    ManualTriggerSheet(const ManualTriggerChoice &shown, AppText text);

    // What the controls now say.
    ManualTriggerChoice choice() const;
    // Shows the controls that mean something for the chosen type and key.
    void showControlsOfChoice();

    HelpPopUpButton *type_ = nullptr;
    HelpPopUpButton *key_ = nullptr;
    HelpPopUpButton *tapKey_ = nullptr;
    std::array<QCheckBox *, 4> modifiers_{}; // in the order of `ManualTriggerChoice::modifierFlags`
};
