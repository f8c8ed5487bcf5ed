#pragma once

#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/StatusPanelSections.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QMap>
#include <QTimeZone>
#include <QWidget>

class MotionPreference;
class PanelSectionWidget;
class PanelToolbar;
class PulseClock;
class QuotaSection;
class QVBoxLayout;
class SectionsScroller;
class StatusPanelModel;

// The content of the drop-down panel, 320 wide and as tall as what it shows: the selected
// provider's quota, that provider's sections, and the toolbar. Given less height than that, the
// sections scroll between the quota and the toolbar. It keeps no data of its own and
// redraws whenever the model changes; it changes the model only through the model's user
// operations and hands every other action to `actions`, which must outlive it. Main thread only.
class StatusPanelView final : public QWidget {
    Q_OBJECT
public:
    StatusPanelView(StatusPanelModel &model, AppText text, SurfaceActions &actions,
                    PanelTheme theme = PanelTheme::fromApplicationPalette(),
                    QTimeZone timeZone = QTimeZone::systemTimeZone(), QWidget *parent = nullptr);

    const AppText &text() const { return text_; }
    const PanelTheme &theme() const { return theme_; }
    // The sections on show, in order.
    QList<StatusPanelSection> shownSections() const { return shownSections_; }

    // The desktop's wish for less motion; the panel animates until it is given one. `motion`
    // must outlive the view.
    void setMotionPreference(MotionPreference &motion);
    const PulseClock &pulseClock() const { return *pulse_; }
    // The widget of a section on show, or none.
    PanelSectionWidget *sectionWidget(StatusPanelSection section) const;

    // A panel whose window is closed need not follow every change: with this on, changes that
    // come while the view is hidden are only noted, and the view catches up when it is shown or
    // asked to.
    void setDefersReloadWhileHidden(bool defers) { defersReloadWhileHidden_ = defers; }
    // Brings a view that skipped changes up to date; nothing when it skipped none.
    void catchUp();
    bool isStale() const { return stale_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updatePulse();
    void modelChanged();
    void reload();
    void rebuildSections();
    // The widget of one section, or none while that section is not part of the panel yet.
    PanelSectionWidget *makeSection(StatusPanelSection section);

    StatusPanelModel &model_;
    AppText text_;
    SurfaceActions &actions_;
    PanelTheme theme_;
    QTimeZone timeZone_;
    QuotaSection *quotaSection_;
    QWidget *sectionsArea_;
    SectionsScroller *scroller_ = nullptr;
    QVBoxLayout *sectionsLayout_;
    PanelToolbar *toolbar_;
    QList<StatusPanelSection> shownSections_;
    QMap<StatusPanelSection, PanelSectionWidget *> sectionWidgets_;
    MotionPreference *defaultMotion_;
    PulseClock *pulse_;
    bool defersReloadWhileHidden_ = false;
    bool stale_ = false;
};
