/*
 * Tests how unreadable or unwritable settings reach the user. With the settings folder replaced by
 * a plain file, changes from the quota page, the right-click page and its exclusions sheet must
 * each raise one alert. The controls must keep showing what is stored, and the keys must return to
 * where the user was. A fixture builds the window and can break and restore the folder. A derived
 * fixture adds a right-click editor whose application chooser the test answers itself. Further
 * tests cover the alert button's language, unreadable-file alerts and the unreadable-rules notice.
 */
#include "BrindleApp/InputTools/InputToolSettings.h"
#include "BrindleApp/InputTools/RuleEditors/GestureEditor.h"
#include "BrindleApp/InputTools/RuleEditors/KeyMapping/KeyMappingEditor.h"
#include "BrindleApp/Quota/QuotaSettingsPage.h"
#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleApp/Settings/SettingsWindowController.h"
#include "BrindleApp/Shell/QtTranslations.h"
#include "BrindleAppTests/InputTools/RecordingInputTools.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleUI/Views/AppWindow.h"
#include "ManualScheduler.h"

#include "BrindleApp/InputTools/RuleEditors/RuleTableView.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The stored key behind the quota page's reset-countdown switch, used as the switch whose write is
// refused.
const QString countdownKey = QStringLiteral("showsResetCountdownInStatusBar");

// Returns the first visible message box among the application's windows, or nullptr if there is
// none.
QMessageBox *visibleMessageBox() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) return box;
    return nullptr;
}

