#pragma once

#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/Sections/ListSection.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QList>

class PulseClock;
class QPushButton;
class QVBoxLayout;
class SectionHeader;
class StatusPanelModel;
class TaskStatusRow;

// The dispatched tasks: a header with the clear button and the running count, then the first
// five tasks of the model with a divider between rows.
class TaskSection final : public ListSection {
    Q_OBJECT
public:
    static constexpr qsizetype visibleTaskLimit = 5;

    TaskSection(StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme, PulseClock &pulse,
                QWidget *parent = nullptr);
    void reload() override;

    QPushButton *clearButton() const { return clearButton_; }
    const QList<TaskStatusRow *> &rows() const { return rows_; }

private:
    StatusPanelModel &model_;
    AppText text_;
    SurfaceActions &actions_;
    PanelTheme theme_;
    PulseClock &pulse_;
    QPushButton *clearButton_;
    QVBoxLayout *rowsLayout_;
    QList<TaskStatusRow *> rows_;
};
