#pragma once

#include "BrindleUI/Views/Help/ResetTimeHelp.h"

#include <QAbstractButton>
#include <QHash>
#include <QRectF>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// A control that the island draws itself. It paints nothing and leaves every pointer press to
// the view under it, which decides what the click does; what it adds is what a painted control
// lacks: an accessible name, the hover help of the shared pop-over (also the accessible
// description), and a press from the keyboard or an assistive technology that reaches the same
// action as the click.
class IslandControl final : public QAbstractButton {
    Q_OBJECT
public:
    explicit IslandControl(QWidget *parent);

    struct Face {
        QRectF rect;
        QString name;
        // Shown in the help pop-over while the pointer rests on the control; empty: none.
        QString help;
        std::optional<ResetTimeHelp> resetTime;
        // Read out when there is no help, or in its place.
        std::optional<QString> description;
        // None: nothing to press.
        std::function<void()> press;
        bool enabled = true;
    };
    void setFace(Face face);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::function<void()> press_;
};

// The controls of one view, kept by name across redraws: each sync states the controls that
// exist now, and the ones it did not mention go.
class IslandControlSet {
public:
    explicit IslandControlSet(QWidget *owner) : owner_(owner) {}

    void begin();
    IslandControl *put(const QString &key, IslandControl::Face face);
    void end();
    IslandControl *find(const QString &key) const { return controls_.value(key); }
    void setAllVisible(bool visible);

private:
    QWidget *owner_;
    QHash<QString, IslandControl *> controls_;
    QSet<QString> mentioned_;
};
