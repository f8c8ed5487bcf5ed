/*
 * Tests the key mapping rule editor page by driving its widgets and checking what lands in the
 * settings store and in a fake engine. The fixture keeps one in-memory settings store that backs
 * the rule store, the tool switches and the editor, so `stored()` reads back exactly what the
 * editor saved. Each test seeds rules with `make`, which builds the editor, puts its page in
 * `host` and makes it visible. Tests then click widgets found by object name, send synthetic key
 * events or advance the manual scheduler. They check stored rules, the engine's recorded calls and
 * widget text. `make` must run before any helper that touches `editor` or its table.
 */
#include "../PlainSettingsPage.h"
#include "../RuleTableFit.h"
#include "BrindleApp/InputTools/InputToolSettings.h"
#include "BrindleApp/InputTools/RuleEditors/KeyMapping/KeyMappingEditor.h"
#include "BrindleApp/InputTools/RuleEditors/RuleTableView.h"
#include "BrindleApp/InputTools/RuleEditors/SystemActionPicker.h"
#include "BrindleApp/Settings/SettingsWindowController.h"
#include "BrindleAppTests/InputTools/RecordingInputTools.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/ManualTriggerChoice.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/AppWindow.h"
#include "CheckedModel.h"
#include "ManualScheduler.h"
#include "ReferenceImage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Short aliases for the shortcut flag bits, so expected triggers read as `cmd | shift`.
constexpr auto cmd = KeyboardShortcut::commandFlag;
constexpr auto shift = KeyboardShortcut::shiftFlag;
// Fixed ids, so rules loaded back from the store compare equal to the lists a test built.
const QUuid firstId = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QUuid secondId = QUuid::fromString(QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));

// Kernel key codes of the keys the tests type.
constexpr quint32 evdevEsc = 1, evdevK = 37, evdevLeftShift = 42, evdevRightAlt = 100, evdevLeftMeta = 125;

// The settings store `defaults` is declared first because `tools` is built from it. `permissions`,
// `engineRecording` and `calls` are references into `engine`, so tests can set rights and read
// calls without naming the engine.
class KeyMappingEditorTests : public ::testing::Test {
protected:
    // Both rights are granted by default, so only the tests that set `permissions` see a missing
    // right. The fake engine is pointed at the settings' key mapping switch, and `host` gets the
    // settings palette with a filled background so grabbed pictures carry the theme. A margin-free
    // layout lets the page fill the host.
    void SetUp() override {
        engine.permissions = {true, true};
        engine.switches[InputTool::keyMapping] = &tools.keyMapping;
        host.setPalette(Theme::Settings::palette());
        host.setAutoFillBackground(true);
        new QVBoxLayout(&host);
        host.layout()->setContentsMargins(0, 0, 0, 0);
    }

    // The model tester is dropped before the editor because it watches the editor's model.
    // `settle` then deletes any widgets queued with deleteLater, so they cannot leak into the next
    // test.
    void TearDown() override {
        modelChecks.reset();
        editor.reset();
        settle();
    }

    // Only deferred deletions are delivered here; other posted events stay queued. This is enough
    // to make closed alerts and sheets disappear before a test looks for them.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The editor on show in `host`, or, with `inHost` false, made but not yet on show anywhere.
    KeyMappingEditor &make(QList<KeyMappingRule> stored, AppLanguage language = AppLanguage::simplifiedChinese,
                           bool inHost = true) {
        // The rules are saved to the store before the editor is built, because the editor is
        // handed the same store.
        KeyMappingRuleStore::save(stored, defaults);
        // The old tester goes before the old editor is replaced, since it is still connected to
        // that editor's model.
        modelChecks.reset();
        editor = std::make_unique<KeyMappingEditor>(
            KeyMappingEditor::Collaborators{defaults, tools.keyMapping, AppText{language}, scheduler, engine});
        // `editor` is replaced and its model is put under a model tester for the rest of the test.
        modelChecks = checkedModel(editor->model());
        // The settings window test builds the editor this way and lets the window show the page.
        if (!inHost) return *editor;
        host.layout()->addWidget(editor->pageContent());
        // This is the size the reference pictures are taken at.
        host.resize(672, 520);
        host.show();
        host.activateWindow();
        // Key events and the window-deactivation path act on an active window, so the test waits
        // for activation.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        // The test does here what a settings window does on showing the page, which starts the
        // permission poll. `calls` is cleared afterwards so each test sees only the engine calls
        // it caused itself.
        editor->didBecomeVisible();
        calls.clear();
        return *editor;
    }

