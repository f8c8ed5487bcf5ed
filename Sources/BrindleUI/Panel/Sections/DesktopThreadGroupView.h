#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadGroup.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QList>
#include <QTimeZone>
#include <QWidget>
#include <functional>

class DesktopThreadRow;
class QVBoxLayout;
class SectionIconButton;

// One group of desktop threads on its rounded ground: the root's row (or, for the threads of a
// parent not on record, a notice), a fold button when there is anything below, and, unfolded,
// every thread below it indented by depth.
class DesktopThreadGroupView final : public QWidget {
    Q_OBJECT
public:
    DesktopThreadGroupView(CodexDesktopThreadGroup group, bool isCollapsed, Date now, AppText text, QTimeZone timeZone,
                           PanelTheme theme, SurfaceActions &actions, std::function<void()> onToggle,
                           QWidget *parent = nullptr);

    const CodexDesktopThreadGroup &group() const { return group_; }
    bool isCollapsed() const { return isCollapsed_; }
    // None when the group has nothing below its head.
    SectionIconButton *disclosureButton() const { return disclosure_; }
    // The head's row; none for an orphan group, whose head cannot be clicked.
    DesktopThreadRow *headRow() const { return headRow_; }
    // The rows of the unfolded list, top to bottom.
    const QList<DesktopThreadRow *> &childRows() const { return childRows_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addChildren(QVBoxLayout *layout, const std::vector<CodexDesktopThreadNode> &nodes, int depth);

    CodexDesktopThreadGroup group_;
    bool isCollapsed_;
    Date now_;
    AppText text_;
    QTimeZone timeZone_;
    PanelTheme theme_;
    SurfaceActions &actions_;
    QWidget *head_ = nullptr;
    DesktopThreadRow *headRow_ = nullptr;
    SectionIconButton *disclosure_ = nullptr;
    QList<DesktopThreadRow *> childRows_;
};
