#pragma once

#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

// The header line every list section shares: its title, room to breathe, the section's buttons,
// and, while something runs, an accent dot with the running count.
class SectionHeader final : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const QString &title, PanelTheme theme, QWidget *parent = nullptr);
    // Buttons follow the spacer, in the order they are added.
    void addButton(QWidget *button);
    // Hides the dot and the count when `text` is empty.
    void setBadge(const QString &text, qreal pointSize);
    QString badgeText() const;
    bool badgeShown() const;

private:
    QHBoxLayout *layout_;
    QWidget *dot_;
    QLabel *count_;
};