    // Reads from the store rather than from the editor, so checks prove the change was saved.
    QList<KeyMappingRule> stored() { return KeyMappingRuleStore::load(defaults); }
    RuleTableView &table() { return *editor->table(); }
    int rowCount() { return table().model()->rowCount(); }
    // Column 0 holds the original (trigger) cell and column 1 the mapped (target) cell. Both
    // buttons are looked up by object name inside the cell widget.
    QPushButton *recordButton(int row, bool source) {
        return table().cellWidget(row, source ? 0 : 1)->findChild<QPushButton *>(QStringLiteral("recordButton"));
    }
    QPushButton *manualButton(int row, bool source) {
        return table().cellWidget(row, source ? 0 : 1)->findChild<QPushButton *>(QStringLiteral("manualButton"));
    }
    // Column 3 holds the per-rule enabled box.
    QCheckBox *enabledBox(int row) {
        return table().cellWidget(row, 3)->findChild<QCheckBox *>(QStringLiteral("ruleEnabledButton"));
    }
    QPushButton *pageButton(const char *name) {
        return editor->pageContent()->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // The ASSERT only returns from this helper, so a missing button fails the test without
    // stopping the calling test body. `settle` removes anything the click queued for deletion.
    void click(QAbstractButton *button) {
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
    }

    // A key as the desktop delivers it to the window: the kernel's code plus 8, and Qt's modifiers.
    void key(QEvent::Type type, int qtKey, quint32 evdev, Qt::KeyboardModifiers modifiers, bool repeat = false) {
        // The native virtual key and native modifiers are left at 0 and the text is empty. Left
        // and right modifiers share a Qt key and differ only in the scan code. The event goes to
        // the top-level QWindow, not a widget, so it enters the window the way a desktop key
        // would.
        QKeyEvent event(type, qtKey, modifiers, evdev + 8, 0, 0, QString(), repeat);
        QCoreApplication::sendEvent(editor->pageContent()->window()->windowHandle(), &event);
        settle();
    }

    // This store is shared: the rule store, `tools` and the editor all read and write it.
    InMemorySettingsStore defaults;
    InputToolSettings tools{defaults};
    ManualScheduler scheduler;
    RecordingInputTools engine;
    InputPermissionState &permissions = engine.permissions;
    bool &engineRecording = engine.recording;
    QStringList &calls = engine.calls;
    QWidget host;
    // The editor is declared after `host`, so it is destroyed first if TearDown has not already
    // reset it.
    std::unique_ptr<KeyMappingEditor> editor;
    std::unique_ptr<QAbstractItemModelTester> modelChecks;
};

// Builds a rule in the field order id, trigger, target, note, enabled.
KeyMappingRule rule(QUuid id, std::optional<KeyMappingTrigger> trigger, std::optional<KeyMappingShortcut> target,
                    QString note, bool enabled) {
    return KeyMappingRule{id, std::move(trigger), target, std::move(note), enabled};
}

} // namespace

