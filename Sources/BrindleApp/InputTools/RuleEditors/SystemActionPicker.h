#pragma once

#include "BrindleCore/InputTools/KeyMappingShortcut.h"
#include "BrindleCore/InputTools/RuleEditorTexts.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class ActionTileButton;

// Where a rule editor chooses what a rule produces: one of the system actions (large tiles) or a
// key with modifiers. It stores nothing: it edits its selection and hands it back through
// `onSave`; the caller closes whatever holds it. Return saves, Escape cancels. Main thread.
class SystemActionPicker final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pickerWidth = 640;
    static constexpr int pickerHeight = 570;

    SystemActionPicker(KeyMappingShortcut selection, AppLanguage language,
                       std::function<void(KeyMappingShortcut)> onSave, std::function<void()> onCancel,
                       QWidget *parent = nullptr);

    KeyMappingShortcut selection() const { return selection_; }
    // The keys of the custom combination in the order listed: every named key but the modifier
    // keys, Fn excepted.
    static const QList<std::uint16_t> &keyCodes();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void selectAction(std::uint16_t keyCode);
    void selectCustom();
    void saveSelection();
    void cancelSelection();

    KeyMappingShortcut selection_;
    AppLanguage language_;
    RuleEditorTexts texts_;
    std::function<void(KeyMappingShortcut)> onSave_;
    std::function<void()> onCancel_;
    QLabel *summary_ = nullptr;
    QLabel *detail_ = nullptr;
    QList<ActionTileButton *> actionButtons_;
    QList<QCheckBox *> modifierButtons_;
    QComboBox *key_ = nullptr;
    QScrollArea *scroll_ = nullptr;
};
