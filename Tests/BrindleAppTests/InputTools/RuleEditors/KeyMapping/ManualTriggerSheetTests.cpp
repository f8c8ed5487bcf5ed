#include "BrindleApp/InputTools/RuleEditors/KeyMapping/ManualTriggerSheet.h"
#include "BrindleApp/InputTools/RuleEditors/RuleEditorSheet.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleUI/Theme/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

// A failure names the triggers it compares.
[[maybe_unused]] static void PrintTo(const KeyMappingTrigger &trigger, std::ostream *out) {
    if (const KeyMappingShortcut *chord = trigger.asShortcut()) {
        *out << "chord of key " << chord->keyCode << " with flags 0x" << std::hex << chord->flags << std::dec;
    } else if (const KeyMappingTrigger::ModifierTap *tap = trigger.asModifierTap()) {
        *out << tap->tapCount << " tap(s) of";
        for (const std::uint16_t key : tap->keyCodes)
            *out << ' ' << key;
    }
}

namespace {

constexpr auto cmd = KeyboardShortcut::commandFlag;
constexpr auto shift = KeyboardShortcut::shiftFlag;

// The sheet as a user meets it: over a window of its own, active, with what it hands back
// recorded. Like the editor, the test closes the sheet once it has answered.
class ManualTriggerSheetTests : public ::testing::Test {
protected:
    void SetUp() override {
        // Two letters typed to a list are one search however slowly the machine delivers them.
        keyboardInterval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(60 * 1000);
        owner.setPalette(Theme::Settings::palette());
        owner.resize(672, 520);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }

    void TearDown() override {
        if (sheet) sheet->dialog()->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setKeyboardInputInterval(keyboardInterval);
    }

    void open(std::optional<KeyMappingTrigger> trigger, AppLanguage language = AppLanguage::simplifiedChinese) {
        sheet = ManualTriggerSheet::open(&owner, trigger, AppText{language});
        ASSERT_NE(sheet, nullptr);
        QObject::connect(sheet, &ManualTriggerSheet::saved, [this](const KeyMappingTrigger &chosen) {
            saved << chosen;
            sheet->dialog()->finish();
        });
        QObject::connect(sheet, &ManualTriggerSheet::cancelled, [this] {
            ++cancels;
            sheet->dialog()->finish();
        });
        // (A window-modal dialog says it is active as soon as its owner is: wait for the keyboard.)
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet->dialog(); }, 5000));
    }

    template <class T> T *child(const QString &name) {
        T *found = sheet->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QComboBox *type() { return child<QComboBox>(QStringLiteral("manualType")); }
    QComboBox *keyList() { return child<QComboBox>(QStringLiteral("manualKey")); }
    QComboBox *tapKey() { return child<QComboBox>(QStringLiteral("manualModifierKey")); }
    QCheckBox *modifier(int i) { return child<QCheckBox>(QStringLiteral("manualModifier%1").arg(i)); }

    // Keys as typed: they reach whatever has the keyboard focus in the active window, or the
    // open pop-up list.
    void type(const QList<Qt::Key> &keys) {
        for (const Qt::Key key : keys) {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
                continue;
            }
            // Offscreen, a closed list's window keeps the focus window's place: the keys go to the
            // window that is active again, as on a desktop.
            QWindow *window = QGuiApplication::focusWindow();
            if ((!window || !window->isVisible()) && QApplication::activeWindow())
                window = QApplication::activeWindow()->windowHandle();
            ASSERT_NE(window, nullptr);
            QTest::keyClick(window, key);
        }
    }
    // Opens `list`'s pop-up with the mouse and clicks the item titled `title`. (The pop-up opens
    // on the press; where it covers the list, a slow release would choose the item under it.)
    void pick(QComboBox *list, const QString &title) {
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible()) << "the list is hidden";
        QTest::mousePress(list, Qt::LeftButton);
        QAbstractItemView *view = list->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
        const QModelIndex item = view->model()->index(list->findText(title), 0);
        ASSERT_TRUE(item.isValid()) << title.toStdString();
        view->scrollTo(item);
        // The pop-up takes a release only once the pointer has moved away from where it opened.
        QTest::mouseMove(view->viewport(), view->visualRect(item).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 5000));
        EXPECT_EQ(list->currentText(), title);
    }
    void click(QAbstractButton *button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A check box takes clicks on its box and title only.
    void click(QCheckBox *box) {
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect target = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, target.center());
    }
    bool closed() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sheet.isNull();
    }

    QWidget owner;
    QPointer<ManualTriggerSheet> sheet;
    QList<KeyMappingTrigger> saved;
    int cancels = 0;
    int keyboardInterval = 0;
};

} // namespace