// Closes boxes until none is visible, then runs pending deletions so that closed boxes which
// delete themselves are gone before the next search.
void closeMessageBoxes() {
    while (QMessageBox *box = visibleMessageBox())
        box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns the file's bytes, or an empty array when the file cannot be opened, so a missing file
// compares equal to a missing file.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsFileProblemsTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Each test starts with the settings folder present and empty.
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("brindle")));
    }
    void TearDown() override {
        // Alerts close first, then the window, which is destroyed before deferred deletions run.
        closeMessageBoxes();
        if (window && window->window()->isVisible()) window->window()->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Whatever a test broke, the folder can be removed.
        unbreakFolder();
    }

    QString folder() const { return home.filePath(QStringLiteral("brindle")); }
    // The settings file that the JSON store reads and writes.
    QString file() const { return folder() + QStringLiteral("/local.tessmark.brindle.json"); }
    // The settings folder gone and a plain file in its place: no write can succeed there, whoever
    // the test runs as.
    void breakFolder() const {
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        // An empty file is created under the folder's name, so neither the folder nor any file
        // inside it can be made.
        QFile blocker(folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    void unbreakFolder() const {
        // Removes the blocking file if there is one and creates the folder again; on an intact
        // folder this changes nothing.
        if (QFileInfo(folder()).isFile()) QFile::remove(folder());
        QDir(home.path()).mkpath(QStringLiteral("brindle"));
    }

    QTemporaryDir home;
    std::unique_ptr<SettingsWindowController> window;
};

TEST_F(SettingsFileProblemsTests, EachFailedChangeIsToldOnceAndTheWindowShowsWhatIsStored) {
    JsonFileSettingsStore store(file());
    // Alerts for refused writes are set up before the first value is stored and before any page
    // exists.
    SettingsFileAlerts::tellRefusedChanges(store, AppText{});
    // The switch starts on, so the first refused click would turn it off.
    store.setValue(countdownKey, true);
    DisplaySettings display(store);
    QuotaSettingsPage quota(display, store, AppText{});
    window = std::make_unique<SettingsWindowController>(store, AppText{}, QList<SettingsPageSource *>{&quota});
    window->show(SettingsPage::quota);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    // Looks the switch up on each use, since the page may have rebuilt it; a missing switch fails
    // the test here.
    const auto countdownSwitch = [&] {
        auto *found = window->activeContentView()->findChild<QAbstractButton *>(QStringLiteral("resetCountdownSwitch"));
        EXPECT_NE(found, nullptr);
        return found;
    };
    const auto click = [&] {
        QAbstractButton *toggle = countdownSwitch();
        // Deferred deletions run after each click, so stale widgets are gone before the next
        // lookup.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    ASSERT_TRUE(countdownSwitch()->isChecked());

    // From here on, every write fails.
    breakFolder();
    click();
    QMessageBox *alert = visibleMessageBox();
    ASSERT_NE(alert, nullptr) << "a change that was not stored is not passed off as done";
    EXPECT_EQ(alert->text(), "设置未能保存");
    EXPECT_TRUE(alert->informativeText().contains(file())) << alert->informativeText().toStdString();
    // A leftover "%" would mean a placeholder such as %1 was not replaced by the file's path.
    EXPECT_FALSE(alert->informativeText().contains(u"%")) << "every part of the text is filled in";
    EXPECT_EQ(alert->windowTitle(), "Varnel");
    EXPECT_TRUE(countdownSwitch()->isChecked()) << "the switch shows what is stored";
    // The store still holds true, matching the switch.
    EXPECT_TRUE(store.boolValue(countdownKey));
    alert->close();
    closeMessageBoxes();

    // Acting again while the file stays unwritable: that change snaps back too, and says so.
    click();
    // Refusals after the first are not suppressed: the second failure must show an alert too.
    alert = visibleMessageBox();
    ASSERT_NE(alert, nullptr) << "a second change that was not stored is told as well";
    EXPECT_EQ(alert->text(), "设置未能保存");
    EXPECT_TRUE(countdownSwitch()->isChecked());
    closeMessageBoxes();

    // Writable again: the change is stored, and a later failure is told again.
    unbreakFolder();
    // With the folder restored, the click turns the switch off and writes it, and a second store
    // read from disk sees false.
    click();
    EXPECT_EQ(visibleMessageBox(), nullptr);
    EXPECT_FALSE(countdownSwitch()->isChecked());
    EXPECT_FALSE(JsonFileSettingsStore(file()).boolValue(countdownKey)) << "on disk";
    // With the folder broken again, the click tries to turn the switch on, the write fails, and
    // the switch stays off.
    breakFolder();
    click();
    EXPECT_NE(visibleMessageBox(), nullptr);
    EXPECT_FALSE(countdownSwitch()->isChecked());
    window.reset(); // before the page it shows
}

// Qt's own button texts follow the interface: a Chinese alert does not close with "OK".
TEST_F(SettingsFileProblemsTests, AnAlertsButtonSpeaksTheInterfacesLanguage) {
    // Each language paired with the text its OK button should show once ampersands are removed.
    const std::pair<AppLanguage, QString> cases[] = {{AppLanguage::simplifiedChinese, QStringLiteral("确定")},
                                                     {AppLanguage::english, QStringLiteral("OK")}};
    for (const auto &[language, ok] : cases) {
        SCOPED_TRACE(ok.toStdString());
        // English needs no Qt translator, so install returns nullptr for it.
        const std::unique_ptr<QTranslator> qtTexts = QtTranslations::install(language);
        EXPECT_EQ(qtTexts != nullptr, language != AppLanguage::english);
        JsonFileSettingsStore store(file());
        AppText text;
        text.language = language;
        // Alerts for this store are set up in the case's language.
        SettingsFileAlerts::tellRefusedChanges(store, text);
        breakFolder();
        // With the folder broken, the switch's write fails, and the refusal opens the alert.
        ASSERT_FALSE(SettingCodecs::storedSwitch(store, countdownKey)->set(true));
        QMessageBox *alert = visibleMessageBox();
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->button(QMessageBox::Ok), nullptr);
        // Mnemonic ampersands are stripped before comparing.
        EXPECT_EQ(alert->button(QMessageBox::Ok)->text().remove(u'&'), ok);
        closeMessageBoxes();
        // The folder is restored for the next case, which opens a new store on the same file.
        unbreakFolder();
    }
}

TEST_F(SettingsFileProblemsTests, AnUnreadableFileIsToldWithWhereItWasKeptAndWhatWasReset) {
    struct Case {
        QByteArray content;
        QString resetText;
    };
    // The first case is a file that is not JSON at all, so every setting is reset. The second is
    // valid JSON whose entries hold the wrong kind of value, so only those entries are reported.
    const Case cases[] = {
        {QByteArray("{ not json"), QStringLiteral("所有设置都已恢复为默认值")},
        // Named as the user knows them, never by their stored keys; what the user never sees is counted.
        {QByteArray(R"({"islandDualProviders": {"bool": true}, "batteryStyle": {"integer": "x"},
                        "mouseGesturesEnabled": {"bool": 1}, "orvanaResetCalendarCache": {"data": 5}})"),
         QStringLiteral("以下设置无法读取，已恢复为默认值：额度样式、启用右键快捷操作、其他 1 项内部记录")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        {
            // The file is written in an inner block so it is closed before the store reads it.
            QFile settings(file());
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settings.write(c.content);
        }
        // Opening the store finds the file unreadable and keeps a copy of it, whose path it
        // reports.
        JsonFileSettingsStore store(file());
        ASSERT_FALSE(store.keptUnreadableFilePath().isEmpty());
        EXPECT_EQ(readAll(store.keptUnreadableFilePath()), c.content) << "kept exactly as it was";
        // The alert gets the kept copy's path and the keys that could not be read.
        const QPointer<QMessageBox> alert =
            SettingsFileAlerts::tellUnreadableFile(store.keptUnreadableFilePath(), store.unreadableKeys(), AppText{});
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->text(), "设置文件无法读取");
        EXPECT_TRUE(alert->informativeText().contains(store.keptUnreadableFilePath()));
        EXPECT_TRUE(alert->informativeText().contains(c.resetText)) << alert->informativeText().toStdString();
        closeMessageBoxes();
        // Kept copies are removed so that the next case finds only its own.
        for (const QString &kept : QDir(folder()).entryList({QStringLiteral("*unreadable*")}))
            QFile::remove(folder() + u'/' + kept);
    }
    // An empty kept path means there is no copy, and then no alert is made.
    EXPECT_EQ(SettingsFileAlerts::tellUnreadableFile(QString(), {}, AppText{}), nullptr)
        << "nothing kept, nothing said";
}