// Every edit is saved at once: each change shows up in `stored()` with no separate save step.
TEST_F(KeyMappingEditorTests, AddEditAndDeleteAreStoredAtOnce) {
    make({});
    ASSERT_EQ(rowCount(), 0);

    // A new rule is blank and enabled, is saved straight away and reloads the engine exactly once,
    // and its row becomes the selection.
    click(pageButton("addRuleButton"));
    ASSERT_EQ(stored().size(), 1);
    const KeyMappingRule added = stored().first();
    EXPECT_FALSE(added.trigger);
    EXPECT_FALSE(added.target);
    EXPECT_TRUE(added.note.isEmpty());
    EXPECT_TRUE(added.isEnabled);
    EXPECT_EQ(calls, QStringList{"reload keyMapping"});
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(table().selectionModel()->selectedRows().value(0).row(), 0);
    EXPECT_EQ(recordButton(0, true)->text(), QStringLiteral("未设置"));
    EXPECT_EQ(recordButton(0, false)->text(), QStringLiteral("未设置"));
    EXPECT_TRUE(enabledBox(0)->isChecked());

    // A note is stored as typed, spaces and all, without rebuilding the table.
    QWidget *noteCell = table().cellWidget(0, 2);
    auto *note = noteCell->findChild<QLineEdit *>(QStringLiteral("noteField"));
    ASSERT_NE(note, nullptr);
    note->setText(QStringLiteral("  打开 Codex  "));
    Q_EMIT note->editingFinished();
    EXPECT_EQ(stored().first().note, QStringLiteral("  打开 Codex  "));
    // The note cell is the same widget pointer after the edit, which shows the row was not rebuilt
    // under the field being typed in.
    EXPECT_EQ(table().cellWidget(0, 2), noteCell);

    // Recording the trigger: the engine maps nothing meanwhile; the chord is taken on K's release.
    calls.clear();
    click(recordButton(0, true));
    EXPECT_TRUE(engineRecording);
    EXPECT_EQ(recordButton(0, true)->text(), QStringLiteral("按下快捷键…"));
    // Meta and Shift are pressed first, so K arrives with both modifiers held.
    key(QEvent::KeyPress, Qt::Key_Meta, evdevLeftMeta, Qt::MetaModifier);
    key(QEvent::KeyPress, Qt::Key_Shift, evdevLeftShift, Qt::MetaModifier | Qt::ShiftModifier);
    key(QEvent::KeyPress, Qt::Key_K, evdevK, Qt::MetaModifier | Qt::ShiftModifier);
    // An auto-repeat release followed by a repeat press, as a held key produces. Nothing is stored
    // after it, so a repeat release does not end the chord.
    key(QEvent::KeyRelease, Qt::Key_K, evdevK, Qt::MetaModifier | Qt::ShiftModifier, true);
    key(QEvent::KeyPress, Qt::Key_K, evdevK, Qt::MetaModifier | Qt::ShiftModifier, true);
    EXPECT_FALSE(stored().first().trigger);
    // The real release stores the chord: Meta maps to the command flag and Shift to the shift
    // flag, giving K with `cmd | shift`. Recording then stops both in the editor and in the
    // engine.
    key(QEvent::KeyRelease, Qt::Key_K, evdevK, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(stored().first().trigger, KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift}));
    EXPECT_FALSE(engineRecording);
    EXPECT_FALSE(editor->recording());
    EXPECT_EQ(recordButton(0, true)->text(), QStringLiteral("Shift+Super+K"));

    // Without a selection the minus button does nothing; with one it removes that rule.
    click(pageButton("addRuleButton"));
    ASSERT_EQ(stored().size(), 2);
    table().clearSelection();
    calls.clear();
    click(pageButton("removeRuleButton"));
    EXPECT_EQ(stored().size(), 2);
    EXPECT_TRUE(calls.isEmpty());
    // Selecting row 0 removes the recorded rule and leaves the blank one.
    table().selectRow(0);
    click(pageButton("removeRuleButton"));
    ASSERT_EQ(stored().size(), 1);
    EXPECT_FALSE(stored().first().trigger);
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(KeyMappingEditorTests, ADoubleTapOfSuperOrAltSaysItsFirstTapReachesTheDesktop) {
    // Only the tapped keys, the tap count and the enabled flag vary between cases; the target is
    // the same in every rule.
    const auto tapRule = [](std::set<std::uint16_t> keys, qint64 taps, bool enabled) {
        return rule(firstId, KeyMappingTrigger::modifierTap(std::move(keys), taps),
                    KeyMappingShortcut{MacKeyCode::c, cmd}, QString(), enabled);
    };
    struct Case {
        const char *name;
        KeyMappingRule stored;
        bool told;
    };
    // The notice shows only for an enabled double tap of Super or of Alt. A double Ctrl tap, a
    // single tap and a disabled rule all keep it hidden.
    const Case cases[] = {
        {"double Super", tapRule({MacKeyCode::rightCommand, MacKeyCode::command}, 2, true), true},
        {"double right Alt", tapRule({MacKeyCode::rightOption}, 2, true), true},
        {"double Ctrl", tapRule({MacKeyCode::control}, 2, true), false},
        {"single Super", tapRule({MacKeyCode::command}, 1, true), false},
        {"double Super switched off", tapRule({MacKeyCode::command}, 2, false), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make({c.stored});
        auto *notice = editor->pageContent()->findChild<QLabel *>(QStringLiteral("keyMappingFirstTapNotice"));
        ASSERT_NE(notice, nullptr);
        // The notice text is set in every case; only its visibility follows the rules.
        EXPECT_EQ(notice->isVisibleTo(editor->pageContent()), c.told);
        EXPECT_EQ(notice->text(),
                  QStringLiteral("双击 Super 或 Alt 时，第一次单击仍会传给桌面，可能打开概览或菜单栏。"));
        // The page is deleted and the editor reset before the next case, so the next `make` adds a
        // fresh page to the host's layout.
        delete editor->pageContent();
        editor.reset();
        settle();
    }

    // Switching the rule on and off shows and hides it at once.
    make({tapRule({MacKeyCode::option}, 2, false)}, AppLanguage::english);
    auto *notice = editor->pageContent()->findChild<QLabel *>(QStringLiteral("keyMappingFirstTapNotice"));
    EXPECT_FALSE(notice->isVisibleTo(editor->pageContent()));
    click(enabledBox(0));
    EXPECT_TRUE(notice->isVisibleTo(editor->pageContent()));
    EXPECT_EQ(notice->text(),
              QStringLiteral("With a double tap of Super or Alt, the first tap still reaches the desktop and "
                             "may open the overview or a menu bar."));
    click(enabledBox(0));
    EXPECT_FALSE(notice->isVisibleTo(editor->pageContent()));
}

TEST_F(KeyMappingEditorTests, AConflictingTriggerIsRefusedWithTheAlertAndNothingStored) {
    // The stored rules are a single tap and a double tap of the same Super key, with the second
    // rule off. Enabling it would break the rule that a modifier's single and double tap cannot
    // both be enabled.
    const QList<KeyMappingRule> rules{rule(firstId, KeyMappingTrigger::modifierTap({MacKeyCode::command}, 1),
                                           KeyMappingShortcut{MacKeyCode::c, cmd}, QString(), true),
                                      rule(secondId, KeyMappingTrigger::modifierTap({MacKeyCode::command}, 2),
                                           KeyMappingShortcut{MacKeyCode::v, cmd}, QStringLiteral("粘贴"), false)};
    make(rules);
    ASSERT_FALSE(enabledBox(1)->isChecked());

    // The click is refused as a whole: the store is unchanged, the engine gets no reload, and the
    // box flips back to unchecked.
    enabledBox(1)->click();
    settle();
    EXPECT_EQ(stored(), rules);
    EXPECT_TRUE(calls.isEmpty()); // nothing saved, nothing reloaded
    EXPECT_FALSE(enabledBox(1)->isChecked());

    // The alert is a child of `host` and is found by its object name.
    auto *alert = host.findChild<QMessageBox *>(QStringLiteral("conflictAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    // The informative text names the rule already using the trigger, followed by what to do.
    EXPECT_EQ(alert->text(), QStringLiteral("原始快捷键已被使用"));
    // The conflicting rule has no note: it is called by what it is.
    EXPECT_EQ(
        alert->informativeText(),
        QStringLiteral(
            "左 Super 单击 — 原始快捷键\n请更换原始快捷键，或先停用已有映射。同一修饰键的单击与双击也不能同时启用。"));
    // After OK and `settle` the alert no longer exists, so it is deleted on close.
    alert->button(QMessageBox::Ok)->click();
    settle();
    EXPECT_EQ(host.findChild<QMessageBox *>(QStringLiteral("conflictAlert")), nullptr);

    // The free way round works: disabling the first, then enabling the second.
    enabledBox(0)->click();
    enabledBox(1)->click();
    settle();
    EXPECT_FALSE(stored().at(0).isEnabled);
    EXPECT_TRUE(stored().at(1).isEnabled);
    EXPECT_EQ(host.findChild<QMessageBox *>(QStringLiteral("conflictAlert")), nullptr);
}

TEST_F(KeyMappingEditorTests, ColumnsFitTheirContentAndTheNoteTakesTheRest) {
    // The longest texts a shortcut cell shows: a double tap of two keys and a system action.
    const QList<KeyMappingRule> rules{
        rule(firstId, KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 2),
             KeyMappingShortcut{SystemGestureAction::all().first().keyCode, 0}, QStringLiteral("浏览器：新建tab"),
             true),
        rule(secondId, KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift | 0x40000 | 0x80000}),
             KeyMappingShortcut{MacKeyCode::c, cmd}, QString(), true)};
    // Each language gets its own editor, because texts are fixed when the editor is built.
    for (const AppLanguage language : {AppLanguage::simplifiedChinese, AppLanguage::english}) {
        SCOPED_TRACE(int(language));
        make(rules, language);
        for (const int width : {672, 900}) {
            host.resize(width, 520);
            // processEvents lets the layout react to the resize before the columns are measured.
            QCoreApplication::processEvents();
            SCOPED_TRACE(width);
            // Checked at both widths: every other column fits its content and the note column
            // takes what is left.
            expectColumnsFit(table(), int(KeyMappingEditor::Column::note));
        }
        delete editor->pageContent();
        editor.reset();
        settle();
    }
}

