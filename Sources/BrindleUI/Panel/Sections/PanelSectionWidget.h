#pragma once

#include <QWidget>

// A section of the panel under the quota area. The panel calls `reload` after every change of
// the model; the section re-reads what it shows and keeps the state of rows that stay.
class PanelSectionWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void reload() = 0;
};