TEST_F(SettingsFileProblemsTests, AnEmptyRuleTableSaysItsStoredRulesCouldNotBeRead) {
    JsonFileSettingsStore store(file());
    const QString key = QString::fromLatin1(KeyMappingRuleStore::rulesKey);
    // A rules value that, as the notice below shows, the key mapping rule store cannot read as
    // rules.
    store.setValue(key, QByteArray("[{\"id\": 7}]"));
    ManualScheduler scheduler;
    const InputToolSettings tools(store);
    RecordingInputTools recordingTools;
    KeyMappingEditor editor({store, tools.keyMapping, AppText{}, scheduler, recordingTools});
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(editor.pageContent());
    // The host gets a fixed size so the page lays out before it is shown.
    host.resize(700, 520);
    host.show();
    // The notice is checked after the page reports that it became visible.
    editor.didBecomeVisible();
    auto *notice = editor.pageContent()->findChild<QLabel *>(QStringLiteral("unreadableRulesNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(u"已保存的规则无法读取")) << notice->text().toStdString();
    // The notice names the stored key in quotes.
    EXPECT_TRUE(notice->text().contains(u"“globalKeyMappingRules”"));

    // A new rule: the table is not empty, and the unreadable list went to its backup entry.
    QTest::mouseClick(editor.pageContent()->findChild<QPushButton *>(QStringLiteral("addRuleButton")), Qt::LeftButton);
    EXPECT_FALSE(notice->isVisible());
    // After the save, the unreadable value is found under key + ".unreadable" rather than lost.
    EXPECT_EQ(store.data(key + QStringLiteral(".unreadable")), QByteArray("[{\"id\": 7}]"));
    // Selecting and removing the only rule empties the table again, and the notice now names the
    // backup key.
    editor.table()->selectRow(0);
    QTest::mouseClick(editor.pageContent()->findChild<QPushButton *>(QStringLiteral("removeRuleButton")),
                      Qt::LeftButton);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(u"“globalKeyMappingRules.unreadable”"));

    // Rules that were read say nothing.
    InMemorySettingsStore readable;
    // An empty list saved by the rule store itself is readable, so an empty table alone does not
    // show the notice.
    KeyMappingRuleStore::save({}, readable);
    const InputToolSettings readableTools(readable);
    KeyMappingEditor plain({readable, readableTools.keyMapping, AppText{}, scheduler, recordingTools});
    layout->addWidget(plain.pageContent());
    plain.didBecomeVisible();
    EXPECT_FALSE(plain.pageContent()->findChild<QLabel *>(QStringLiteral("unreadableRulesNotice"))->isVisible());
    // The pages are taken out of host before the end. Host is declared after editor and is
    // destroyed first, and as the pages' parent it would delete them along with itself.
    layout->removeWidget(plain.pageContent());
    plain.pageContent()->setParent(nullptr);
    layout->removeWidget(editor.pageContent());
    editor.pageContent()->setParent(nullptr);
}

} // namespace

