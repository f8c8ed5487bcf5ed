/*
 * Drives a SystemActionPicker on its own, with no dialog, through PickerRun. PickerRun builds the
 * picker from a starting selection and language, and records what the save and cancel callbacks
 * hand back. Each test reads the picker's state through children found by object name: the summary
 * and detail labels, the actionTile_ buttons, the modifier_ boxes and the customKey list. The
 * tests cover the key list's contents, how an opening selection is shown, how Fn, the modifier
 * boxes and the tiles affect one another, saving and cancelling by keyboard and mouse, and the
 * picker's look in both languages.
 */
#include "BrindleApp/InputTools/RuleEditors/SystemActionPicker.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"
#include "ReferenceImage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// The callbacks capture this, so saved and cancels change only on the PickerRun that built the
// picker.
struct PickerRun {
    // Empty until the save callback runs, and it then holds only the latest shortcut handed back.
    std::optional<KeyMappingShortcut> saved;
    int cancels = 0;
    // Declared last, so it is destroyed first, before the fields its callbacks write into.
    std::unique_ptr<SystemActionPicker> picker;

    explicit PickerRun(KeyMappingShortcut selection, AppLanguage language = AppLanguage::simplifiedChinese) {
        picker = std::make_unique<SystemActionPicker>(
            selection, language, [this](KeyMappingShortcut chosen) { saved = chosen; }, [this] { ++cancels; });
    }
    // When no child has that name, this records a non-fatal failure and returns null.
    template <typename T> T *find(const QString &name) const {
        T *found = picker->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString summary() const { return find<QLabel>(QStringLiteral("pickerSummary"))->text(); }
    QString detail() const { return find<QLabel>(QStringLiteral("pickerDetail"))->text(); }
    QAbstractButton *tile(const char *id) const {
        return find<QAbstractButton>(QStringLiteral("actionTile_") + QLatin1String(id));
    }
    QCheckBox *modifier(const char *title) const {
        return find<QCheckBox>(QStringLiteral("modifier_") + QLatin1String(title));
    }
    QComboBox *key() const { return find<QComboBox>(QStringLiteral("customKey")); }
    // A tile counts as chosen when its accessible description is non-empty. mid(11) drops the
    // 11-character prefix actionTile_ and leaves the id, for example missionControl.
    QStringList selectedTiles() const {
        QStringList ids;
        for (const auto *tile : picker->findChildren<QAbstractButton *>())
            if (tile->objectName().startsWith(u"actionTile_") && !tile->accessibleDescription().isEmpty())
                ids << tile->objectName().mid(11);
        return ids;
    }
    // The boxes are read in this fixed order, so expected lists must follow it: a chord with Shift
    // and Command gives {"Shift", "Command"}.
    QStringList checkedModifiers() const {
        QStringList titles;
        for (const char *title : {"Control", "Option", "Shift", "Command"})
            if (modifier(title)->isChecked()) titles << QLatin1String(title);
        return titles;
    }
    // setCurrentIndex alone does not emit activated, which a QComboBox emits only on a user's
    // choice. Emitting it here makes the picker react as it would to a pick from the list.
    void chooseKey(const QString &title) const {
        const int index = key()->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        key()->setCurrentIndex(index);
        Q_EMIT key()->activated(index);
    }
};

TEST(SystemActionPickerTests, TheKeyListHoldsEveryNamedKeyButTheModifiersFnExcepted) {
    const QList<std::uint16_t> &codes = SystemActionPicker::keyCodes();
    ASSERT_EQ(codes.size(), 76); // with Insert, Delete, Home, End, Page Up and Page Down
    EXPECT_EQ(KeyboardShortcut::displayString(codes.first(), 0), "A");
    EXPECT_EQ(KeyboardShortcut::displayString(codes.last(), 0), "↑");
    EXPECT_TRUE(codes.contains(MacKeyCode::function));
    for (std::uint16_t modifier = 54; modifier <= 62; ++modifier)
        EXPECT_FALSE(codes.contains(modifier)) << modifier;
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));

    // The key list is filled whatever the selection is; here the entry whose data is 63 must read
    // Fn.
    const PickerRun run({0, 0});
    ASSERT_EQ(run.key()->count(), 76);
    EXPECT_EQ(run.key()->itemText(run.key()->findData(63)), "Fn");
}

