#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadGroup.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/Sections/ListSection.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QList>
#include <QSet>
#include <QTimeZone>

class DesktopThreadGroupView;
class SectionHeader;
class SectionIconButton;
class SectionScrollArea;
class StatusPanelModel;

// The Codex desktop app's threads, by group: a header with the eraser and the running count over
// a list that scrolls beyond 260 points. Groups start folded; folding goes through the model,
// which remembers it.
class DesktopThreadSection final : public ListSection {
    Q_OBJECT
public:
    DesktopThreadSection(StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme,
                         QTimeZone timeZone, QWidget *parent = nullptr);
    void reload() override;

    SectionIconButton *clearButton() const { return clearButton_; }
    SectionScrollArea *scrollArea() const { return scrollArea_; }
    const QList<DesktopThreadGroupView *> &groupViews() const { return groupViews_; }

private:
    void rebuildGroups();

    StatusPanelModel &model_;
    AppText text_;
    SurfaceActions &actions_;
    PanelTheme theme_;
    QTimeZone timeZone_;
    SectionIconButton *clearButton_;
    SectionScrollArea *scrollArea_;
    QList<DesktopThreadGroupView *> groupViews_;
    // What the groups on show were built from.
    QList<CodexDesktopThreadGroup> shownGroups_;
    QSet<QString> shownExpanded_;
    Date shownNow_;
    bool built_ = false;
};
