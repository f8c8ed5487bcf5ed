#pragma once

#include "BrindleUI/Views/Help/ResetTimeHelp.h"

#include <QObject>
#include <QString>
#include <optional>

class QMessageBox;
class QWidget;

// Watches one widget for the pointer and hands its help to the shared presenter. It lives as a
// child of the widget, swallows Qt's own tool tip there and leaves every click to the widget.
// Other code does not make one: it calls the operations below.
class HelpAnchor final : public QObject {
    Q_OBJECT
public:
    explicit HelpAnchor(QWidget *view);

    QString text;
    std::optional<ResetTimeHelp> resetTime;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *view_;
};

// Gives `view` the hover help `text`; a second call replaces the text of the same anchor. The
// text also becomes the widget's accessible description.
void installButtonHelp(QWidget *view, const QString &text);
// The reset-time card on hover; the card's one-line form is the accessible description.
void installResetTimeHelp(QWidget *view, const ResetTimeHelp &help);
// Help for each button of a message box: its own title. Called just before the box runs.
void installAlertButtonHelp(QMessageBox &box);
