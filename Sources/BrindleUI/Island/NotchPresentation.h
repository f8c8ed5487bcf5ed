#pragma once

#include <QObject>
#include <QSizeF>

// What the island window asks its views to draw. Only the window controller writes it; every
// write that changes a value emits `changed`, and the views redraw from it. Main thread only.
class NotchPresentation final : public QObject {
    Q_OBJECT
public:
    explicit NotchPresentation(QObject *parent = nullptr) : QObject(parent) {}

    bool expanded() const { return expanded_; }
    bool contentMounted() const { return contentMounted_; }
    bool contentVisible() const { return contentVisible_; }
    double neckHeight() const { return neckHeight_; }
    double neckWidth() const { return neckWidth_; }
    double notchWidth() const { return notchWidth_; }
    double panelWidth() const { return panelWidth_; }
    double panelHeight() const { return panelHeight_; }

    // The open panel's size while expanded, else the neck's.
    QSizeF islandSize() const;

    void setExpanded(bool value) { assign(expanded_, value); }
    void setContentMounted(bool value) { assign(contentMounted_, value); }
    void setContentVisible(bool value) { assign(contentVisible_, value); }
    void setNeckHeight(double value) { assign(neckHeight_, value); }
    void setNeckWidth(double value) { assign(neckWidth_, value); }
    // Negative widths are read as no notch.
    void setNotchWidth(double value) { assign(notchWidth_, value < 0 ? 0.0 : value); }
    void setPanelWidth(double value) { assign(panelWidth_, value); }
    void setPanelHeight(double value) { assign(panelHeight_, value); }

Q_SIGNALS:
    void changed();

private:
    template <typename T> void assign(T &field, T value) {
        if (field == value) return;
        field = value;
        Q_EMIT changed();
    }

    bool expanded_ = false;
    bool contentMounted_ = false;
    bool contentVisible_ = false;
    double neckHeight_ = 32;
    double neckWidth_ = 340;
    double notchWidth_ = 180;
    double panelWidth_ = 600;
    double panelHeight_ = 500;
};
