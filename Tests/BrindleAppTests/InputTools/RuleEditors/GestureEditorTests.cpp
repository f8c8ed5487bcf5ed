/*
 * Drives the gesture rule editor through a real settings window. The fixture seeds an in-memory
 * settings store with rules and preferences, opens the editor's page, and each test clicks, types
 * or sends key events into the table's cell widgets. It then reads back what the store holds, what
 * the recording input tools logged, and what the widgets show. Rules are written with store()
 * before open(), and tests that loop over languages call TearDown() themselves between passes so
 * each pass builds a fresh editor and window. Temporary desktop files and a fixed list of running
 * applications feed the exclusions sheet and the app picker.
 */
#include "BrindleApp/InputTools/RuleEditors/GestureEditor.h"
#include "BrindleApp/InputTools/RuleEditors/RuleTableView.h"
#include "BrindleApp/Settings/SettingsWindowController.h"
#include "BrindleAppTests/InputTools/RecordingInputTools.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleUI/Views/AppWindow.h"
#include "CheckedModel.h"
#include "ManualScheduler.h"
#include "PlainSettingsPage.h"
#include "ReferenceImage.h"
#include "RuleTableFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Column = GestureEditor::Column;

// Answers the app picker with whatever the test put in canList and entries, so both a listing and
// the cannot-list state can be set per test.
class FixedApplications final : public RunningApplicationSource {
public:
    bool canListApplications() const override { return canList; }
    QList<ApplicationPickerEntry> runningApplications() const override { return entries; }
    bool canList = true;
    QList<ApplicationPickerEntry> entries;
};

// Builds an enabled rule with a fresh id that, by default, sends MacKeyCode::c with the command
// flag under the filter "*"; an empty gesture list gives a rule the page has to repair.
MouseGestureRule rule(QList<MouseGestureDirection> gesture, std::uint16_t keyCode = MacKeyCode::c,
                      std::uint64_t flags = KeyboardShortcut::commandFlag, QString filter = QStringLiteral("*")) {
    MouseGestureRule made;
    // A new id per rule lets the remove test tell which rule survived by comparing ids.
    made.id = QUuid::createUuid();
    made.gesture = std::move(gesture);
    made.appFilter = std::move(filter);
    made.keyCode = keyCode;
    made.modifierFlags = flags;
    made.isEnabled = true;
    return made;
}

class GestureEditorTests : public ::testing::Test {
protected:
    // Runs before each test: three desktop files go into the temporary folder for the exclusions
    // chooser, and the running-application list gets a duplicate Firefox and a nameless entry,
    // which the picker test expects to see dropped.
    void SetUp() override {
        // Every path below is built from this folder, so nothing can go on without it.
        ASSERT_TRUE(data.isValid());
        // QFile does not create folders, so the applications folder and its org.example subfolder
        // must exist before the files are written.
        QDir(data.path()).mkpath(QStringLiteral("applications/org.example"));
        writeDesktopFile(QStringLiteral("applications/org.gimp.GIMP.desktop"),
                         "[Desktop Entry]\nType=Application\nName=GNU Image Manipulation Program\nName[de]=GIMP\n");
        writeDesktopFile(QStringLiteral("applications/org.example/Viewer.desktop"),
                         "[Desktop Entry]\nName=Viewer\nType=Application\n");
        // Type=Link, not Application: the exclusions test expects this file to be refused with an
        // alert that names it.
        writeDesktopFile(QStringLiteral("applications/broken.desktop"), "[Desktop Entry]\nType=Link\nName=Web\n");
        apps.entries = {{QStringLiteral("Zed"), QStringLiteral("dev.zed.Zed")},
                        {QStringLiteral("Firefox"), QStringLiteral("firefox")},
                        {QStringLiteral("Firefox"), QStringLiteral("firefox")},
                        {QStringLiteral("Visual Studio Code"), QStringLiteral("code")},
                        {QString(), QStringLiteral("nameless")}};
    }

