/*
 * Lists the command-line processes the model reports, one SessionRow per session id, under a
 * ListSection header that carries an occupied count. CLIProcessRows::rows turns the process hash
 * and the desktop threads into ordered row contents. reload compares only the number of contents
 * with the rows on screen: it rebuilds every row when the count differs and reuses them otherwise,
 * then writes each row's lines from the new contents. A click reads contents_ by the row's index
 * at click time, so a reused row opens whatever process now sits at its position.
 */
#include "BrindleUI/Panel/Sections/CLIProcessSection.h"

#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Panel/Sections/SessionRow.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Theme/Symbols.h"

#include <QVBoxLayout>
#include <algorithm>

namespace CLIProcessRows {

QList<CLIProcessRowContent> rows(const QHash<QString, CodexCLIProcess> &processes,
                                 const QList<CodexDesktopThreadSnapshot> &threads, const AppText &text) {
    // Sorting the keys gives a stable order from one reload to the next, which the index-based row
    // reuse depends on; QHash iteration order is not fixed.
    QStringList ids = processes.keys();
    std::sort(ids.begin(), ids.end());
    QList<CLIProcessRowContent> result;
    for (const QString &id : std::as_const(ids)) {
        const auto process = processes.constFind(id);
        if (process == processes.cend()) continue;
        QString title = TaskTrackingTexts::cliProcesses(text.language);
        // A linear scan for the first thread whose id matches; with no match the row keeps the
        // section's own title.
        for (const CodexDesktopThreadSnapshot &thread : threads) {
            if (thread.id == id) {
                title = thread.title;
                break;
            }
        }
        result << CLIProcessRowContent{id, title, *process};
    }
    return result;
}

} // namespace CLIProcessRows

CLIProcessSection::CLIProcessSection(StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme,
                                     QWidget *parent)
    : ListSection(TaskTrackingTexts::cliProcesses(text.language), theme, parent), model_(model), text_(text),
      actions_(actions), theme_(theme) {
    setObjectName(QStringLiteral("cliProcessSection"));
    reload();
}

void CLIProcessSection::reload() {
    const QHash<QString, CodexCLIProcess> &processes = model_.cliProcesses();
    // The badge text is empty when no process is listed.
    header()->setBadge(processes.isEmpty() ? QString() : text_.cliOccupiedCount(processes.size()), 12);
    const QList<CLIProcessRowContent> contents = CLIProcessRows::rows(processes, model_.desktopThreads(), text_);
    // Only a change in count rebuilds; the same count with different processes reuses the rows and
    // just rewrites their lines below.
    if (contents.size() != rows_.size()) {
        // Later, not now: a row may be inside the click that changed the list.
        for (SessionRow *row : std::as_const(rows_)) {
            column()->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
        rows_.clear();
        const PanelTheme theme = theme_;
        for (qsizetype i = 0; i < contents.size(); ++i) {
            SessionRow::Look look;
            look.drawIcon = [theme](QPainter &painter, QRectF box) {
                Symbols::draw(painter, Symbol::terminalFill, box, 12, theme.accent());
            };
            auto *row = new SessionRow(std::move(look), theme_, this);
            row->setObjectName(QStringLiteral("cliProcessRow"));
            row->setToolTip(TaskTrackingTexts::locateCLITerminal(text_.language));
            row->setAccessibleName(TaskTrackingTexts::cliProcesses(text_.language));
            // Captures the index, not the content, so the click opens what contents_ holds at that
            // position when the click happens; the bound check drops a click from a row whose
            // position no longer exists after the list shrank.
            connect(row, &QAbstractButton::clicked, this, [this, i] {
                if (i >= contents_.size()) return;
                // What the application answers is its own to show.
                const CLIProcessRowContent content = contents_.at(i);
                actions_.openCLIProcess(content.id, content.process);
            });
            column()->addWidget(row);
            row->show();
            rows_ << row;
        }
    }
    // contents_ is replaced after any rebuild, so rows_ and contents_ have the same size when the
    // loop below indexes both.
    contents_ = contents;
    for (qsizetype i = 0; i < contents_.size(); ++i)
        rows_.at(i)->setLines(contents_.at(i).title,
                              text_.cliOccupied(contents_.at(i).process.pid, contents_.at(i).process.tty));
}