TEST_F(SettingsFileProblemsTests, OnceTheWriteFailureAlertIsDismissedTheKeysGoBackToTheSwitch) {
    JsonFileSettingsStore store(file());
    SettingsFileAlerts::tellRefusedChanges(store, AppText{});
    DisplaySettings display(store);
    QuotaSettingsPage quota(display, store, AppText{});
    window = std::make_unique<SettingsWindowController>(store, AppText{}, QList<SettingsPageSource *>{&quota});
    window->show(SettingsPage::quota);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    QPointer<QAbstractButton> toggle =
        window->activeContentView()->findChild<QAbstractButton *>(QStringLiteral("resetCountdownSwitch"));
    ASSERT_NE(toggle, nullptr);
    // Keyboard focus is put on the switch, as if reached with Tab, so the space key toggles it.
    toggle->setFocus(Qt::TabFocusReason);

    breakFolder();
    // Space toggles the switch; the write fails and the alert opens.
    QTest::keyClick(toggle, Qt::Key_Space);
    QMessageBox *alert = visibleMessageBox();
    ASSERT_NE(alert, nullptr);
    // The alert must become the active window before Return can reach it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == alert; }, 5000));
    // Return presses the alert's default button and dismisses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->window(); }, 5000));
    // Once the alert is dismissed, focus returns to the switch that caused it.
    EXPECT_EQ(QApplication::focusWidget(), toggle.data());
    // After the refused press, the switch is expected to be unchecked.
    EXPECT_FALSE(toggle->isChecked());
    window.reset(); // before the page it shows
}