TEST(SystemActionPickerTests, OpeningShowsTheGivenChoice) {
    struct Case {
        const char *name;
        KeyMappingShortcut selection;
        QStringList tiles;
        QString key;
        QStringList modifiers;
        QString summary;
        QString detail;
    };
    // When the selection is not a chord, the key list still shows A, its first entry. Tiles and
    // boxes are then never both chosen at once.
    const Case cases[] = {
        {"no target yet", {}, {}, "A", {}, "当前选择：A", "保存后通过已配置的快捷操作触发"},
        {"a system action",
         {0xFFFC, 0},
         {"captureSelection"},
         "A",
         {},
         "当前选择：选区截图并复制",
         "选取后复制到剪贴板"},
        {"a chord",
         {MacKeyCode::c, KeyboardShortcut::commandFlag | KeyboardShortcut::shiftFlag},
         {},
         "C",
         {"Shift", "Command"},
         "当前选择：Shift+Super+C",
         "保存后通过已配置的快捷操作触发"},
        {"the screen saver",
         {0xFFFE, 0},
         {"screenSaver"},
         "A",
         {},
         "当前选择：屏幕保护程序",
         "保存后通过已配置的快捷操作触发"},
    };
    // A new picker is built for each case, so no state carries over from one case to the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PickerRun run(c.selection);
        EXPECT_EQ(run.selectedTiles(), c.tiles);
        EXPECT_EQ(run.key()->currentText(), c.key);
        EXPECT_EQ(run.checkedModifiers(), c.modifiers);
        EXPECT_TRUE(run.modifier("Control")->isEnabled()) << "enabled even while a tile is chosen";
        EXPECT_EQ(run.summary(), c.summary);
        EXPECT_EQ(run.detail(), c.detail);
    }
}

TEST(SystemActionPickerTests, ChoosingFnClearsAndDisablesTheModifiers) {
    PickerRun run({MacKeyCode::c, KeyboardShortcut::controlFlag | KeyboardShortcut::shiftFlag});
    run.chooseKey(QStringLiteral("Fn"));
    // Choosing Fn drops the Control and Shift flags that were ticked before, along with the boxes.
    EXPECT_EQ(run.picker->selection(), (KeyMappingShortcut{MacKeyCode::function, 0}));
    EXPECT_TRUE(run.checkedModifiers().isEmpty());
    for (const char *title : {"Control", "Option", "Shift", "Command"})
        EXPECT_FALSE(run.modifier(title)->isEnabled()) << title;
    EXPECT_EQ(run.detail(), "Fn 单独触发；选其它按键后可勾选修饰键");

    // Another key brings the boxes back.
    run.chooseKey(QStringLiteral("B"));
    // B comes back with no flags, because the boxes were cleared when Fn was chosen.
    EXPECT_EQ(run.picker->selection(), (KeyMappingShortcut{MacKeyCode::b, 0}));
    EXPECT_TRUE(run.modifier("Control")->isEnabled());
}

TEST(SystemActionPickerTests, TickingAModifierLeavesTheTileForThePopupsKey) {
    PickerRun run({0xFFFF, 0});
    EXPECT_EQ(run.selectedTiles(), QStringList{"missionControl"});
    // Ticking a box while a tile is chosen turns the selection into a chord. The chord uses the
    // list's key, A here, with that box's flag.
    QTest::mouseClick(run.modifier("Option"), Qt::LeftButton, {}, QPoint(8, 14));
    EXPECT_TRUE(run.selectedTiles().isEmpty());
    EXPECT_EQ(run.picker->selection(), (KeyMappingShortcut{MacKeyCode::a, KeyboardShortcut::optionFlag}));
    EXPECT_EQ(run.summary(), "当前选择：Alt+A");

    // And a tile click takes the action with no flags.
    QTest::mouseClick(run.tile("recordScreen"), Qt::LeftButton);
    // The tile's action comes back with zero flags, and the Option box ticked earlier is cleared.
    EXPECT_EQ(run.picker->selection(), (KeyMappingShortcut{0xFFFA, 0}));
    EXPECT_TRUE(run.checkedModifiers().isEmpty());
    EXPECT_EQ(run.detail(), "开始或停止桌面自带的录屏");
}