    // An ASSERT here returns only from this helper, not from SetUp, so a failed open is reported
    // and SetUp still carries on.
    void writeDesktopFile(const QString &relative, const QByteArray &content) const {
        QFile file(data.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The editor, its page in the settings window on page 2.
    GestureEditor &open(AppLanguage language = AppLanguage::simplifiedChinese) {
        // The model tester is dropped first, so it never watches the model of an editor that is
        // about to be replaced.
        modelChecks.reset();
        // The chooser callback opens no dialog; it keeps the title, the folders and the
        // completion, so a test can later call chosen with the files a user would pick.
        editor = std::make_unique<GestureEditor>(
            GestureEditor::Collaborators{defaults, AppText{language}, scheduler, tools, apps, QStringList{data.path()},
                                         [this](QWidget *, const QString &title, const QStringList &folders,
                                                std::function<void(const QStringList &)> done) {
                                             chooserTitle = title;
                                             chooserFolders = folders;
                                             chosen = std::move(done);
                                         }});
        // The plain general page gives the window a second page to switch to, which the exclusions
        // test uses to leave the gesture page.
        window = std::make_unique<SettingsWindowController>(defaults, AppText{language},
                                                            QList<SettingsPageSource *>{editor.get(), &general});
        window->show(SettingsPage::rightClickGesture);
        // From here on, every change the editor makes to its table model is checked for
        // consistency by QAbstractItemModelTester.
        modelChecks = checkedModel(*editor->table()->model());
        // Key presses sent by press() and the recording test's activeWindow check both need the
        // window to be active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window->window()));
        // Forces the layout to run now, so cell widths and positions are final before any test
        // measures them.
        window->window()->layout()->activate();
        return *editor;
    }

    // Also called in the middle of tests between language passes; gtest calls it again at the end,
    // when window is already null, so the close is skipped.
    void TearDown() override {
        if (window && window->window()->isVisible()) window->window()->close();
        // The window is reset before the editor because the window holds a pointer to the editor's
        // page.
        window.reset();
        modelChecks.reset();
        editor.reset();
        // Widgets scheduled with deleteLater are destroyed now rather than in a later pass or
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reads rules back through the same defaults functions the editor saves with, so each check
    // sees exactly what was stored.
    QList<MouseGestureRule> stored() { return MouseGestureRuleDefaults::load(defaults); }
    void store(const QList<MouseGestureRule> &rules) { MouseGestureRuleDefaults::save(rules, defaults); }

    RuleTableView *table() const { return editor->table(); }
    int rowCount() const { return table()->model()->rowCount(); }
    // Looks up the widget placed in a table cell and, within it, the first child of type T or the
    // one with the given object name. Failures are EXPECTs rather than ASSERTs, so the caller gets
    // nullptr and the test continues.
    template <typename T> T *inCell(int row, Column column, const QString &name = {}) const {
        QWidget *cell = table()->cellWidget(row, int(column));
        EXPECT_NE(cell, nullptr) << row << " " << int(column);
        if (!cell) return nullptr;
        T *found = name.isEmpty() ? cell->findChild<T *>() : cell->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    template <typename T> T *onPage(const QString &name) const {
        T *found = editor->pageContent()->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QAbstractButton *actionButton(int row) const {
        return inCell<QAbstractButton>(row, Column::action, QStringLiteral("recordButton"));
    }
    // QComboBox emits activated only for user interaction, not for setCurrentIndex, so it is
    // emitted here by hand to imitate a user's pick.
    void choose(QComboBox *menu, const QString &title) const {
        const int index = menu->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        menu->setCurrentIndex(index);
        Q_EMIT menu->activated(index);
    }
    // A key pressed and released as X11 reports it to the window: the kernel's key code plus 8.
    void press(int key, quint32 evdevCode, Qt::KeyboardModifiers modifiers) const {
        // A press followed by a release for each call; for example, evdev code 37 goes out as
        // native scan code 45. Events go to the QWindow, the route a platform key event takes,
        // rather than to a particular widget.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers, evdevCode + 8, 0, 0);
            QApplication::sendEvent(window->window()->windowHandle(), &event);
        }
    }
    // Returns the first visible message box among all top-level windows, or nullptr when none is
    // showing.
    static QMessageBox *visibleMessageBox() {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) return box;
        return nullptr;
    }

    // Everything the editor and the window refer to is declared before them; members are destroyed
    // in reverse order, so these outlive the editor and the window.
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    FixedApplications apps;
    QTemporaryDir data;
    // Both rights start granted; the permission test sets them to false before calling open.
    RecordingInputTools tools = [] {
        RecordingInputTools granted;
        granted.permissions = {true, true};
        return granted;
    }();
    // A reference to tools.calls, so clearing log clears the recording itself.
    QStringList &log = tools.calls;
    QStringList chooserFolders;
    QString chooserTitle;
    // Stays empty until the editor asks for the file chooser, which is why the exclusions test
    // asserts it before calling it.
    std::function<void(const QStringList &)> chosen;
    std::unique_ptr<GestureEditor> editor;
    std::unique_ptr<QAbstractItemModelTester> modelChecks;
    PlainSettingsPage general;
    std::unique_ptr<SettingsWindowController> window;
};

// For both languages and two window widths, every column must fit its widest content (checked by
// expectColumnsFit) while the note column takes the leftover space and keeps more than 100 pixels.
TEST_F(GestureEditorTests, ColumnsFitTheirContentAndTheNoteTakesTheRest) {
    // The longest names an action cell and a filter can show.
    store({rule({MouseGestureDirection::up, MouseGestureDirection::left}, 0xFFFC, 0),
           rule({MouseGestureDirection::down}, 0xFFFF, 0, QStringLiteral("firefox|code")),
           rule({MouseGestureDirection::right}, MacKeyCode::t,
                KeyboardShortcut::commandFlag | KeyboardShortcut::shiftFlag)});
    for (const AppLanguage language : {AppLanguage::simplifiedChinese, AppLanguage::english}) {
        SCOPED_TRACE(int(language));
        open(language);
        // The width loop catches columns sized only once: 880 and 1100 must both fit.
        for (int width : {880, 1100}) {
            SCOPED_TRACE(width);
            // Resizing, activating both layouts and processing events lets the column widths
            // settle before they are measured.
            window->window()->resize(width, 620);
            window->window()->layout()->activate();
            editor->pageContent()->layout()->activate();
            QCoreApplication::processEvents();
            expectColumnsFit(*table(), int(Column::note));
            EXPECT_GT(table()->columnWidth(int(Column::note)), 100);
        }
        // Closes this language's window so the next open starts clean.
        TearDown();
    }
}

// With a filter too wide for the window, the columns still fit their content and the table scrolls
// horizontally instead of squeezing the note.
TEST_F(GestureEditorTests, ALongFilterLeavesEveryNoteReadableAndTheTableScrollsSideways) {
    MouseGestureRule wide = rule({MouseGestureDirection::down}, 0xFFFF, 0,
                                 QStringLiteral("org.mozilla.firefox|org.gnome.Epiphany|dev.zed.Zed"));
    wide.note = QStringLiteral("浏览器：下一个标签");
    MouseGestureRule plain = rule({MouseGestureDirection::up}, 0xFFFC, 0);
    plain.note = QStringLiteral("Close the current tab");
    store({wide, plain});
    for (const AppLanguage language : {AppLanguage::simplifiedChinese, AppLanguage::english}) {
        SCOPED_TRACE(int(language));
        open(language);
        QCoreApplication::processEvents();
        expectColumnsFit(*table(), int(Column::note));
        EXPECT_TRUE(table()->horizontalScrollBar()->isVisible());
        TearDown();
    }
}

// Row 0 has the long filter, so its enabled box sits to the right of the visible area; row 15 lies
// below the rows shown. Moving focus into either one with Tab must scroll it fully into the
// viewport.
TEST_F(GestureEditorTests, ACellControlTheKeyboardReachesIsScrolledIntoView) {
    // Sideways: a long filter pushes the last columns out; downwards: more rules than rows shown.
    QList<MouseGestureRule> rules;
    for (int i = 0; i < 16; ++i)
        rules << rule({MouseGestureDirection::down}, 0xFFFF, 0,
                      i == 0 ? QStringLiteral("org.mozilla.firefox|org.gnome.Epiphany|dev.zed.Zed")
                             : QStringLiteral("*"));
    store(rules);
    open(AppLanguage::english);
    QCoreApplication::processEvents();
    ASSERT_TRUE(table()->horizontalScrollBar()->isVisible());
    ASSERT_TRUE(table()->verticalScrollBar()->isVisible());
    const QRect shown = table()->viewport()->rect();
    for (const int row : {0, 15}) {
        SCOPED_TRACE(row);
        auto *enabled = inCell<QCheckBox>(row, Column::enabled);
        ASSERT_NE(enabled, nullptr);
        // From the stop before it, as Tab goes.
        auto *immediate = inCell<QCheckBox>(row, Column::immediate);
        // Focus is given with a Tab reason and then Tab is pressed, so focus arrives at the
        // enabled box as keyboard navigation, which is what should scroll it into view.
        immediate->setFocus(Qt::TabFocusReason);
        QTest::keyClick(immediate, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), enabled);
        QCoreApplication::processEvents();
        // The box's own rectangle in viewport coordinates, compared against the visible viewport
        // rectangle captured before any scrolling.
        const QRect at(enabled->mapTo(table()->viewport(), QPoint()), enabled->size());
        EXPECT_TRUE(shown.contains(at)) << "the focused box is out of sight";
    }
}

// Clearing the first row's filter stores an empty filter exactly as typed, and the field then
// shows a warning placeholder, in both languages, wide enough to read and drawn in a reddish
// colour; row 1 keeps its "*".
TEST_F(GestureEditorTests, AnEmptiedFilterSaysInItsRowThatTheRuleNeverFires) {
    store({rule({MouseGestureDirection::up}), rule({MouseGestureDirection::down})});
    for (const AppLanguage language : {AppLanguage::simplifiedChinese, AppLanguage::english}) {
        SCOPED_TRACE(int(language));
        open(language);
        auto *filter = inCell<QLineEdit>(0, Column::filter, QStringLiteral("filter"));
        filter->setFocus();
        filter->selectAll();
        QTest::keyClick(filter, Qt::Key_Delete);
        // Tab leaves the field, and leaving it commits the edit to the store.
        QTest::keyClick(filter, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(stored()[0].appFilter, QString()) << "stored as typed";
        const QString warning = language == AppLanguage::english ? QStringLiteral("Matches no app; never fires")
                                                                 : QStringLiteral("不匹配任何应用，不会触发");
        EXPECT_EQ(filter->placeholderText(), warning);
        EXPECT_GE(filter->width(), filter->fontMetrics().horizontalAdvance(warning)) << "the warning is cut";
        EXPECT_EQ(inCell<QLineEdit>(1, Column::filter, QStringLiteral("filter"))->text(), "*");
        // Drawn where the text would be, in the warning's colour.
        const QImage cell = filter->grab().toImage();
        bool warned = false;
        // Any pixel with red above 180 and blue below 80 counts as the warning colour; the loops
        // stop at the first one found.
        for (int y = 0; y < cell.height() && !warned; ++y)
            for (int x = 0; x < cell.width() && !warned; ++x)
                warned = cell.pixelColor(x, y).red() > 180 && cell.pixelColor(x, y).blue() < 80;
        EXPECT_TRUE(warned);
        TearDown();
    }
}

// Two of the three stored rules have empty gestures. Opening the page gives each a single down
// stroke, stores the result and asks the tools to reload gestures once; a second pageShown finds
// nothing to repair and logs nothing.
TEST_F(GestureEditorTests, ShowingThePageRepairsEmptyGesturesOnceAndStoresThem) {
    store({rule({MouseGestureDirection::left}), rule({}), rule({})});
    open();
    ASSERT_EQ(editor->rules().size(), 3);
    for (const MouseGestureRule &shown : editor->rules())
        EXPECT_TRUE(shown.hasValidGesture());
    EXPECT_EQ(stored()[1].gesture, QList{MouseGestureDirection::down});
    EXPECT_EQ(stored()[2].gesture, QList{MouseGestureDirection::down});
    EXPECT_EQ(log, QStringList{"reload mouseGestures"}) << "told once for all repairs";
    EXPECT_EQ(inCell<QComboBox>(1, Column::gesture, QStringLiteral("firstDirection"))->currentText(), "⬇️");

    log.clear();
    editor->pageShown();
    EXPECT_TRUE(log.isEmpty()) << "nothing left to repair";
}

// With no rules key in the store, the page shows the built-in defaults but writes nothing, so the
// key is still absent afterwards.
TEST_F(GestureEditorTests, NothingStoredShowsTheDefaultRulesWithoutWritingThem) {
    open();
    EXPECT_EQ(editor->rules(), MouseGestureRuleDefaults::rules());
    EXPECT_EQ(rowCount(), MouseGestureRuleDefaults::rules().size());
    EXPECT_FALSE(defaults.value(QString::fromLatin1(MouseGestureRuleDefaults::rulesKey)).has_value());
}

// Add stores a second rule at once, with a down gesture, the "*" filter, no key and a fresh id,
// and puts the keyboard in its filter with "*" selected. Remove deletes only the selected row, and
// does nothing when no row is selected.
TEST_F(GestureEditorTests, AddingAndRemovingRulesStoresEachChangeAtOnce) {
    store({rule({MouseGestureDirection::up})});
    open();
    log.clear();
    QTest::mouseClick(onPage<QPushButton>(QStringLiteral("addRuleButton")), Qt::LeftButton);
    ASSERT_EQ(stored().size(), 2);
    const MouseGestureRule added = stored()[1];
    EXPECT_EQ(added.gesture, QList{MouseGestureDirection::down});
    EXPECT_EQ(added.appFilter, "*");
    EXPECT_EQ(added.keyCode, 0); // the record's default
    EXPECT_EQ(added.modifierFlags, 0u);
    EXPECT_TRUE(added.isEnabled);
    EXPECT_FALSE(added.firesImmediately);
    EXPECT_FALSE(added.id.isNull());
    EXPECT_EQ(log, QStringList{"reload mouseGestures"});
    // With no key set, the action button's accessible name is the recording prompt rather than a
    // shortcut.
    EXPECT_EQ(actionButton(1)->accessibleName(), "录制快捷键");
    auto *filter = inCell<QLineEdit>(1, Column::filter, QStringLiteral("filter"));
    EXPECT_TRUE(filter->hasFocus());
    EXPECT_EQ(filter->selectedText(), "*");
    EXPECT_EQ(table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table()->selectedRow(), 1);

    // The selected first rule goes; without a selection nothing does.
    table()->selectRow(0);
    QTest::mouseClick(onPage<QPushButton>(QStringLiteral("removeRuleButton")), Qt::LeftButton);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].id, added.id);
    table()->clearSelection();
    QTest::mouseClick(onPage<QPushButton>(QStringLiteral("removeRuleButton")), Qt::LeftButton);
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(rowCount(), 1);
}

// Starting from up then left: choosing down-right in the second menu gives up, down-right;
// choosing right in the first gives just right and resets the second to none; choosing up and then
// none in the second leaves just right.
TEST_F(GestureEditorTests, TheDirectionMenusEditTheGesture) {
    store({rule({MouseGestureDirection::up, MouseGestureDirection::left})});
    open();
    auto first = [this] { return inCell<QComboBox>(0, Column::gesture, QStringLiteral("firstDirection")); };
    auto second = [this] { return inCell<QComboBox>(0, Column::gesture, QStringLiteral("secondDirection")); };
    // Eight directions in the first menu; the second menu begins with a none entry, since a
    // gesture may have a single stroke.
    EXPECT_EQ(first()->count(), 8);
    EXPECT_EQ(second()->itemText(0), "无");
    EXPECT_EQ(second()->currentText(), "⬅️");

    choose(second(), QStringLiteral("↘️"));
    EXPECT_EQ(stored()[0].gesture, (QList{MouseGestureDirection::up, MouseGestureDirection::downRight}));
    choose(first(), QStringLiteral("➡️"));
    EXPECT_EQ(stored()[0].gesture, QList{MouseGestureDirection::right}) << "the first menu drops the second stroke";
    EXPECT_EQ(second()->currentText(), "无");
    choose(second(), QStringLiteral("⬆️"));
    choose(second(), QStringLiteral("无"));
    EXPECT_EQ(stored()[0].gesture, QList{MouseGestureDirection::right});
}

// The filter and the note are stored with their spaces as typed, untrimmed; each check box writes
// its own field as soon as it is clicked.
TEST_F(GestureEditorTests, FilterNoteAndCheckBoxesAreStoredAsGiven) {
    store({rule({MouseGestureDirection::up})});
    open();
    auto *filter = inCell<QLineEdit>(0, Column::filter, QStringLiteral("filter"));
    filter->setFocus();
    filter->selectAll();
    QTest::keyClicks(filter, QStringLiteral(" code | firefox "));
    QTest::keyClick(filter, Qt::Key_Return);
    auto *note = inCell<QLineEdit>(0, Column::note, QStringLiteral("note"));
    note->setFocus();
    note->insert(QStringLiteral("  关闭标签页 "));
    QTest::keyClick(note, Qt::Key_Return);
    EXPECT_EQ(stored()[0].appFilter, " code | firefox ");
    EXPECT_EQ(stored()[0].note, "  关闭标签页 ");

    // Clicked at a fixed point inside the check box rather than at its centre.
    QTest::mouseClick(inCell<QCheckBox>(0, Column::immediate), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(stored()[0].firesImmediately);
    QTest::mouseClick(inCell<QCheckBox>(0, Column::enabled), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(stored()[0].isEnabled);
}

// The new rule's filter must show its whole text while it is typed; Tab then stores it and moves
// on to the app picker button, and the columns still fit afterwards, both for a long filter and
// for "*".
TEST_F(GestureEditorTests, ANewRulesFilterShowsWhatIsTypedAndTabStoresIt) {
    store({rule({MouseGestureDirection::up})});
    open();
    QTest::mouseClick(onPage<QPushButton>(QStringLiteral("addRuleButton")), Qt::LeftButton);
    auto *filter = inCell<QLineEdit>(1, Column::filter, QStringLiteral("filter"));
    ASSERT_TRUE(filter->hasFocus());
    EXPECT_TRUE(showsWholeText(*filter));
    const auto typeThenTab = [&](const QString &text) {
        filter->setFocus();
        filter->selectAll();
        // Types into whatever holds focus, as a keyboard would, rather than into the filter
        // pointer captured earlier.
        QTest::keyClicks(QApplication::focusWidget(), text);
        QCoreApplication::processEvents();
        EXPECT_TRUE(showsWholeText(*filter)) << text.toStdString() << " is hidden while typed";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };

    typeThenTab(QStringLiteral("org.mozilla.firefox|code"));
    EXPECT_EQ(stored()[1].appFilter, "org.mozilla.firefox|code") << "Tab stores the field";
    EXPECT_EQ(QApplication::focusWidget(), inCell<QWidget>(1, Column::filter, QStringLiteral("appPickerButton")))
        << "Tab goes on to the next control";
    expectColumnsFit(*table(), int(Column::note));

    // Every application again.
    typeThenTab(QStringLiteral("*"));
    EXPECT_EQ(stored()[1].appFilter, "*");
    expectColumnsFit(*table(), int(Column::note));
}

// The first rule shows Super+C (command flag plus c) and the second a system action name. While
// recording, a bare key and a lone modifier are ignored; Escape cancels and leaves the key
// unchanged.
TEST_F(GestureEditorTests, RecordingTakesAChordAndIgnoresBareKeys) {
    store({rule({MouseGestureDirection::up}), rule({MouseGestureDirection::down}, 0xFFFD, 0)});
    open();
    EXPECT_EQ(actionButton(0)->accessibleName(), "Super+C");
    EXPECT_EQ(actionButton(1)->accessibleName(), "关闭显示器");

    actionButton(0)->click();
    EXPECT_EQ(editor->recordingRow(), 0);
    EXPECT_EQ(actionButton(0)->accessibleName(), "按下快捷键…");
    ASSERT_EQ(QApplication::activeWindow(), window->window());
    // Each press() sends the evdev code together with its Qt key and modifiers.
    press(Qt::Key_K, 37, Qt::NoModifier);
    press(Qt::Key_Control, 29, Qt::ControlModifier);
    EXPECT_EQ(editor->recordingRow(), 0) << "a bare key or a modifier alone goes on recording";
    EXPECT_EQ(stored()[0].keyCode, MacKeyCode::c);
    press(Qt::Key_Escape, 1, Qt::NoModifier);
    EXPECT_FALSE(editor->recordingRow());
    EXPECT_EQ(actionButton(0)->accessibleName(), "Super+C");

    // Moving to another row, then a chord with Super (Command) and Shift.
    actionButton(0)->click();
    actionButton(1)->click();
    EXPECT_EQ(editor->recordingRow(), 1);
    EXPECT_EQ(actionButton(0)->accessibleName(), "Super+C");
    // Qt's Meta modifier is stored as the command flag: Super+Shift+K gives MacKeyCode::k with
    // command and Shift, and recording ends on that chord.
    press(Qt::Key_K, 37, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_FALSE(editor->recordingRow());
    EXPECT_EQ(stored()[1].keyCode, MacKeyCode::k);
    EXPECT_EQ(stored()[1].modifierFlags, KeyboardShortcut::commandFlag | KeyboardShortcut::shiftFlag);
    EXPECT_EQ(actionButton(1)->accessibleName(), "Shift+Super+K");

    // A second click on the recording row ends it; leaving the window ends it too.
    actionButton(0)->click();
    actionButton(0)->click();
    EXPECT_FALSE(editor->recordingRow());
    actionButton(0)->click();
    editor->windowDeactivated();
    EXPECT_FALSE(editor->recordingRow());
    press(Qt::Key_J, 36, Qt::ControlModifier);
    EXPECT_EQ(stored()[0].keyCode, MacKeyCode::c);
}

// The manual button opens a 640×570 panel of system actions. Picking the screen saver tile and
// saving stores key code 0xFFFE with no modifiers and shows its full name on the button; Escape on
// a reopened panel closes it and changes nothing.
TEST_F(GestureEditorTests, ThePickerSetsASystemActionOrChord) {
    store({rule({MouseGestureDirection::up})});
    open();
    QTest::mouseClick(inCell<QPushButton>(0, Column::action, QStringLiteral("manualButton")), Qt::LeftButton);
    QWidget *sheet = editor->systemActionPanel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), QSize(640, 570));
    QTest::mouseClick(sheet->findChild<QAbstractButton *>(QStringLiteral("actionTile_screenSaver")), Qt::LeftButton);
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("pickerSave")), Qt::LeftButton);
    EXPECT_EQ(editor->systemActionPanel(), nullptr);
    EXPECT_EQ(stored()[0].keyCode, 0xFFFE);
    EXPECT_EQ(stored()[0].modifierFlags, 0u);
    EXPECT_EQ(actionButton(0)->accessibleName(), "屏幕保护程序");
    EXPECT_EQ(actionButton(0)->text(), "屏幕保护程序") << "a Chinese action name fits whole";

