#pragma once

#include "BrindleApp/Settings/RuleEditorPage.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/ApplicationPickerEntry.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRule.h"
#include "BrindleCore/Text/AppText.h"
#include "Platform/Workspace/RunningApplicationSource.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QWidget;
class RuleEditorSheet;

// The running gesture tool as the editor sees it.
struct MouseGestureTool {
    // Takes up the stored rules and preferences: starts or stops the tool as they now say.
    std::function<void()> reloadConfiguration;
    // Whether the tool has the rights it needs to run.
    std::function<bool()> isTrusted;
    // Tells the user how to grant those rights.
    std::function<void()> openInputRightsSettings;
};

// The settings window's right-click gesture page: the rule table, the global switch and the
// applications where gestures never act. It edits a working copy of the stored rules and stores
// the whole list after every single change, so there is no Save button; the running tool then
// takes up what was stored, and the application is told. Main thread.
class GestureEditor final : public QObject, public RuleEditorPage {
    Q_OBJECT
public:
    enum class Column { gesture, filter, action, note, immediate, enabled };

    // Asks the user for desktop files in a dialog titled `title` over `parent` and hands back the
    // chosen paths (none on cancel).
    using ChooseApplicationFiles = std::function<void(QWidget *parent, const QString &title, const QStringList &folders,
                                                      std::function<void(const QStringList &)>)>;

    // Every collaborator must outlive the editor. `dataFolders` are the XDG data folders, in
    // their order, where desktop files are installed. Without `chooseFiles` a file dialog asks.
    GestureEditor(SettingsStore &defaults, AppText text, MouseGestureTool tool, std::function<void()> onRulesChanged,
                  const RunningApplicationSource &runningApplications, QStringList dataFolders,
                  ChooseApplicationFiles chooseFiles = {}, QObject *parent = nullptr);
    ~GestureEditor() override;

    QWidget *embeddedContentView() override;
    void pageShown() override;
    void pageLeft() override;
    void windowDeactivated() override;

    // Replaces the working copy with the stored rules; a rule without strokes gets one stroke
    // down, and the repaired list is stored.
    void reloadRules();
    void refreshGlobalSettings();
    void refreshPermissionStatus();
    void stopRecording();
    void closeExclusions();
    void closeAppPicker();

    static QString directionGlyph(MouseGestureDirection direction);

    const QList<MouseGestureRule> &rules() const { return rules_; }
    std::optional<int> recordingRow() const { return recordingRow_; }
    QTableWidget *table() const;
    QWidget *exclusionsPanel() const;
    QWidget *appPicker() const;
    QWidget *systemActionPanel() const;
    QString actionTitle(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString text(QStringView chinese, QStringView english) const { return text_.pick(chinese, english); }
    QWidget *makeContentView();
    void configureTable();
    void reloadTable();
    void reloadCell(int row, Column column);
    QWidget *cell(int row, Column column);
    QWidget *gestureControls(int row);
    QString shortcutDisplayString(std::uint16_t keyCode, std::uint64_t flags) const;
    bool isValidRow(int row) const { return row >= 0 && row < rules_.size(); }

    void toggleEnabled(bool on);
    void addRule();
    void removeRule();
    void changeGesture(QComboBox *menu);
    void endEditing(QLineEdit *field, Column column);
    void recordShortcut(int row);
    bool handleRecordingKey(QEvent *event);
    void showManualShortcut(int row);
    void toggleImmediateRule(int row, bool on);
    void toggleRule(int row, bool on);

    void saveRules();
    void saveGlobalSettings(const MouseGesturePreferences &preferences);
    void takeUp();
    MouseGesturePreferences preferences() const;

    void showExclusions();
    void addExclusions();
    void addExclusionFiles(const QStringList &paths);
    void removeExclusion();
    void exclusionSelectionChanged();
    // The row the user selected; -1 when none.
    int selectedExclusionRow() const;
    void showAppPicker(int row, QWidget *anchor);
    QWidget *makeAppPickerView();
    void appSearchChanged(const QString &search);
    void reloadAppPicker();
    QList<ApplicationPickerEntry> filteredAppsForPicker() const;
    void pickAppFromList(int row);

    SettingsStore &defaults_;
    AppText text_;
    MouseGestureTool tool_;
    std::function<void()> onRulesChanged_;
    const RunningApplicationSource &runningApplications_;
    QStringList dataFolders_;
    ChooseApplicationFiles chooseFiles_;

    QList<MouseGestureRule> rules_;
    std::optional<int> recordingRow_;
    bool monitoring_ = false;
    QPointer<RuleEditorSheet> systemActionPanel_;
    QPointer<QFrame> appPickerPopover_;
    std::optional<int> appPickerRow_;
    QPointer<QListWidget> appPickerTable_;
    QPointer<QLabel> appPickerEmptyLabel_;
    QString appSearchText_;
    QList<ApplicationPickerEntry> availableAppsForPicker_;

    QPointer<QWidget> embeddedContentView_;
    QPointer<QTableWidget> tableView_;
    QPointer<QLabel> unreadableNotice_;
    QCheckBox *enabledButton_ = nullptr;
    QPushButton *exclusionsButton_ = nullptr;
    QLabel *hint_ = nullptr;
    QLabel *permissionLabel_ = nullptr;
    QPushButton *inputRightsButton_ = nullptr;
    QPointer<RuleEditorSheet> exclusionsPanel_;
    QPointer<QListWidget> exclusionsTable_;
    QPointer<QLabel> exclusionsEmptyLabel_;
    QPointer<QPushButton> removeExclusionButton_;
};