TEST_F(KeyMappingEditorTests, ThePermissionLineAndTheSwitchFollowTheEngine) {
    // Reading is granted but writing is not, so the line shows one right missing in orange.
    permissions = {true, false};
    make({});
    auto *label = editor->pageContent()->findChild<QLabel *>(QStringLiteral("keyMappingPermissionLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("读取 /dev/input：已授权   ·   写入 /dev/uinput：未授权"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xFF, 0x95, 0x00));

    // The poll sees rights granted while the page is on show.
    EXPECT_TRUE(editor->isPermissionPolling());
    permissions = {true, true};
    // Two seconds of scheduler time is enough for a poll tick to see the new rights. The line
    // turns secondary-coloured, and the engine is asked to start exactly once.
    scheduler.advance(2.0);
    EXPECT_EQ(label->text(), QStringLiteral("读取 /dev/input：已授权   ·   写入 /dev/uinput：已授权"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Theme::Settings::secondaryLabel());
    EXPECT_EQ(calls, QStringList{"startPermitted"});
    // Stopping the poll leaves no timer active in the scheduler.
    editor->stopPermissionPoll();
    EXPECT_FALSE(editor->isPermissionPolling());
    EXPECT_EQ(scheduler.activeTimerCount(), 0);

    // The switch shows what the delegate stored.
    calls.clear();
    auto *box = editor->pageContent()->findChild<QCheckBox *>(QStringLiteral("keyMappingEnabledButton"));
    // Turning the switch on stores it, which the engine sees as `keyMapping 1`, and then starts
    // the engine.
    box->click();
    EXPECT_EQ(calls, (QStringList{"keyMapping 1", "startPermitted"}));
    EXPECT_TRUE(box->isChecked());
    // The switch is kept under this key, so writing it directly and then refreshing unchecks the
    // box.
    defaults.setValue(QStringLiteral("doubleCommandTapEnabled"), false);
    editor->refreshPermissionStatus();
    EXPECT_FALSE(box->isChecked());

    // The help button is handed to the engine as `showRightsHelp`.
    click(pageButton("openPermissionsButton"));
    EXPECT_TRUE(calls.contains(QStringLiteral("showRightsHelp")));
}

TEST_F(KeyMappingEditorTests, RecordingEndsByEscapeByTheSameButtonOrByATap) {
    const QList<KeyMappingRule> rules{rule(firstId, KeyMappingTrigger::shortcut({MacKeyCode::a, cmd}),
                                           KeyMappingShortcut{MacKeyCode::c, cmd}, QString(), true)};
    make(rules);

    // Escape: nothing stored, the old text comes back.
    click(recordButton(0, true));
    // Escape cancels recording: nothing is stored and the button shows the old trigger again.
    key(QEvent::KeyPress, Qt::Key_Escape, evdevEsc, Qt::NoModifier);
    EXPECT_FALSE(editor->recording());
    EXPECT_FALSE(engineRecording);
    EXPECT_EQ(stored(), rules);
    EXPECT_EQ(recordButton(0, true)->text(), QStringLiteral("Super+A"));

    // The same button again ends it too; another button moves it.
    click(recordButton(0, false));
    EXPECT_EQ(editor->recording(), (KeyMappingEditor::Recording{0, false}));
    click(recordButton(0, true));
    EXPECT_EQ(editor->recording(), (KeyMappingEditor::Recording{0, true}));
    click(recordButton(0, true));
    EXPECT_FALSE(editor->recording());
    EXPECT_FALSE(engineRecording);

    // A right Option tap is confirmed when the pause is over; the modifier keys pass on.
    click(recordButton(0, true));
    // A right Alt press and release alone stores nothing, because a second tap might still follow.
    key(QEvent::KeyPress, Qt::Key_Alt, evdevRightAlt, Qt::AltModifier);
    key(QEvent::KeyRelease, Qt::Key_Alt, evdevRightAlt, Qt::NoModifier);
    EXPECT_EQ(stored(), rules);
    // Once 0.3 s passes on the scheduler, the single right Alt tap is taken and saved.
    scheduler.advance(0.3);
    EXPECT_EQ(stored().first().trigger, KeyMappingTrigger::modifierTap({MacKeyCode::rightOption}, 1));
    EXPECT_EQ(recordButton(0, true)->text(), QStringLiteral("右 Alt 单击"));

    // Keys typed while nothing records reach the page as usual.
    EXPECT_FALSE(editor->record({TapKeyEvent::Type::keyDown, MacKeyCode::escape, 0, false}));
}

TEST_F(KeyMappingEditorTests, AWindowShortcutIsRecordedInsteadOfFiredWhileRecording) {
    make({rule(firstId, std::nullopt, std::nullopt, QString(), true)});
    int quits = 0;
    // A Ctrl+Q window shortcut with a counter. The first key click fires it, to prove the shortcut
    // works before recording starts.
    auto *quit = new QAction(&host);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(quit, &QAction::triggered, [&] { ++quits; });
    host.addAction(quit);
    QTest::keyClick(host.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(quits, 1);

    // While the source button records, the same keys do not fire the action; after recording is
    // toggled off, they fire it again.
    click(recordButton(0, true));
    QTest::keyClick(host.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    click(recordButton(0, true));
    QTest::keyClick(host.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 2);
}

TEST_F(KeyMappingEditorTests, TheManualSheetOffersTheKeysAndSavesWhatIsChosen) {
    const QList<KeyMappingRule> rules{rule(firstId, KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand}, 2),
                                           KeyMappingShortcut{MacKeyCode::c, cmd}, QString(), true)};
    make(rules);

    // The manual button opens a 500×280 sheet. The engine stops mapping while the sheet is open.
    click(manualButton(0, true));
    QDialog *sheet = editor->manualPanel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->size(), QSize(500, 280));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("原始快捷键"));
    EXPECT_TRUE(engineRecording);
    auto *type = sheet->findChild<QComboBox *>(QStringLiteral("manualType"));
    auto *keyList = sheet->findChild<QComboBox *>(QStringLiteral("manualKey"));
    auto *tapKey = sheet->findChild<QComboBox *>(QStringLiteral("manualModifierKey"));
    QList<QCheckBox *> boxes;
    // There are four modifier boxes named `manualModifier0` to `manualModifier3`.
    for (int i = 0; i < 4; ++i)
        boxes << sheet->findChild<QCheckBox *>(QStringLiteral("manualModifier%1").arg(i));

    // The key list runs from A to ↑, and the tap-key list offers nine keys.
    ASSERT_EQ(keyList->count(), 76); // with Insert, Delete, Home, End, Page Up and Page Down
    EXPECT_EQ(keyList->itemText(0), QStringLiteral("A"));
    EXPECT_EQ(keyList->itemText(75), QStringLiteral("↑"));
    EXPECT_EQ(tapKey->count(), 9);
    // Type index 0 is a key chord, index 1 a single tap and index 2 a double tap. A double-tap
    // rule opens on index 2, so only the tap-key list is shown.
    EXPECT_EQ(type->currentText(), QStringLiteral("修饰键双击"));
    EXPECT_EQ(tapKey->currentText(), QStringLiteral("右 Super 单击"));
    EXPECT_TRUE(keyList->isHidden());
    EXPECT_FALSE(tapKey->isHidden());
    EXPECT_TRUE(boxes[0]->isHidden());

    // In chord mode the key list and the modifier boxes are shown. Choosing Fn hides box 3.
    type->setCurrentIndex(0);
    EXPECT_FALSE(keyList->isHidden());
    EXPECT_TRUE(tapKey->isHidden());
    EXPECT_FALSE(boxes[3]->isHidden());
    keyList->setCurrentIndex(keyList->findText(QStringLiteral("Fn")));
    EXPECT_TRUE(boxes[3]->isHidden());

    // Only one sheet at a time.
    click(manualButton(0, false));
    EXPECT_EQ(editor->manualPanel(), sheet);

    // Saving Fn from chord mode stores a single tap of the function key, not a chord. The sheet
    // closes and mapping resumes.
    click(sheet->findChild<QPushButton *>(QStringLiteral("manualSave")));
    EXPECT_EQ(editor->manualPanel(), nullptr);
    EXPECT_FALSE(engineRecording);
    EXPECT_EQ(stored().first().trigger, KeyMappingTrigger::modifierTap({MacKeyCode::function}, 1));

    // A chord with modifiers; Cancel (or Escape) changes nothing.
    click(manualButton(0, true));
    sheet = editor->manualPanel();
    // The saved Fn tap reopens in single-tap mode.
    EXPECT_EQ(sheet->findChild<QComboBox *>(QStringLiteral("manualType"))->currentIndex(), 1); // Fn is a tap
    sheet->findChild<QComboBox *>(QStringLiteral("manualType"))->setCurrentIndex(0);
    sheet->findChild<QComboBox *>(QStringLiteral("manualKey"))
        ->setCurrentIndex(int(ManualTriggerChoice::keyboardCodes().indexOf(MacKeyCode::k)));
    // Ticking boxes 3 and 2 with K saves K with `cmd | shift`.
    sheet->findChild<QCheckBox *>(QStringLiteral("manualModifier3"))->setChecked(true);
    sheet->findChild<QCheckBox *>(QStringLiteral("manualModifier2"))->setChecked(true);
    click(sheet->findChild<QPushButton *>(QStringLiteral("manualSave")));
    EXPECT_EQ(stored().first().trigger, KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift}));
    const QList<KeyMappingRule> before = stored();
    click(manualButton(0, true));
    // Rejecting the sheet closes it, resumes mapping and leaves the store as it was.
    editor->manualPanel()->reject();
    settle();
    EXPECT_EQ(editor->manualPanel(), nullptr);
    EXPECT_FALSE(engineRecording);
    EXPECT_EQ(stored(), before);
}

