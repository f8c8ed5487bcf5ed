#pragma once

#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/Sections/ListSection.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QList>
#include <QTimeZone>

class SectionHeader;
class SectionIconButton;
class SectionScrollArea;
class SessionRow;
class StatusPanelModel;

namespace ClaudeSessionRows {
// A terminal session: its process and terminal. A desktop session: its status, its last
// activity as a time of day, and its folder when it has one.
QString subtitle(const ClaudeCodeSession &session, const AppText &text, const QTimeZone &timeZone);
// Only sessions of the desktop app count: a terminal's process says nothing about its work.
qsizetype runningDesktopCount(const QList<ClaudeCodeSession> &sessions);
} // namespace ClaudeSessionRows

// The Claude Code sessions the model lists (ten at most): a header with the eraser of completed
// sessions and the running count over a list that scrolls beyond 260 points.
class ClaudeSessionSection final : public ListSection {
    Q_OBJECT
public:
    ClaudeSessionSection(StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme,
                         QTimeZone timeZone, QWidget *parent = nullptr);
    void reload() override;

    SectionIconButton *clearButton() const { return clearButton_; }
    SectionScrollArea *scrollArea() const { return scrollArea_; }
    const QList<SessionRow *> &rows() const { return rows_; }

private:
    StatusPanelModel &model_;
    AppText text_;
    SurfaceActions &actions_;
    PanelTheme theme_;
    QTimeZone timeZone_;
    SectionIconButton *clearButton_;
    SectionScrollArea *scrollArea_;
    QList<SessionRow *> rows_;
    QList<ClaudeCodeSession> shown_;
};