namespace {

// The right-click page in the settings window, over the test's settings file; the exclusions
// chooser is the test's, as a file dialog that has just closed hands back its paths.
class GestureEditorFileProblemsTests : public SettingsFileProblemsTests {
protected:
    // The settings file, read again; what showed the one before is gone.
    JsonFileSettingsStore &reopenStore() {
        // The window goes first because it shows the editor's page. Then the exclusions sheet is
        // closed, the editor is destroyed, and deferred deletions run before the file is read
        // again.
        if (window && window->window()->isVisible()) window->window()->close();
        window.reset();
        if (editor) editor->closeExclusions();
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settings = std::make_unique<JsonFileSettingsStore>(file());
        return *settings;
    }
    void open(JsonFileSettingsStore &store) {
        SettingsFileAlerts::tellRefusedChanges(store, AppText{});
        // Refusal alerts are set up for this store before the editor is built. data's path is
        // among the folders handed to the editor, and desktopFile writes its entries there.
        editor = std::make_unique<GestureEditor>(GestureEditor::Collaborators{
            store, AppText{}, scheduler, tools, applications, QStringList{data.path()},
            [this](QWidget *, const QString &, const QStringList &, std::function<void(const QStringList &)> done) {
                // The chooser shows no dialog; it keeps its completion in chosen, so a test
                // answers the pick by calling chosen with paths.
                chosen = std::move(done);
            }});
        window =
            std::make_unique<SettingsWindowController>(store, AppText{}, QList<SettingsPageSource *>{editor.get()});
        window->show(SettingsPage::rightClickGesture);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    }
    void TearDown() override {
        closeMessageBoxes();
        // The sheet is closed before the base class closes and resets the window, and the editor
        // is destroyed only after that window.
        if (editor) editor->closeExclusions();
        SettingsFileProblemsTests::TearDown();
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString desktopFile(const QString &name, const QByteArray &content) const {
        // Writes a desktop entry under data/applications, creating the folder if needed, and
        // returns its path.
        const QString path = data.filePath(QStringLiteral("applications/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Returns every visible message box, so a test can count them.
    static QList<QMessageBox *> visibleMessageBoxes() {
        QList<QMessageBox *> boxes;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) boxes << box;
        return boxes;
    }

    std::unique_ptr<JsonFileSettingsStore> settings;
    QTemporaryDir data;
    ManualScheduler scheduler;
    RecordingInputTools tools;
    NoRunningApplicationSource applications;
    std::function<void(const QStringList &)> chosen;
    std::unique_ptr<GestureEditor> editor;
};

TEST_F(GestureEditorFileProblemsTests, AChooserPickThatAddsNothingWritesNothingAndSaysWhyOnce) {
    const QString link = desktopFile(QStringLiteral("web.desktop"), "[Desktop Entry]\nType=Link\nName=Web\n");
    // The application excluded unless told otherwise, chosen once more.
    const QString blender =
        desktopFile(QStringLiteral("org.blender.Blender.desktop"), "[Desktop Entry]\nType=Application\nName=Blender\n");
    const QString exclusionsKey = QString::fromLatin1(MouseGesturePreferences::exclusionsDefaultsKey);
    // Each run starts with no settings file and a new store. In the second run the folder is
    // broken after the chooser opens, so writing could not succeed even if it were tried.
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable folder" : "unwritable folder");
        unbreakFolder();
        QFile::remove(file());
        JsonFileSettingsStore &store = reopenStore();
        open(store);
        editor->pageContent()->findChild<QPushButton *>(QStringLiteral("exclusionsButton"))->click();
        QWidget *sheet = editor->exclusionsPanel();
        ASSERT_NE(sheet, nullptr);
        sheet->findChild<QPushButton *>(QStringLiteral("addExclusionsButton"))->click();
        ASSERT_TRUE(chosen);
        if (!writable) breakFolder();
        // The file's bytes and the stored keys are taken before the pick, to compare against
        // afterwards.
        const QByteArray before = readAll(file());
        const QString keys = store.keys().join(u',');
        tools.calls.clear();

        // An entry of type Link: the pick adds nothing and raises exactly one alert, whether or
        // not writing would work.
        chosen({link});
        EXPECT_EQ(store.keys().join(u','), keys) << "nothing stored unasked, not even the default list";
        EXPECT_FALSE(store.contains(exclusionsKey));
        EXPECT_EQ(readAll(file()), before);
        EXPECT_TRUE(tools.calls.isEmpty()) << tools.calls.join(u',').toStdString();
        const QList<QMessageBox *> alerts = visibleMessageBoxes();
        ASSERT_EQ(alerts.size(), 1) << "one alert for one pick";
        EXPECT_EQ(alerts.first()->text(), "所选应用缺少应用标识，未加入排除清单。");
        closeMessageBoxes();

        // An application already on the list: nothing changes and nothing is said.
        chosen({blender});
        EXPECT_EQ(store.keys().join(u','), keys) << "the application already excluded changes nothing";
        EXPECT_TRUE(tools.calls.isEmpty());
        EXPECT_TRUE(visibleMessageBoxes().isEmpty());
    }
}

// The chooser has just closed: no window is active yet, or the window manager gave the keys to
// the settings window, which the sheet still blocks. The refusal is told over the sheet, and
// once answered the keys are back on the sheet.
TEST_F(GestureEditorFileProblemsTests, ARefusalAfterAChooserPickIsToldOverTheSheetWhichGetsTheKeysBack) {
    const QString gimp =
        desktopFile(QStringLiteral("org.gimp.GIMP.desktop"), "[Desktop Entry]\nType=Application\nName=GIMP\n");
    JsonFileSettingsStore &store = reopenStore();
    open(store);
    AppWindow *settings = window->window();
    // Two cases for what is active when the chooser returns: no window, or the settings window
    // behind the sheet.
    for (QWidget *activeAfterChooser : {static_cast<QWidget *>(nullptr), static_cast<QWidget *>(settings)}) {
        SCOPED_TRACE(activeAfterChooser ? "settings window active" : "no window active");
        unbreakFolder();
        editor->pageContent()->findChild<QPushButton *>(QStringLiteral("exclusionsButton"))->click();
        QWidget *sheet = editor->exclusionsPanel();
        ASSERT_NE(sheet, nullptr);
        // The sheet must be active so that the key press reaches its add button.
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        QPointer<QPushButton> add = sheet->findChild<QPushButton *>(QStringLiteral("addExclusionsButton"));
        add->setFocus(Qt::TabFocusReason);
        // Space on the focused add button opens the chooser, whose completion is captured in
        // chosen.
        QTest::keyClick(add, Qt::Key_Space);
        ASSERT_TRUE(chosen);
        breakFolder();
        // The folder is broken and the active window is set as it might be just after a file
        // dialog closes.
        QApplication::setActiveWindow(activeAfterChooser);

        // Picking GIMP tries to add it to the exclusions, and the write is refused.
        chosen({gimp});
        const QList<QMessageBox *> alerts = visibleMessageBoxes();
        ASSERT_EQ(alerts.size(), 1) << "one alert for the one refused change";
        QMessageBox *alert = alerts.first();
        EXPECT_EQ(alert->text(), "设置未能保存");
        ASSERT_NE(alert->parentWidget(), nullptr) << "not an alert of its own, away from the sheet";
        // The alert sits over the sheet and is modal to it, rather than appearing as a window of
        // its own.
        EXPECT_EQ(alert->parentWidget()->window(), sheet);
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == alert; }, 5000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // After Return dismisses the alert, the sheet becomes active again with focus on the add
        // button.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet; }, 5000));
        EXPECT_EQ(QApplication::focusWidget(), add.data()) << "the keys are back where the user was";
        // The refused pick leaves the stored exclusions at a single entry.
        EXPECT_TRUE(MouseGesturePreferences::load(store).excludedApplications.size() == 1);
        // The sheet is closed and the settings window made active again for the next case.
        editor->closeExclusions();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    }
}

TEST_F(GestureEditorFileProblemsTests, OnceARefusedRuleChangeIsAnsweredTheKeysAreBackOnItsControl) {
    JsonFileSettingsStore &store = reopenStore();
    // Saving the defaults makes the rules an explicit stored value, so the table's rows come from
    // the file.
    MouseGestureRuleDefaults::save(MouseGestureRuleDefaults::load(store), store);
    open(store);
    RuleTableView *table = editor->table();
    // The test uses row 2, so it needs at least three rows.
    ASSERT_GE(table->model()->rowCount(), 3);
    // The QPointer becomes null if the table rebuilds its rows and deletes the check box.
    QPointer<QCheckBox> enabled = table->cellWidget(2, int(GestureEditor::Column::enabled))
                                      ->findChild<QCheckBox *>(QStringLiteral("enabledCheckBox"));
    ASSERT_NE(enabled, nullptr);
    const bool wasEnabled = enabled->isChecked();
    enabled->setFocus(Qt::TabFocusReason);

    breakFolder();
    // Space toggles the focused check box; the write fails and the alert opens.
    QTest::keyClick(enabled, Qt::Key_Space);
    QMessageBox *alert = visibleMessageBox();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "设置未能保存");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == alert; }, 5000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->window(); }, 5000));
    // The check box still exists after the refusal.
    ASSERT_NE(enabled, nullptr) << "the row's controls stay";
    EXPECT_EQ(QApplication::focusWidget(), enabled.data()) << "the keys are back on the row's check box";
    EXPECT_EQ(enabled->isChecked(), wasEnabled) << "which shows what is stored";
    // The editor's rule list agrees with the check box.
    EXPECT_EQ(editor->rules()[2].isEnabled, wasEnabled);
}

} // namespace