TEST_F(KeyMappingEditorTests, ThePageAndTheManualSheetLookAsTheirReferencePictures) {
    permissions = {true, false};
    // The switch is stored on, so the picture shows it checked.
    defaults.setValue(QStringLiteral("doubleCommandTapEnabled"), true);
    const std::uint16_t firstAction = SystemGestureAction::all().first().keyCode;
    make({rule(firstId, KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand}, 2),
               KeyMappingShortcut{firstAction, 0}, QStringLiteral("Codex 快捷调用"), true),
          rule(secondId, KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift}),
               KeyMappingShortcut{MacKeyCode::c, cmd}, QString(), true),
          rule(QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000003}")), std::nullopt, std::nullopt,
               QString(), false)});
    // The target cell of row 1 is put into recording so the picture shows a recording button.
    // processEvents lets it repaint before the grab.
    click(recordButton(1, false));
    QCoreApplication::processEvents();
    const QString data = QStringLiteral(BRINDLE_TEST_DATA_DIR "/RuleEditors/");
    const QImage page = host.grab().toImage();
    ReferenceImage::expectMatches(page, data + QStringLiteral("key-mapping-page.png"),
                                  QDir::tempPath() + QStringLiteral("/brindle-key-mapping-page.png"));
    // The permission line is orange while a right is missing.
    auto *label = editor->pageContent()->findChild<QLabel *>(QStringLiteral("keyMappingPermissionLabel"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xFF, 0x95, 0x00));
    // Recording is ended before the sheet opens, so the sheet starts from a quiet page.
    click(recordButton(1, false));

    click(manualButton(1, true));
    ASSERT_NE(editor->manualPanel(), nullptr);
    QCoreApplication::processEvents();
    const QImage sheet = editor->manualPanel()->grab().toImage();
    ReferenceImage::expectMatches(sheet, data + QStringLiteral("key-mapping-manual-sheet.png"),
                                  QDir::tempPath() + QStringLiteral("/brindle-key-mapping-manual-sheet.png"));
    // ⇧ and ⌘ of ⇧⌘K are ticked, ⌃ and ⌥ not.
    const auto ticked = [&](int i) {
        return editor->manualPanel()->findChild<QCheckBox *>(QStringLiteral("manualModifier%1").arg(i))->isChecked();
    };
    // Boxes 2 and 3 are the ones ticked for the `cmd | shift` chord of row 1.
    EXPECT_EQ((std::array<bool, 4>{ticked(0), ticked(1), ticked(2), ticked(3)}),
              (std::array<bool, 4>{false, false, true, true}));
}

