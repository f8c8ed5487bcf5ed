#pragma once

#include "BrindleCore/Tasks/TaskStatusSnapshot.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QWidget>

class PulseClock;
class SectionIconButton;

// The running ring's look at a point of its pulse: it grows from 0.8 to 1.9 times its size while
// fading out, easing out over each cycle; with reduced motion it stands still.
struct TaskPulseRing {
    qreal opacity;
    qreal scale;
    static TaskPulseRing at(qreal phase, bool reduceMotion);
};

// One task of the task list: its status icon, name and subtitle, and the continue and delete
// buttons that show while the row is hovered or focused, or just after a copy. Keeps its own
// hover and feedback state for as long as it shows the same task.
class TaskStatusRow final : public QWidget {
    Q_OBJECT
public:
    TaskStatusRow(TaskStatusSnapshot task, Date now, AppText text, SurfaceActions &actions, PanelTheme theme,
                  PulseClock &pulse, QWidget *parent = nullptr);
    void setTask(TaskStatusSnapshot task, Date now);

    const TaskStatusSnapshot &task() const { return task_; }
    // The session id without surrounding white space; none when nothing is left.
    std::optional<QString> sessionUUID() const;
    bool canContinue() const;
    bool showsActionButtons() const;
    QString displayName() const;
    QString subtitle() const;
    SectionIconButton *continueButton() const { return continueButton_; }
    SectionIconButton *deleteButton() const { return deleteButton_; }

    // The click on continue; `copyOnly` with Alt held or from the context menu.
    void resume(bool copyOnly);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void paintIcon(QPainter &painter, QRectF box) const;

    TaskStatusSnapshot task_;
    Date now_;
    AppText text_;
    SurfaceActions &actions_;
    PanelTheme theme_;
    PulseClock &pulse_;
    SectionIconButton *continueButton_;
    SectionIconButton *deleteButton_;
    bool hovered_ = false;
    bool copied_ = false;
    bool showsResumeFallback_ = false;
};
