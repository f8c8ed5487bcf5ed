#pragma once

#include "BrindleUI/Theme/PanelTheme.h"

#include <QScrollArea>

class QVBoxLayout;

// The scrolling part of a list section: as tall as its rows up to `maximumListHeight`, then it
// scrolls under a fixed header. Keeps its content widget, so the scroll position survives a
// reload that replaces the rows.
class SectionScrollArea final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int maximumListHeight = 260;

    explicit SectionScrollArea(PanelTheme theme, QWidget *parent = nullptr);
    QWidget *content() const { return content_; }
    QVBoxLayout *rowsLayout() const { return rowsLayout_; }
    // Re-measures after the rows changed.
    void fitToContent();

private:
    QWidget *content_;
    QVBoxLayout *rowsLayout_;
};
