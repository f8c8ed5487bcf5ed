/*
 * Builds the sheet where a trigger is set by hand, fills its controls from an existing trigger,
 * and turns them back into a trigger on Save. `open` creates the content, wraps it in a
 * RuleEditorSheet whose close path emits `cancelled`, then calls `changeType` once so only the
 * controls for the current type show. The constructor lays out fixed frames and seeds the pop-ups
 * and the four modifier boxes from a ManualTriggerChoice, connecting the index signals only after
 * seeding. `save` reads every control into a fresh choice and emits its trigger.
 */
#include "BrindleApp/RuleEditors/KeyMapping/ManualTriggerSheet.h"

#include "BrindleApp/RuleEditors/RuleEditorSheet.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/ManualTriggerChoice.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QCheckBox>
#include <QPointer>

ManualTriggerSheet *ManualTriggerSheet::open(QWidget *owner, const std::optional<KeyMappingTrigger> &trigger,
                                             AppText text) {
    auto *content = new ManualTriggerSheet(trigger, text);
    // The close callback can run after the content is destroyed; the QPointer is then null and no
    // signal is sent on a deleted object.
    const QPointer<ManualTriggerSheet> self(content);
    // Escape and the window manager's close are Cancel.
    RuleEditorSheet *sheet = RuleEditorSheet::open(owner, content, content->texts_.originalShortcut(), [self] {
        if (self) Q_EMIT self->cancelled();
    });
    sheet->setObjectName(QStringLiteral("manualTriggerSheet"));
    // The index signals are connected only after seeding, so this first call is what makes the
    // visible controls match the seeded type.
    content->changeType();
    return content;
}

// Null whenever the top-level window is not a RuleEditorSheet.
RuleEditorSheet *ManualTriggerSheet::dialog() const { return qobject_cast<RuleEditorSheet *>(window()); }

ManualTriggerSheet::ManualTriggerSheet(const std::optional<KeyMappingTrigger> &trigger, AppText text)
    : text_(text), texts_(text) {
    QWidget *content = this;
    content->setObjectName(QStringLiteral("manualTriggerContent"));
    content->resize(500, 280);
    // The frames are given from the sheet's bottom edge.
    const auto place = [](QWidget *control, int x, int y, int w, int h) { control->setGeometry(x, 280 - y - h, w, h); };

    manualType_ = new HelpPopUpButton(content);
    manualType_->setObjectName(QStringLiteral("manualType"));
    manualType_->addItems({texts_.keyCombination(), texts_.singleModifierTap(), texts_.doubleModifierTap()});
    manualType_->setToolTip(texts_.chooseShortcutType());
    place(manualType_, 20, 222, 220, 28);

    manualKey_ = new HelpPopUpButton(content);
    manualKey_->setObjectName(QStringLiteral("manualKey"));
    // Each item keeps its key code as data, while the choice works from the item's index.
    for (const std::uint16_t code : ManualTriggerChoice::keyboardCodes())
        manualKey_->addItem(KeyboardShortcut::displayString(code, 0), int(code));
    manualKey_->setToolTip(texts_.chooseShortcutKey());
    place(manualKey_, 20, 178, 220, 28);

    manualModifierKey_ = new HelpPopUpButton(content);
    manualModifierKey_->setObjectName(QStringLiteral("manualModifierKey"));
    for (const std::uint16_t key : ManualTriggerChoice::gestureKeys())
        manualModifierKey_->addItem(text_.modifierTapGestureDisplay({key}, 1), int(key));
    manualModifierKey_->setToolTip(texts_.chooseTapModifier());
    // Shares the key pop-up's frame; `changeType` shows only one of the two.
    place(manualModifierKey_, 20, 178, 220, 28);

    // Box i takes its label from flags[i] but its state from choice.modifiers[i], so this order
    // must match the order the choice uses.
    static constexpr std::uint64_t flags[] = {KeyboardShortcut::controlFlag, KeyboardShortcut::optionFlag,
                                              KeyboardShortcut::shiftFlag, KeyboardShortcut::commandFlag};
    modifierButtons_.clear();
    for (int i = 0; i < 4; ++i) {
        auto *box = new QCheckBox(KeyboardShortcut::modifierName(flags[i]), content);
        box->setObjectName(QStringLiteral("manualModifier%1").arg(i));
        // Two columns and two rows: boxes 0 and 1 at bottom 128 (x 20 and 260), boxes 2 and 3 at
        // bottom 94.
        place(box, (i % 2) * 240 + 20, 128 - (i / 2) * 34, 220, 24);
        modifierButtons_ << box;
    }

    auto *cancel = new HelpButton(content);
    cancel->setObjectName(QStringLiteral("manualCancel"));
    cancel->setText(texts_.cancel());
    place(cancel, 290, 16, 88, 28);
    // Cancel only signals; the listener closes the sheet.
    connect(cancel, &QPushButton::clicked, this, &ManualTriggerSheet::cancelled);
    auto *saveButton = new HelpButton(content);
    saveButton->setObjectName(QStringLiteral("manualSave"));
    saveButton->setText(texts_.save());
    // Return presses Save.
    saveButton->setDefault(true);
    place(saveButton, 388, 16, 88, 28);
    connect(saveButton, &QPushButton::clicked, this, &ManualTriggerSheet::save);
    // Runs once after every control exists, so controls added later would not get this font.
    for (QWidget *control : content->findChildren<QWidget *>())
        control->setFont(Theme::font(13));

    const ManualTriggerChoice choice = ManualTriggerChoice::from(trigger);
    manualType_->setCurrentIndex(choice.type);
    manualKey_->setCurrentIndex(choice.keyIndex);
    manualModifierKey_->setCurrentIndex(choice.gestureKeyIndex);
    for (int i = 0; i < 4; ++i)
        modifierButtons_[i]->setChecked(choice.modifiers[size_t(i)]);
    connect(manualType_, &QComboBox::currentIndexChanged, this, &ManualTriggerSheet::changeType);
    // A key change re-runs `changeType` too, because `showsModifiers` is judged from both the type
    // and the key index.
    connect(manualKey_, &QComboBox::currentIndexChanged, this, &ManualTriggerSheet::changeType);
}

void ManualTriggerSheet::changeType() {
    ManualTriggerChoice choice;
    choice.type = manualType_->currentIndex();
    choice.keyIndex = manualKey_->currentIndex();
    // Index 0 is the key combination, 1 and 2 the single and double modifier taps, in the order
    // added to the type pop-up.
    manualKey_->setVisible(choice.type == 0);
    manualModifierKey_->setVisible(choice.type >= 1);
    for (QCheckBox *box : std::as_const(modifierButtons_))
        box->setVisible(choice.showsModifiers());
}

// Reads every control, hidden ones included, and leaves it to the choice to turn them into a
// trigger.
void ManualTriggerSheet::save() {
    ManualTriggerChoice choice;
    choice.type = manualType_->currentIndex();
    choice.keyIndex = manualKey_->currentIndex();
    choice.gestureKeyIndex = manualModifierKey_->currentIndex();
    for (int i = 0; i < 4; ++i)
        choice.modifiers[size_t(i)] = modifierButtons_[i]->isChecked();
    Q_EMIT saved(choice.trigger());
}
