/*
 * Builds the sheet for setting a trigger by hand: a type list, a chord-key list and a tap-key list
 * sharing one frame, and four modifier boxes, all placed by coordinates measured from the sheet's
 * bottom edge. The controls start from the ManualTriggerChoice made from the given trigger.
 * `choice()` reads them back, and Save turns that choice into the trigger sent through `saved`.
 * Changing the type or the key runs `showControlsOfChoice` again, so only the controls that apply
 * stay visible. Return and Enter are taken by sheet-wide shortcuts that press Save unless an open
 * list holds the key.
 */
#include "BrindleApp/InputTools/RuleEditors/KeyMapping/ManualTriggerSheet.h"

#include "BrindleApp/InputTools/RuleEditors/RuleEditorSheet.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/RuleEditorTexts.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"
#include "BrindleUI/Views/ListKeyGuard.h"

#include <QCheckBox>
#include <QPointer>
#include <QShortcut>

ManualTriggerSheet *ManualTriggerSheet::open(QWidget *owner, const std::optional<KeyMappingTrigger> &trigger,
                                             AppText text) {
    auto *content = new ManualTriggerSheet(ManualTriggerChoice::from(trigger), text);
    // The dismiss callback lives in the dialog, so it goes through this guard and never reaches
    // content that has already been deleted.
    const QPointer<ManualTriggerSheet> self(content);
    // The window manager's close and Escape reach RuleEditorSheet::reject, which runs this
    // callback instead of finishing; the listener then closes the sheet itself after `cancelled`.
    RuleEditorSheet *sheet = RuleEditorSheet::open(owner, content, RuleEditorTexts(text).originalShortcut(), [self] {
        if (self) Q_EMIT self->cancelled();
    });
    sheet->setObjectName(QStringLiteral("manualTriggerSheet"));
    // The content is returned rather than the dialog, so callers connect to its signals and reach
    // the dialog through `dialog()`.
    return content;
}

// The content's window is the RuleEditorSheet it was laid into; anywhere else the cast gives null.
RuleEditorSheet *ManualTriggerSheet::dialog() const { return qobject_cast<RuleEditorSheet *>(window()); }

