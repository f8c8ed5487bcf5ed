#pragma once

#include "BrindleUI/Panel/Sections/PanelSectionWidget.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <functional>

class QAbstractButton;
class QVBoxLayout;
class SectionHeader;

// A list section of the panel: the shared header line over the section's rows, with 5 points of
// room under the last row. A section that clears finished entries puts its button in the header
// here and says when there is something to clear.
class ListSection : public PanelSectionWidget {
    Q_OBJECT
public:
    static constexpr int bottomPadding = 5;

    ListSection(const QString &title, PanelTheme theme, QWidget *parent = nullptr);
    SectionHeader *header() const { return header_; }

protected:
    // The section's column: the header first; the section adds its rows below.
    QVBoxLayout *column() const { return column_; }
    // `clear` runs on a press of `button`, which sits after the header's spacer.
    void addClearButton(QAbstractButton *button, std::function<void()> clear);
    // A disabled symbol button is painted faded, as it has no style of its own to say so.
    void setClearEnabled(bool enabled);

private:
    SectionHeader *header_;
    QVBoxLayout *column_;
    QAbstractButton *clearButton_ = nullptr;
};
