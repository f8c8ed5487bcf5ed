#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadGroup.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTimeZone>
#include <optional>

// The rules of the desktop-thread rows, apart from their drawing.
namespace DesktopThreadRows {
// The conversation a row opens: a sub-agent's parent, anyone else's own. It opens only when that
// id is a UUID (8-4-4-4-12 hexadecimal digits of either case).
bool canOpen(const CodexDesktopThreadSnapshot &thread);
// "Created by CLI · Running 5m · 2 子 Agent": origin, running time or last activity, and the
// sub-agent count when there is one.
QStringList subtitleParts(const CodexDesktopThreadSnapshot &thread, Date now, const AppText &text, int childCount,
                          const QTimeZone &timeZone);
QString subtitle(const CodexDesktopThreadSnapshot &thread, Date now, const AppText &text, int childCount,
                 const QTimeZone &timeZone);
// The subtitle in `width`: the origin goes first, whole, then the time gives way; the sub-agent
// count stays.
QString fittedSubtitle(const QStringList &parts, const QFontMetricsF &metrics, qreal width);
QString openHelp(const CodexDesktopThreadSnapshot &thread, const AppText &text);
// Running when anything in the group runs, else unknown when anything is unknown, else ended.
CodexDesktopThreadStatus aggregateStatus(const CodexDesktopThreadGroup &group);
// The glyph's accessible name and its help; the same in both languages.
QString statusLabel(CodexDesktopThreadStatus status);
QString statusHelp(CodexDesktopThreadStatus status);
} // namespace DesktopThreadRows

// A thread's status glyph: an accent dot while it runs, a faint dot once ended, a question mark
// while unknown. Clicking it is clicking the row it sits in.
class DesktopThreadStatusIcon final : public HelpButton {
    Q_OBJECT
public:
    DesktopThreadStatusIcon(CodexDesktopThreadStatus status, QSize frame, PanelTheme theme, QWidget *parent);
    CodexDesktopThreadStatus status() const { return status_; }
    static void draw(QPainter &painter, CodexDesktopThreadStatus status, QRectF box, const PanelTheme &theme);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CodexDesktopThreadStatus status_;
    PanelTheme theme_;
};

// One clickable thread row: a group's head (room for the fold button, the summary with the
// group's glyph) or a row of a child list (indented by depth, its own glyph first). The whole row
// opens the conversation; it is disabled when there is none to open, and keeps its help.
class DesktopThreadRow final : public HelpButton {
    Q_OBJECT
public:
    struct Content {
        CodexDesktopThreadSnapshot thread;
        // None for a group's head.
        std::optional<int> depth;
        int childCount = 0;
        bool showsMainTaskLabel = false;
        // The glyph after a head's title.
        std::optional<CodexDesktopThreadStatus> statusIcon;
    };

    DesktopThreadRow(Content content, Date now, AppText text, QTimeZone timeZone, PanelTheme theme,
                     SurfaceActions &actions, QWidget *parent = nullptr);

    const Content &content() const { return content_; }
    bool isHead() const { return !content_.depth; }
    // Where the row's content starts.
    int leadingInset() const;
    QString subtitle() const;
    // The subtitle as the row's width lets it show.
    QString shownSubtitle() const;
    DesktopThreadStatusIcon *statusIcon() const { return statusIcon_; }

    QSize sizeHint() const override;
    // Any width: the list decides it, and the title gives way.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int textLeft() const;
    int textRight() const;
    QString mainTaskLabel() const;
    void placeStatusIcon();

    Content content_;
    Date now_;
    AppText text_;
    QTimeZone timeZone_;
    PanelTheme theme_;
    SurfaceActions &actions_;
    DesktopThreadStatusIcon *statusIcon_ = nullptr;
};