ManualTriggerSheet::ManualTriggerSheet(const ManualTriggerChoice &shown, AppText text) {
    const RuleEditorTexts texts(text);
    setObjectName(QStringLiteral("manualTriggerContent"));
    // RuleEditorSheet::open fixes the dialog at this size.
    resize(sheetWidth, sheetHeight);
    // The frames are given from the sheet's bottom edge; the tab order is the order made, top to bottom.
    const auto place = [](QWidget *control, int x, int y, int w, int h) {
        // For example, the type list at y 222 with height 28 gets top 280 - 222 - 28 = 30.
        control->setGeometry(x, sheetHeight - y - h, w, h);
    };

    type_ = new HelpPopUpButton(this);
    type_->setObjectName(QStringLiteral("manualType"));
    // The item order is choice.type: 0 a chord, 1 a single tap, 2 a double tap.
    // `showControlsOfChoice` relies on 0 being the chord.
    type_->addItems({texts.keyCombination(), texts.singleModifierTap(), texts.doubleModifierTap()});
    type_->setToolTip(texts.chooseShortcutType());
    place(type_, 20, 222, 220, 28);

    // The chord's key and the tap's key share a place: one of them is shown.
    key_ = new HelpPopUpButton(this);
    key_->setObjectName(QStringLiteral("manualKey"));
    for (const std::uint16_t code : ManualTriggerChoice::keyboardCodes())
        key_->addItem(KeyboardShortcut::displayString(code, 0), int(code));
    key_->setToolTip(texts.chooseShortcutKey());
    place(key_, 20, 178, 220, 28);

    tapKey_ = new HelpPopUpButton(this);
    tapKey_->setObjectName(QStringLiteral("manualModifierKey"));
    for (const std::uint16_t code : ManualTriggerChoice::gestureKeys())
        tapKey_->addItem(text.modifierTapGestureDisplay({code}, 1), int(code));
    tapKey_->setToolTip(texts.chooseTapModifier());
    // This takes the same frame as key_; only one of the two is ever left visible.
    place(tapKey_, 20, 178, 220, 28);

    for (int i = 0; i < int(modifiers_.size()); ++i) {
        auto *box =
            new QCheckBox(KeyboardShortcut::modifierName(ManualTriggerChoice::modifierFlags()[size_t(i)]), this);
        box->setObjectName(QStringLiteral("manualModifier%1").arg(i));
        // There are two boxes to a row: even i at x 20, odd i at x 260. Boxes 0 and 1 have their
        // top at 128, and boxes 2 and 3 at 280 - 94 - 24 = 162.
        place(box, (i % 2) * 240 + 20, 128 - (i / 2) * 34, 220, 24);
        modifiers_[size_t(i)] = box;
    }

    auto *cancel = new HelpButton(this);
    cancel->setObjectName(QStringLiteral("manualCancel"));
    cancel->setText(texts.cancel());
    place(cancel, 290, 16, 88, 28);
    // Cancel only signals; closing the dialog is left to the listener.
    connect(cancel, &QPushButton::clicked, this, &ManualTriggerSheet::cancelled);
    auto *save = new HelpButton(this);
    save->setObjectName(QStringLiteral("manualSave"));
    save->setText(texts.save());
    // RuleEditorSheet::open sets this default again once the content has its dialog.
    save->setDefault(true);
    place(save, 388, 16, 88, 28);
    // The trigger is built from what the controls show at the moment of the click.
    connect(save, &QPushButton::clicked, this, [this] { Q_EMIT saved(choice().trigger()); });
    // Return saves from any control, a pop-up button or Cancel included: left to the focused
    // control, it would open the pop-up or press Cancel. Inside an open list it only picks.
    for (HelpPopUpButton *list : {type_, key_, tapKey_})
        keepListKeysInList(*list);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, save, [this, save] {
            for (const HelpPopUpButton *list : {type_, key_, tapKey_})
                if (listHoldsKey(*list)) return;
            save->click();
        });
    }
    // This runs after every control exists, so each one gets the theme's font.
    for (QWidget *control : findChildren<QWidget *>())
        control->setFont(Theme::font(13));

    // The values are set before the connections, so no change signal fires with half-set controls;
    // visibility is worked out once, at the end.
    type_->setCurrentIndex(shown.type);
    key_->setCurrentIndex(shown.keyIndex);
    tapKey_->setCurrentIndex(shown.gestureKeyIndex);
    for (size_t i = 0; i < modifiers_.size(); ++i)
        modifiers_[i]->setChecked(shown.modifiers[i]);
    // The modifier boxes are not connected: only the type and the key decide what is shown.
    connect(type_, &QComboBox::currentIndexChanged, this, &ManualTriggerSheet::showControlsOfChoice);
    connect(key_, &QComboBox::currentIndexChanged, this, &ManualTriggerSheet::showControlsOfChoice);
    showControlsOfChoice();
}

ManualTriggerChoice ManualTriggerSheet::choice() const {
    ManualTriggerChoice choice;
    // Hidden controls are read too, so a choice keeps the values of the type that is not chosen.
    choice.type = type_->currentIndex();
    choice.keyIndex = key_->currentIndex();
    choice.gestureKeyIndex = tapKey_->currentIndex();
    for (size_t i = 0; i < modifiers_.size(); ++i)
        choice.modifiers[i] = modifiers_[i]->isChecked();
    return choice;
}

void ManualTriggerSheet::showControlsOfChoice() {
    const ManualTriggerChoice now = choice();
    key_->setVisible(now.type == 0);
    // The tap-key list serves both tap types, 1 and 2.
    tapKey_->setVisible(now.type >= 1);
    for (QCheckBox *box : modifiers_)
        box->setVisible(now.showsModifiers());
}