TEST_F(KeyMappingEditorTests, TheTargetSheetHoldsThePickerAndStoresItsChoice) {
    const QList<KeyMappingRule> rules{
        rule(firstId, KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand}, 2), std::nullopt, QString(), true)};
    make(rules);

    // The manual button of a target cell opens a different, 640×570 sheet holding the action
    // picker. Its selection starts empty because the rule has no target.
    click(manualButton(0, false));
    RuleEditorSheet *sheet = editor->manualPanel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("targetSheet"));
    EXPECT_EQ(sheet->size(), QSize(640, 570));
    EXPECT_TRUE(engineRecording);
    auto *picker = sheet->findChild<SystemActionPicker *>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selection(), (KeyMappingShortcut{}));

    // Cancel leaves the rule as it was and mapping resumes.
    click(picker->findChild<QPushButton *>(QStringLiteral("pickerCancel")));
    EXPECT_EQ(editor->manualPanel(), nullptr);
    EXPECT_FALSE(engineRecording);
    EXPECT_EQ(stored(), rules);

    click(manualButton(0, false));
    picker = editor->manualPanel()->findChild<SystemActionPicker *>();
    // The mission-control tile stores key code 0xFFFF with no flags. The target button then shows
    // that action's name.
    click(picker->findChild<QAbstractButton *>(QStringLiteral("actionTile_missionControl")));
    click(picker->findChild<QPushButton *>(QStringLiteral("pickerSave")));
    EXPECT_EQ(editor->manualPanel(), nullptr);
    EXPECT_FALSE(engineRecording);
    EXPECT_EQ(stored().first().target, (KeyMappingShortcut{0xFFFF, 0}));
    EXPECT_EQ(recordButton(0, false)->text(), QStringLiteral("概览"));
}

