/*
 * Backs each painted island control with an invisible button that carries its accessible name and
 * its help, and keeps one view's set of these buttons in step across redraws. A sync calls begin,
 * then put once for each control that exists now, then end, which deletes every control that put
 * did not name since begin.
 */
#include "BrindleUI/Island/IslandControl.h"

#include "BrindleUI/Views/Help/ButtonHelp.h"

#include <QMouseEvent>

IslandControl::IslandControl(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    // Pointer moves pass through to the view, which follows the pointer over its whole outline.
    setMouseTracking(true);
    // Mouse presses are ignored below, so clicked fires only from the keyboard or from an
    // assistive press. An empty press_ makes that press do nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (press_) press_();
    });
}

void IslandControl::setFace(Face face) {
    setGeometry(face.rect.toAlignedRect());
    setText(face.name);
    setAccessibleName(face.name);
    if (face.resetTime)
        installResetTimeHelp(this, *face.resetTime);
    else
        installButtonHelp(this, face.help);
    // A face with no description leaves any earlier description in place.
    if (face.description) setAccessibleDescription(*face.description);
    setEnabled(face.enabled);
    press_ = std::move(face.press);
}

void IslandControl::paintEvent(QPaintEvent *) {}

// The view below draws the control and takes its clicks.
void IslandControl::mousePressEvent(QMouseEvent *event) { event->ignore(); }
void IslandControl::mouseReleaseEvent(QMouseEvent *event) { event->ignore(); }
void IslandControl::mouseDoubleClickEvent(QMouseEvent *event) { event->ignore(); }

void IslandControlSet::begin() { mentioned_.clear(); }

IslandControl *IslandControlSet::put(const QString &key, IslandControl::Face face) {
    IslandControl *&control = controls_[key];
    if (!control) {
        control = new IslandControl(owner_);
        control->setObjectName(key);
        control->show();
    }
    // If one sync repeats a key, put reuses the same control and the last face wins.
    control->setFace(std::move(face));
    mentioned_.insert(key);
    return control;
}

void IslandControlSet::end() {
    for (auto it = controls_.begin(); it != controls_.end();) {
        if (mentioned_.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = controls_.erase(it);
    }
}

void IslandControlSet::setAllVisible(bool visible) {
    for (IslandControl *control : std::as_const(controls_))
        control->setVisible(visible);
}
