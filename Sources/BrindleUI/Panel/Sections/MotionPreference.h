#pragma once

#include <QObject>

// Whether the desktop asks for less motion. The panel's animations read it and follow its
// changes while they run.
class MotionPreference : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool reduceMotion() const = 0;
    // Asks the desktop again, as the panel opens; the answer, if it differs, comes as changed().
    virtual void refresh() {}

Q_SIGNALS:
    void changed();
};

// A preference fixed by its owner: the default (animate) where the desktop says nothing, and
// what tests set.
class FixedMotionPreference final : public MotionPreference {
    Q_OBJECT
public:
    explicit FixedMotionPreference(bool reduceMotion = false, QObject *parent = nullptr)
        : MotionPreference(parent), reduceMotion_(reduceMotion) {}
    bool reduceMotion() const override { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion) {
        if (reduceMotion == reduceMotion_) return;
        reduceMotion_ = reduceMotion;
        Q_EMIT changed();
    }

private:
    bool reduceMotion_;
};
