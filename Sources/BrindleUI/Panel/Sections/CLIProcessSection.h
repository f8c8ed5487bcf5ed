#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/Sections/ListSection.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QHash>
#include <QList>

class SectionHeader;
class SessionRow;
class StatusPanelModel;

// One row of the command-line list, as the section lays it out.
struct CLIProcessRowContent {
    QString id; // the session id
    QString title;
    CodexCLIProcess process;
    bool operator==(const CLIProcessRowContent &) const = default;
};

namespace CLIProcessRows {
// One row per session id in ascending text order, titled with the desktop thread of the same id,
// or with the section's own title when no thread has it.
QList<CLIProcessRowContent> rows(const QHash<QString, CodexCLIProcess> &processes,
                                 const QList<CodexDesktopThreadSnapshot> &threads, const AppText &text);
} // namespace CLIProcessRows

// The Codex command-line processes that hold a session open, each with its terminal; a click asks
// the application to bring that terminal forward.
class CLIProcessSection final : public ListSection {
    Q_OBJECT
public:
    CLIProcessSection(StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme,
                      QWidget *parent = nullptr);
    void reload() override;

    const QList<SessionRow *> &rows() const { return rows_; }
    const QList<CLIProcessRowContent> &rowContents() const { return contents_; }

private:
    StatusPanelModel &model_;
    AppText text_;
    SurfaceActions &actions_;
    PanelTheme theme_;
    QList<SessionRow *> rows_;
    QList<CLIProcessRowContent> contents_;
};