    // Cancel changes nothing.
    QTest::mouseClick(inCell<QPushButton>(0, Column::action, QStringLiteral("manualButton")), Qt::LeftButton);
    ASSERT_NE(editor->systemActionPanel(), nullptr);
    QTest::keyClick(editor->systemActionPanel()->findChild<QWidget *>(QStringLiteral("systemActionPicker")),
                    Qt::Key_Escape);
    EXPECT_EQ(editor->systemActionPanel(), nullptr);
    EXPECT_EQ(stored()[0].keyCode, 0xFFFE);
}

// With rights missing, the page shows gestures off, the off hint and a not-granted line, and the
// exclusions button counts the stored exclusions. Turning gestures on after rights are granted
// stores the switch, reloads once and updates both labels; the rights button asks the tools for
// help.
TEST_F(GestureEditorTests, TheSwitchAndThePermissionLineShowTheState) {
    tools.permissions = {false, false};
    open();
    auto *enabled = onPage<QCheckBox>(QStringLiteral("gesturesEnabledButton"));
    EXPECT_FALSE(enabled->isChecked()) << "a new user starts with gestures off";
    EXPECT_EQ(onPage<QLabel>(QStringLiteral("gestureHint"))->text(),
              "已关闭右键监听。所有应用使用原生右键，已保存的规则保留。");
    EXPECT_EQ(onPage<QLabel>(QStringLiteral("gesturePermissionLabel"))->text(),
              "读取 /dev/input 与写入 /dev/uinput：未授权，右键快捷操作不可用。");
    auto *exclusions = onPage<QPushButton>(QStringLiteral("exclusionsButton"));
    EXPECT_EQ(
        exclusions->text(),
        QStringLiteral("全局排除应用（%1）…").arg(MouseGesturePreferences::load(defaults).excludedApplications.size()));

    log.clear();
    tools.permissions = {true, true};
    // Clicked at x 6, halfway down the check box, rather than at its centre.
    QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(6, enabled->height() / 2));
    EXPECT_TRUE(MouseGesturePreferences::load(defaults).isEnabled);
    EXPECT_EQ(log, QStringList{"reload mouseGestures"});
    EXPECT_EQ(onPage<QLabel>(QStringLiteral("gestureHint"))->text(), "按住右键拖出方向后松开，触发匹配的快捷键。");
    EXPECT_EQ(onPage<QLabel>(QStringLiteral("gesturePermissionLabel"))->text(),
              "读取 /dev/input 与写入 /dev/uinput：已授权");
    QTest::mouseClick(onPage<QPushButton>(QStringLiteral("openInputRightsButton")), Qt::LeftButton);
    EXPECT_EQ(log.last(), "showRightsHelp");
}

