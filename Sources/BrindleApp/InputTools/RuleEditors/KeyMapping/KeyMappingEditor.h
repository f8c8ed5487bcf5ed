#pragma once

#include "BrindleApp/InputTools/RuleEditors/RuleEditorSheet.h"
#include "BrindleApp/InputTools/RuleEditors/RuleTableView.h"
#include "BrindleApp/InputTools/RuleEditors/ShortcutCapture.h"
#include "BrindleApp/Spine/InputToolsControl.h"
#include "BrindleApp/Spine/SettingsPageSource.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRule.h"
#include "BrindleCore/InputTools/KeyMappingRuleModel.h"
#include "BrindleCore/InputTools/ShortcutRecorder.h"
#include "BrindleCore/Settings/Setting.h"
#include "BrindleCore/Text/AppText.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;

class QLabel;
class QWidget;
class ShortcutCellDelegate;

// The key-mapping rules' editor, the settings window's page 3: a table of rules whose triggers and
// targets are recorded from the keyboard or chosen in a sheet. There is no Apply button: every
// edit writes the whole list at once, except a change whose trigger conflicts with another enabled
// rule, which is refused with an alert and stores nothing. A control carries its row; an action
// for a row that is gone does nothing. Main thread.
class KeyMappingEditor final : public QObject, public SettingsPageSource {
    Q_OBJECT
public:
    using Column = KeyMappingRuleModel::Column;
    struct Recording {
        int row = 0;
        bool source = true; // the trigger; false the target
        bool operator==(const Recording &) const = default;
    };

    static constexpr double permissionPollSeconds = 2.0;

    // Every reference must outlive the editor.
    struct Collaborators {
        SettingsStore &defaults;
        // The engine's stored switch, which the page's switch shows.
        const Setting<bool> &enabled;
        AppText text;
        Scheduler &scheduler;
        // Switches the engine, takes up the saved rules, lets keys through while one is recorded,
        // and gives the rights the page shows; those are looked at again after every save too.
        InputToolsControl &tools;
    };

    explicit KeyMappingEditor(Collaborators collaborators, QObject *parent = nullptr);
    ~KeyMappingEditor() override;

    // The page, made on first use and the same ever after.
    SettingsPage settingsPage() const override { return SettingsPage::globalShortcut; }
    // The table's page sits without a scroll view, close to the window's edges.
    QMargins pageMargins() const override { return {8, 2, 8, 16}; }
    QWidget *pageContent() override;
    void pageShown() override;
    void pageLeft() override;
    void windowDeactivated() override;
    // The page came on show: the stored rules, the rights, the column widths, and the poll.
    void didBecomeVisible();
    // The page is left or its window closed.
    void stopPermissionPoll();
    void stopRecording();
    void closeManual();
    bool isManualOpen() const { return !manualPanel_.isNull(); }

    // Stores `rule` at `row` unless its trigger conflicts with another enabled rule, which is
    // refused with an alert.
    bool commit(const KeyMappingRule &rule, int row);

    void addRule();
    void removeRule();
    void toggleEnabled();
    void refreshPermissionStatus();
    // Starts recording the trigger (`source`) or the target of `row`; the same cell again stops.
    void startRecording(int row, bool source);
    void showManual(int row, bool source);

    // A key of the window while recording; true swallows it.
    bool record(const TapKeyEvent &event);

    const QList<KeyMappingRule> &rules() const { return model_.rules(); }
    KeyMappingRuleModel &model() { return model_; }
    std::optional<Recording> recording() const;
    bool isPermissionPolling() const;
    RuleTableView *table() const { return table_; }
    RuleEditorSheet *manualPanel() const { return manualPanel_; }

private:
    void makeContentView();
    void makeTable();
    void rulesStored();
    void captured(const ShortcutRecorder::Recorded &recorded);
    void updateUnreadableNotice();
    void updateFirstTapNotice();
    QWidget *hostWindow() const;
    void showConflict(const KeyMappingRule &conflicting);
    // Fn cannot be sent on a Linux desktop: it is refused as a new target.
    void showUnsendableTarget();
    void openManualTriggerSheet(const KeyMappingRule &rule);
    void openTargetSheet(const KeyMappingRule &rule);

    SettingsStore &defaults_;
    // The engine's stored switch, which the page's switch shows.
    const Setting<bool> &enabled_;
    AppText text_;
    RuleEditorTexts texts_;
    Scheduler &scheduler_;
    InputToolsControl &tools_;
    KeyMappingRuleModel model_;
    ShortcutCapture capture_;

    QPointer<QWidget> view_;
    RuleTableView *table_ = nullptr;
    std::array<ShortcutCellDelegate *, 2> shortcutDelegates_{}; // the trigger's, the target's
    QCheckBox *enabledButton_ = nullptr;
    QLabel *permissionLabel_ = nullptr;
    QLabel *duplicateNotice_ = nullptr;
    QLabel *firstTapNotice_ = nullptr;
    std::unique_ptr<Timer> permissionTimer_;

    QPointer<RuleEditorSheet> manualPanel_;
    int manualRow_ = 0;
    bool manualSource_ = true;
};
