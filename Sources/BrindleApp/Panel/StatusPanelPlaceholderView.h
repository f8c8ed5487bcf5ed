#pragma once

#include <QWidget>

class QLabel;
class StatusPanelModel;

// A plain stand-in for the panel's content: the selected provider's remaining quota and its
// status line, kept current from the model.
class StatusPanelPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    explicit StatusPanelPlaceholderView(const StatusPanelModel &model, QWidget *parent = nullptr);

    QString percentText() const;
    QString statusText() const;

private:
    void reload();

    const StatusPanelModel &model_;
    QLabel *percentLabel_;
    QLabel *statusLabel_;
};