// A stored exclusion with id ORG.GIMP.GIMP is replaced by the chosen GIMP file, whose id differs
// only in case. Its plain Name is used, not Name[de]. The file in a subfolder gets the id
// org.example-Viewer, and the Link file is refused with an alert naming it. The whole batch is
// stored with one reload.
TEST_F(GestureEditorTests, ExclusionsAreAddedFromDesktopFilesAndRemoved) {
    MouseGesturePreferences start;
    start.isEnabled = true;
    start.exclude(MouseGestureExcludedApplication::make(QStringLiteral("ORG.GIMP.GIMP"), QStringLiteral("Old")));
    start.save(defaults);
    open();
    QTest::mouseClick(onPage<QPushButton>(QStringLiteral("exclusionsButton")), Qt::LeftButton);
    QWidget *sheet = editor->exclusionsPanel();
    ASSERT_NE(sheet, nullptr);
    auto *list = sheet->findChild<QListWidget *>(QStringLiteral("exclusionsTable"));
    // The list's model is checked for consistency throughout, in the same way as the table's.
    auto listChecks = checkedModel(*list->model());
    auto *empty = sheet->findChild<QLabel *>(QStringLiteral("exclusionsEmptyLabel"));
    auto *remove = sheet->findChild<QPushButton *>(QStringLiteral("removeExclusionButton"));
    EXPECT_EQ(list->count(), 1);
    EXPECT_FALSE(empty->isVisibleTo(sheet));
    EXPECT_FALSE(remove->isEnabled()) << "nothing selected";

    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("addExclusionsButton")), Qt::LeftButton);
    ASSERT_TRUE(chosen);
    // The chooser is pointed at the applications folder under each data folder given to the
    // editor, with the path cleaned.
    EXPECT_EQ(chooserFolders, QStringList{QDir::cleanPath(data.path() + QStringLiteral("/applications"))});
    EXPECT_EQ(chooserTitle, "添加应用…") << "the chooser is named after the button that opened it";
    log.clear();
    chosen({data.filePath(QStringLiteral("applications/org.gimp.GIMP.desktop")),
            data.filePath(QStringLiteral("applications/broken.desktop")),
            data.filePath(QStringLiteral("applications/org.example/Viewer.desktop"))});
    const QList<MouseGestureExcludedApplication> excluded =
        MouseGesturePreferences::load(defaults).excludedApplications;
    EXPECT_EQ(excluded, (QList<MouseGestureExcludedApplication>{
                            {QStringLiteral("org.gimp.GIMP"), QStringLiteral("GNU Image Manipulation Program")},
                            {QStringLiteral("org.example-Viewer"), QStringLiteral("Viewer")}}))
        << "the same id in another case is replaced";
    EXPECT_EQ(log, QStringList{"reload mouseGestures"}) << "stored once";
    QMessageBox *alert = visibleMessageBox();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "所选应用缺少应用标识，未加入排除清单。");
    EXPECT_EQ(alert->informativeText(), "broken.desktop");
    alert->buttons().first()->click();
    EXPECT_EQ(list->count(), 2);
    // The button's tooltip lists the excluded names, joined by a comma and a space.
    EXPECT_EQ(onPage<QPushButton>(QStringLiteral("exclusionsButton"))->toolTip(),
              "GNU Image Manipulation Program, Viewer");
    EXPECT_TRUE(list->selectedItems().isEmpty()) << "adding chooses no row for the user";
    EXPECT_FALSE(remove->isEnabled());

    // By mouse, as a user does: the clicked row is the one removed, and nothing is chosen after it.
    const auto clickRow = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    clickRow(1);
    EXPECT_TRUE(remove->isEnabled()) << "a click on a row arms Remove";
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(MouseGesturePreferences::load(defaults).excludedApplications,
              (QList<MouseGestureExcludedApplication>{
                  {QStringLiteral("org.gimp.GIMP"), QStringLiteral("GNU Image Manipulation Program")}}));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // After a removal no row is selected, so Remove is disabled again until the user clicks a row.
    EXPECT_FALSE(remove->isEnabled()) << "the neighbour of a removed row is not chosen";
    clickRow(0);
    ASSERT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(MouseGesturePreferences::load(defaults).excludedApplications.isEmpty());
    EXPECT_TRUE(empty->isVisibleTo(sheet));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(onPage<QPushButton>(QStringLiteral("exclusionsButton"))->text(), "全局排除应用（0）…");
    EXPECT_EQ(onPage<QPushButton>(QStringLiteral("exclusionsButton"))->toolTip(), "全局排除应用");

    // Leaving the page closes the sheet.
    listChecks.reset();
    window->show(SettingsPage::general);
    EXPECT_EQ(editor->exclusionsPanel(), nullptr);
}