TEST_F(KeyMappingEditorTests, TheSettingsWindowShowsThePageAndStopsItWhenLeft) {
    const QList<KeyMappingRule> rules{rule(firstId, KeyMappingTrigger::shortcut({MacKeyCode::a, cmd}),
                                           KeyMappingShortcut{MacKeyCode::c, cmd}, QStringLiteral("复制"), true)};
    // The page is not put in `host` here; the settings window shows it.
    make(rules, AppLanguage::simplifiedChinese, false);
    PlainSettingsPage general;
    SettingsWindowController window(defaults, AppText{}, {editor.get(), &general});
    // Showing the shortcut page makes the editor's page the window content and starts the poll
    // without `didBecomeVisible` being called by the test.
    window.show(SettingsPage::globalShortcut);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    EXPECT_EQ(window.activeContentView(), editor->pageContent());
    EXPECT_EQ(rowCount(), 1);
    EXPECT_TRUE(editor->isPermissionPolling());

    // Losing the focus ends a recording, unless a sheet took it.
    click(recordButton(0, true));
    ASSERT_TRUE(editor->recording());
    // Deactivating the window ends a plain recording in both the editor and the engine.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window.window(), &deactivate);
    EXPECT_FALSE(editor->recording());
    EXPECT_FALSE(engineRecording);
    click(manualButton(0, true));
    ASSERT_NE(editor->manualPanel(), nullptr);
    // With a manual sheet open, the same deactivation leaves the sheet open and the engine still
    // paused.
    QCoreApplication::sendEvent(window.window(), &deactivate);
    EXPECT_NE(editor->manualPanel(), nullptr);
    EXPECT_TRUE(engineRecording);

    // Leaving the page closes the sheet and stops the poll; coming back shows the same page.
    window.show(SettingsPage::general);
    EXPECT_EQ(editor->manualPanel(), nullptr);
    EXPECT_FALSE(engineRecording);
    EXPECT_FALSE(editor->isPermissionPolling());
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
    window.show(SettingsPage::globalShortcut);
    EXPECT_EQ(window.activeContentView(), editor->pageContent());
    EXPECT_TRUE(editor->isPermissionPolling());

    // Closing the window stops a recording too.
    click(recordButton(0, false));
    ASSERT_TRUE(editor->recording());
    // Closing the window ends the recording and the poll.
    window.window()->close();
    EXPECT_FALSE(editor->recording());
    EXPECT_FALSE(engineRecording);
    EXPECT_FALSE(editor->isPermissionPolling());
}

