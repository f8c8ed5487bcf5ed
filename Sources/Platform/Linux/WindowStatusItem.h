#pragma once

#include "Platform/StatusItem/StatusItem.h"

#include <QWidget>

// Where no tray host exists (plain GNOME): a small frameless window at the top-right of the
// primary screen that shows the same picture and takes the same clicks.
class WindowStatusItem final : public StatusItem {
    Q_OBJECT
public:
    explicit WindowStatusItem(QObject *parent = nullptr);
    ~WindowStatusItem() override;

    void setImage(const QImage &wideTemplate, const QList<QImage> &squareTemplates) override;
    void setToolTip(const QString &accessibilityLabel, const QString &help) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    std::optional<QRect> screenGeometry() const override;

    QWidget *window() const { return window_; }

private:
    void place();
    QWidget *window_;
    QImage lastImage_;
};