// The picker lists each running app once, by name, sorted, and leaves out nameless entries. The
// search ignores case and surrounding spaces and matches ids as well as names. Picking replaces
// "*" with the id, appends a new id after a bar, and ignores an id already in the filter.
TEST_F(GestureEditorTests, TheAppPickerSearchesAndInsertsTheIdIntoTheFilter) {
    store({rule({MouseGestureDirection::up})});
    open();
    auto openPicker = [this]() -> QWidget * {
        QTest::mouseClick(inCell<QPushButton>(0, Column::filter, QStringLiteral("appPickerButton")), Qt::LeftButton);
        return editor->appPicker();
    };
    QWidget *picker = openPicker();
    ASSERT_NE(picker, nullptr);
    auto *list = picker->findChild<QListWidget *>(QStringLiteral("appPickerTable"));
    auto *search = picker->findChild<QLineEdit *>(QStringLiteral("appPickerSearch"));
    auto names = [list] {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemWidget(list->item(i))->findChildren<QLabel *>().value(0)->text();
        return shown;
    };
    // From five entries: the second Firefox and the nameless one are dropped, and the rest are
    // ordered by name.
    EXPECT_EQ(names(), (QStringList{"Firefox", "Visual Studio Code", "Zed"})) << "once each, named, by name";

    struct Case {
        const char *search;
        QStringList shown;
    };
    // Spaces alone show everything; " STUDIO " matches after trimming; "dev.ZED" matches Zed's id;
    // "nothing" empties the list and shows the empty label.
    const Case cases[] = {{"   ", {"Firefox", "Visual Studio Code", "Zed"}},
                          {" STUDIO ", {"Visual Studio Code"}},
                          {"dev.ZED", {"Zed"}},
                          {"e", {"Firefox", "Visual Studio Code", "Zed"}},
                          {"nothing", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        search->setText(QString::fromUtf8(c.search));
        EXPECT_EQ(names(), c.shown);
        EXPECT_EQ(picker->findChild<QLabel *>(QStringLiteral("appPickerEmptyLabel"))->isVisibleTo(picker),
                  c.shown.isEmpty());
    }

    // "*" becomes the id; another id is appended; the same one again changes nothing.
    search->setText(QStringLiteral("code"));
    // With "code" searched, row 0 is Visual Studio Code; clicking it closes the picker and turns
    // the filter "*" into "code".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(editor->appPicker(), nullptr);
    EXPECT_EQ(stored()[0].appFilter, "code");
    EXPECT_EQ(inCell<QLineEdit>(0, Column::filter, QStringLiteral("filter"))->text(), "code");
    // Each reopened picker lists all apps again, so row 0 is Firefox: the first pass gives
    // code|firefox, and the second, picking the same id, leaves it as it was.
    for (const char *expected : {"code|firefox", "code|firefox"}) {
        picker = openPicker();
        list = picker->findChild<QListWidget *>(QStringLiteral("appPickerTable"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(stored()[0].appFilter, expected);
    }
}

// When the source cannot list applications, the picker shows its empty label with the cannot-list
// text; closing the settings window also closes the picker.
TEST_F(GestureEditorTests, WithoutWindowInformationThePickerSaysItCannotList) {
    apps.canList = false;
    apps.entries.clear();
    store({rule({MouseGestureDirection::up})});
    open(AppLanguage::english);
    QTest::mouseClick(inCell<QPushButton>(0, Column::filter, QStringLiteral("appPickerButton")), Qt::LeftButton);
    QWidget *picker = editor->appPicker();
    ASSERT_NE(picker, nullptr);
    auto *empty = picker->findChild<QLabel *>(QStringLiteral("appPickerEmptyLabel"));
    EXPECT_TRUE(empty->isVisibleTo(picker));
    EXPECT_EQ(empty->text(), "This desktop cannot list running apps");
    window->window()->close();
    EXPECT_EQ(editor->appPicker(), nullptr) << "closing the window closes the picker";
}

// Four default rules, given a two-stroke gesture, a note with a filter, and an immediate rule, are
// drawn in each language and compared with a stored reference picture of the whole window.
TEST_F(GestureEditorTests, ThePageLooksAsItsReferencePicture) {
    QList<MouseGestureRule> rules = MouseGestureRuleDefaults::rules().mid(0, 4);
    rules[1].gesture = {MouseGestureDirection::up, MouseGestureDirection::downLeft};
    rules[2].note = QStringLiteral("关闭标签页");
    rules[2].appFilter = QStringLiteral("firefox|org.gnome.Epiphany");
    rules[3].firesImmediately = true;
    store(rules);
    MouseGesturePreferences preferences;
    preferences.isEnabled = true;
    preferences.save(defaults);
    const std::pair<AppLanguage, const char *> pictures[] = {
        {AppLanguage::simplifiedChinese, "gesture-page-zh.png"},
        {AppLanguage::english, "gesture-page-en.png"},
    };
    for (const auto &[language, file] : pictures) {
        SCOPED_TRACE(file);
        open(language);
        // Clearing the selection and moving focus to the window keeps selection highlights and
        // focus rings out of the captured image.
        table()->clearSelection();
        window->window()->setFocus();
        QCoreApplication::processEvents();
        const QImage picture = window->window()->grab().toImage();
        ReferenceImage::expectMatches(picture, QStringLiteral(BRINDLE_TEST_DATA_DIR "/RuleEditors/") + file,
                                      QDir::tempPath() + QStringLiteral("/brindle-") + file);
        TearDown();
    }
}

// Compares the exclusions sheet, with two entries, and the app picker, filtered by "o", with their
// reference pictures, after checking that a selected alternate row is coloured differently from
// the row above it.
TEST_F(GestureEditorTests, TheExclusionsSheetAndAppPickerLookAsTheirReferencePictures) {
    MouseGesturePreferences preferences;
    preferences.isEnabled = true;
    preferences.exclude(
        MouseGestureExcludedApplication::make(QStringLiteral("org.blender.Blender"), QStringLiteral("Blender")));
    preferences.exclude(MouseGestureExcludedApplication::make(QStringLiteral("org.gimp.GIMP"),
                                                              QStringLiteral("GNU Image Manipulation Program")));
    preferences.save(defaults);
    store({rule({MouseGestureDirection::up})});
    open();

    QTest::mouseClick(onPage<QPushButton>(QStringLiteral("exclusionsButton")), Qt::LeftButton);
    ASSERT_NE(editor->exclusionsPanel(), nullptr);
    QWidget *sheet = editor->exclusionsPanel()->findChild<QWidget *>(QStringLiteral("exclusionsSheet"));
    // The second row is an alternate row; chosen, it must stand out from the first.
    auto *list = sheet->findChild<QListWidget *>(QStringLiteral("exclusionsTable"));
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    const QImage rows = list->viewport()->grab().toImage();
    // A point 12 pixels inside the right edge of the second row, level with its centre, and
    // compared with the same point one row higher.
    const QPoint blank(second.right() - 12, second.center().y());
    // Grabbed images are in device pixels, so each logical point is scaled by the device pixel
    // ratio before sampling; the two colours must differ by more than 40.
    EXPECT_GT(
        ReferenceImage::channelDistance(rows.pixel(blank * rows.devicePixelRatio()),
                                        rows.pixel((blank - QPoint(0, second.height())) * rows.devicePixelRatio())),
        40)
        << "the chosen row is plainly coloured";
    ReferenceImage::expectMatches(sheet->grab().toImage(),
                                  QStringLiteral(BRINDLE_TEST_DATA_DIR "/RuleEditors/exclusions-sheet-zh.png"),
                                  QDir::tempPath() + QStringLiteral("/brindle-exclusions-sheet-zh.png"));
    // The sheet is closed before the app picker is opened and grabbed.
    editor->closeExclusions();

    QTest::mouseClick(inCell<QPushButton>(0, Column::filter, QStringLiteral("appPickerButton")), Qt::LeftButton);
    ASSERT_NE(editor->appPicker(), nullptr);
    editor->appPicker()->findChild<QLineEdit *>(QStringLiteral("appPickerSearch"))->setText(QStringLiteral("o"));
    ReferenceImage::expectMatches(editor->appPicker()->grab().toImage(),
                                  QStringLiteral(BRINDLE_TEST_DATA_DIR "/RuleEditors/app-picker-zh.png"),
                                  QDir::tempPath() + QStringLiteral("/brindle-app-picker-zh.png"));
}

} // namespace