TEST(SystemActionPickerTests, ReturnSavesTheShownChoiceAndEscapeCancels) {
    PickerRun run({0, 0});
    run.chooseKey(QStringLiteral("K"));
    QTest::mouseClick(run.modifier("Command"), Qt::LeftButton, {}, QPoint(8, 14));
    run.picker->show();
    // Return pressed on a check box saves the whole choice shown: the key K with Command.
    QTest::keyClick(run.modifier("Command"), Qt::Key_Return);
    ASSERT_TRUE(run.saved);
    EXPECT_EQ(*run.saved, (KeyMappingShortcut{MacKeyCode::k, KeyboardShortcut::commandFlag}));
    EXPECT_EQ(run.cancels, 0);

    // Escape sent to the picker cancels it. saved is then reset, so the Save click below is
    // checked on its own.
    QTest::keyClick(run.picker.get(), Qt::Key_Escape);
    EXPECT_EQ(run.cancels, 1);
    run.saved.reset();
    QTest::mouseClick(run.find<QPushButton>(QStringLiteral("pickerSave")), Qt::LeftButton);
    // The picker still reports after Escape, so cancelling does not leave it unusable.
    EXPECT_TRUE(run.saved) << "a key without modifiers is returned unchanged too";
    QTest::mouseClick(run.find<QPushButton>(QStringLiteral("pickerCancel")), Qt::LeftButton);
    EXPECT_EQ(run.cancels, 2);
}

TEST(SystemActionPickerTests, LooksAsItsReferencePictureInBothLanguages) {
    const std::pair<AppLanguage, const char *> pictures[] = {
        {AppLanguage::simplifiedChinese, "system-action-picker-zh.png"},
        {AppLanguage::english, "system-action-picker-en.png"},
    };
    for (const auto &[language, file] : pictures) {
        SCOPED_TRACE(file);
        const PickerRun run({0xFFFC, 0}, language);
        const QImage picture = run.picker->grab().toImage();
        // The pixel positions checked below hold only at this exact size.
        ASSERT_EQ(picture.size(), QSize(640, 570));
        ReferenceImage::expectMatches(picture, QStringLiteral(BRINDLE_TEST_DATA_DIR "/RuleEditors/") + file,
                                      QDir::tempPath() + QStringLiteral("/brindle-") + file);
        // The chosen tile (first, top left of the list) carries the accent border.
        const QColor border = picture.pixelColor(24 + 140, 153);
        // The accent is judged by its channels, strong blue and weak red, not by an exact colour.
        EXPECT_GT(border.blue(), 200);
        EXPECT_LT(border.red(), 100);
        // An unchosen tile's border is the grey separator.
        const QColor plain = picture.pixelColor(24 + 290 + 140, 153);
        // Grey is taken to mean equal red and blue channels.
        EXPECT_EQ(plain.red(), plain.blue());
    }
    // A separate English run checks the translated texts, which the picture comparison alone would
    // not name.
    const PickerRun english({0xFFFC, 0}, AppLanguage::english);
    EXPECT_EQ(english.find<QLabel>(QStringLiteral("pickerTitle"))->text(), "Choose Action");
    EXPECT_EQ(english.summary(), "Selected: Copy Selected Screenshot");
    EXPECT_EQ(english.tile("missionControl")->text(), "Overview");
    EXPECT_EQ(english.modifier("Command")->text(), "Super");
}

} // namespace