TEST_F(KeyMappingEditorTests, EveryTextFollowsTheLanguage) {
    // The read right is missing, so the permission line shows both rights joined by the dot
    // separator.
    permissions = {false, true};
    make({rule(firstId, KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand}, 1), KeyMappingShortcut{0xFFFF, 0},
               QString(), true),
          rule(secondId, std::nullopt, std::nullopt, QString(), false)},
         AppLanguage::english);
    QStringList headers;
    for (int i = 0; i < 4; ++i)
        headers << table().model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Original Shortcut", "Mapped Shortcut", "Description", "Enabled"}));
    // Row 0 shows a right Super single tap and the 0xFFFF target by their English names.
    EXPECT_EQ(recordButton(0, true)->text(), QStringLiteral("Tap Right Super"));
    EXPECT_EQ(recordButton(0, false)->text(), QStringLiteral("Overview"));
    EXPECT_EQ(recordButton(1, true)->text(), QStringLiteral("Not Set"));
    EXPECT_EQ(recordButton(1, false)->toolTip(), QStringLiteral("Record mapped shortcut; Esc to cancel"));
    EXPECT_EQ(pageButton("openPermissionsButton")->text(), QStringLiteral("How to Allow"));
    EXPECT_TRUE(editor->pageContent()
                    ->findChild<QLabel *>(QStringLiteral("keyMappingPermissionLabel"))
                    ->text()
                    .contains(QStringLiteral("·")));

    click(manualButton(1, true));
    ASSERT_NE(editor->manualPanel(), nullptr);
    EXPECT_EQ(editor->manualPanel()->windowTitle(), QStringLiteral("Original Shortcut"));
    auto *type = editor->manualPanel()->findChild<QComboBox *>(QStringLiteral("manualType"));
    EXPECT_EQ(type->itemText(2), QStringLiteral("Double Modifier Tap"));
    EXPECT_EQ(editor->manualPanel()->findChild<QPushButton *>(QStringLiteral("manualSave"))->text(),
              QStringLiteral("Save"));

    // The conflict alert too: the second rule gets the first's trigger.
    editor->closeManual();
    // Row 1 gets a double tap of the right Super key that row 0 taps once, and is enabled.
    // `commit` refuses it and shows the alert in English.
    KeyMappingRule clash = editor->rules().at(1);
    clash.trigger = KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand}, 2);
    clash.isEnabled = true;
    EXPECT_FALSE(editor->commit(clash, 1));
    auto *alert = host.findChild<QMessageBox *>(QStringLiteral("conflictAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Original Shortcut Already Used"));
    EXPECT_TRUE(alert->informativeText().startsWith(QStringLiteral("Tap Right Super — Original Shortcut\n")));
    alert->button(QMessageBox::Ok)->click();
    // `commit` also returns false for a row index past the end; only two rows exist here.
    EXPECT_FALSE(editor->commit(clash, 7)); // a row that is gone
}

TEST_F(KeyMappingEditorTests, SaysWhenStoredRulesRepeatedAnIdAndKeepsTheNewIdsOnSave) {
    // Both rules share `firstId`; the second differs only in trigger and note.
    const KeyMappingRule tap = rule(firstId, KeyMappingTrigger::modifierTap({MacKeyCode::command}, 2),
                                    KeyMappingShortcut{MacKeyCode::c, 0x140000}, QStringLiteral("a"), true);
    KeyMappingRule again = tap;
    again.trigger = KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 1);
    again.note = QStringLiteral("b");
    make({tap, again});
    auto *notice = editor->pageContent()->findChild<QLabel *>(QStringLiteral("keyMappingDuplicateNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // The editor counts one repeated id and gives that rule a fresh id in memory, while the store
    // still holds the repeats.
    EXPECT_EQ(notice->text(), QStringLiteral("有 1 条映射与前面的映射 id 重复，已为其换用新 id。"));
    ASSERT_EQ(editor->rules().size(), 2);
    EXPECT_NE(editor->rules()[0].id, editor->rules()[1].id);

    // Any save writes the new ids; the next showing has nothing to say.
    editor->model().setData(editor->model().index(0, KeyMappingRuleModel::note), QStringLiteral("a2"));
    editor->didBecomeVisible();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(stored()[1].id, editor->rules()[1].id);
}