TEST_F(ManualTriggerSheetTests, BuiltFromTheKeyboardAlone) {
    const struct {
        const char *what;
        std::optional<KeyMappingTrigger> shown;
        QList<Qt::Key> keys;
        KeyMappingTrigger expected;
    } cases[] = {
        // Type, then Tab to the tap key (the chord's key list is hidden), two down: left Alt.
        {"a single tap",
         std::nullopt,
         {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         KeyMappingTrigger::modifierTap({MacKeyCode::option}, 1)},
        {"a double tap",
         std::nullopt,
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         KeyMappingTrigger::modifierTap({MacKeyCode::command}, 2)},
        // Tab past Control and Alt; Space ticks Shift and Super.
        {"a chord typed by its letter",
         std::nullopt,
         {Qt::Key_Tab, Qt::Key_K, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space,
          Qt::Key_Return},
         KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift})},
        {"the last key of the list",
         std::nullopt,
         {Qt::Key_Tab, Qt::Key_End, Qt::Key_Return},
         KeyMappingTrigger::shortcut({MacKeyCode::upArrow, 0})},
        // The sheet shows the rule's trigger: Return at once hands it back unchanged.
        {"the shown chord",
         KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift}),
         {Qt::Key_Return},
         KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift})},
        {"the shown tap, turned into a single one",
         KeyMappingTrigger::modifierTap({MacKeyCode::rightOption}, 2),
         {Qt::Key_Up, Qt::Key_Return},
         KeyMappingTrigger::modifierTap({MacKeyCode::rightOption}, 1)},
        // A chord of Fn alone is a tap of Fn: its modifier boxes go away as the key is chosen.
        {"Fn as the chord's key",
         std::nullopt,
         {Qt::Key_Tab, Qt::Key_F, Qt::Key_N, Qt::Key_Return},
         KeyMappingTrigger::modifierTap({MacKeyCode::function}, 1)},
        // Return saves wherever the focus is, Cancel included; inside an open list it picks.
        {"Return on Cancel",
         std::nullopt,
         {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return},
         KeyMappingTrigger::shortcut({MacKeyCode::a, 0})},
        {"Return in the open type list, then again",
         std::nullopt,
         {Qt::Key_Space, Qt::Key_Down, Qt::Key_Return, Qt::Key_Return},
         KeyMappingTrigger::modifierTap({MacKeyCode::command}, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        saved.clear();
        open(c.shown);
        EXPECT_EQ(QApplication::focusWidget(), type()) << "the type has the focus first";
        type(c.keys);
        ASSERT_TRUE(closed());
        EXPECT_EQ(saved, QList<KeyMappingTrigger>{c.expected});
        EXPECT_EQ(cancels, 0);
    }
}

TEST_F(ManualTriggerSheetTests, ReturnAndEscapeInAnOpenListOnlyPickAndCloseIt) {
    for (const QString &name : {QStringLiteral("manualType"), QStringLiteral("manualKey")}) {
        SCOPED_TRACE(name.toStdString());
        saved.clear();
        open(std::nullopt);
        const auto list = [&] { return child<QComboBox>(name); };
        list()->setFocus(Qt::TabFocusReason);
        // Escape closes the list and leaves the sheet open.
        type({Qt::Key_Space});
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Space opens the list";
        type({Qt::Key_Escape});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_FALSE(closed()) << "Escape in the list cancelled the sheet";
        EXPECT_EQ(cancels, 0);
        // Return picks the item under the cursor and leaves the sheet open; the next one saves.
        type({Qt::Key_Space, Qt::Key_Down, Qt::Key_Return});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_FALSE(closed()) << "Return in the list saved the sheet";
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_EQ(list()->currentIndex(), 1);
        type({Qt::Key_Return});
        ASSERT_TRUE(closed());
        EXPECT_EQ(saved.size(), 1);
    }
}

TEST_F(ManualTriggerSheetTests, EscapeCancelsWhateverWasChosen) {
    open(KeyMappingTrigger::shortcut({MacKeyCode::k, cmd}));
    type({Qt::Key_Down, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Escape});
    ASSERT_TRUE(closed());
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(ManualTriggerSheetTests, BuiltWithTheMouse) {
    open(std::nullopt, AppLanguage::english);
    EXPECT_EQ(sheet->dialog()->windowTitle(), QStringLiteral("Original Shortcut"));
    EXPECT_TRUE(tapKey()->isHidden());

    // A chord: the key from its list, two boxes ticked and one ticked and unticked again.
    pick(keyList(), KeyboardShortcut::displayString(MacKeyCode::k, 0));
    click(modifier(0));
    click(modifier(3));
    click(modifier(0));
    click(modifier(2));
    click(child<QPushButton>(QStringLiteral("manualSave")));
    ASSERT_TRUE(closed());
    EXPECT_EQ(saved, QList<KeyMappingTrigger>{KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift})});

    // A double tap: choosing the type swaps the key list for the tap keys and hides the boxes.
    saved.clear();
    open(std::nullopt, AppLanguage::english);
    pick(type(), QStringLiteral("Double Modifier Tap"));
    EXPECT_TRUE(keyList()->isHidden());
    EXPECT_TRUE(modifier(0)->isHidden());
    pick(tapKey(), QStringLiteral("Tap Right Ctrl"));
    click(child<QPushButton>(QStringLiteral("manualSave")));
    ASSERT_TRUE(closed());
    EXPECT_EQ(saved, QList<KeyMappingTrigger>{KeyMappingTrigger::modifierTap({MacKeyCode::rightControl}, 2)});

    // Cancel hands nothing back, whatever was changed.
    saved.clear();
    open(KeyMappingTrigger::shortcut({MacKeyCode::k, cmd}), AppLanguage::english);
    click(modifier(2));
    click(child<QPushButton>(QStringLiteral("manualCancel")));
    ASSERT_TRUE(closed());
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(saved.isEmpty());
}
