#pragma once

#include "BrindleApp/InputTools/RuleEditors/ApplicationPickerPopup.h"
#include "BrindleApp/InputTools/RuleEditors/ExcludedApplicationsSheet.h"
#include "BrindleApp/InputTools/RuleEditors/RuleTableView.h"
#include "BrindleApp/InputTools/RuleEditors/ShortcutCapture.h"
#include "BrindleApp/Spine/InputToolsControl.h"
#include "BrindleApp/Spine/SettingsPageSource.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/GestureRuleModel.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRule.h"
#include "BrindleCore/Text/AppText.h"
#include "Platform/Workspace/RunningApplicationSource.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class RuleEditorSheet;
class ShortcutCellDelegate;

// The settings window's right-click gesture page: the rule table, the global switch and the
// applications where gestures never act. The table shows `GestureRuleModel`, which stores the
// whole list after every single change, so there is no Save button; the running tool then takes
// up what was stored, and the application is told. Main thread.
class GestureEditor final : public QObject, public SettingsPageSource {
    Q_OBJECT
public:
    using Column = GestureRuleModel::Column;
    using ChooseApplicationFiles = ExcludedApplicationsSheet::ChooseApplicationFiles;

    // Every reference must outlive the editor.
    struct Collaborators {
        SettingsStore &defaults;
        AppText text;
        Scheduler &scheduler;
        // Takes up what the editor stored, and gives the rights the page shows.
        InputToolsControl &tools;
        const RunningApplicationSource &runningApplications;
        // The XDG data folders, in their order, where desktop files are installed.
        QStringList dataFolders;
        // Without it a file dialog asks.
        ChooseApplicationFiles chooseFiles = {};
    };

    explicit GestureEditor(Collaborators collaborators, QObject *parent = nullptr);
    ~GestureEditor() override;

    SettingsPage settingsPage() const override { return SettingsPage::rightClickGesture; }
    // The table's page sits without a scroll view, close to the window's edges.
    QMargins pageMargins() const override { return {8, 2, 8, 16}; }
    QWidget *pageContent() override;
    void pageShown() override;
    void pageLeft() override;
    void windowDeactivated() override;

    // Shows the stored rules again; a rule without strokes gets one stroke down, and the repaired
    // list is stored.
    void reloadRules();
    void refreshGlobalSettings();
    void refreshPermissionStatus();
    void stopRecording();
    void closeExclusions();
    void closeAppPicker();

    const QList<MouseGestureRule> &rules() const { return model_.rules(); }
    std::optional<int> recordingRow() const;
    RuleTableView *table() const { return table_; }
    QWidget *exclusionsPanel() const;
    QWidget *appPicker() const;
    QWidget *systemActionPanel() const;

private:
    QWidget *makeContentView();
    void makeTable();
    void rulesStored();
    void updateUnreadableNotice();

    void toggleEnabled(bool on);
    void addRule();
    void removeRule();
    void recordShortcut(int row);
    void shortcutCaptured(const ShortcutRecorder::Recorded &recorded);
    void showManualShortcut(int row);
    void setShortcut(int row, KeyMappingShortcut shortcut);

    void saveGlobalSettings(const MouseGesturePreferences &preferences);
    void takeUp();
    MouseGesturePreferences preferences() const;

    void showExclusions();
    // Stores the exclusions as `change` leaves them, when it changed them.
    void changeExclusions(const std::function<void(MouseGesturePreferences &)> &change);
    void showAppPicker(int row, QWidget *anchor);

    SettingsStore &defaults_;
    AppText text_;
    RuleEditorTexts texts_;
    InputToolsControl &tools_;
    const RunningApplicationSource &runningApplications_;
    QStringList dataFolders_;
    ChooseApplicationFiles chooseFiles_;
    GestureRuleModel model_;
    ShortcutCapture capture_;

    QPointer<RuleEditorSheet> systemActionPanel_;
    QPointer<ApplicationPickerPopup> appPickerPopover_;
    QPointer<QWidget> page_;
    QPointer<RuleTableView> table_;
    ShortcutCellDelegate *actionDelegate_ = nullptr;
    QCheckBox *enabledButton_ = nullptr;
    QPushButton *exclusionsButton_ = nullptr;
    QLabel *hint_ = nullptr;
    QLabel *permissionLabel_ = nullptr;
    QPushButton *inputRightsButton_ = nullptr;
    QPointer<RuleEditorSheet> exclusionsPanel_;
    QPointer<ExcludedApplicationsSheet> exclusions_;
};
