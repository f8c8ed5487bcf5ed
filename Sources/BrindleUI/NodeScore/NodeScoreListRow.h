#pragma once

#include <QWidget>

class QBoxLayout;

// A row of the history or the ranking: the whole row, margins included, takes a click outside
// its own buttons, and it is tinted while it stands for the shown run.
class NodeScoreListRow final : public QWidget {
    Q_OBJECT
public:
    explicit NodeScoreListRow(bool highlighted, QWidget *parent = nullptr);
    bool highlighted() const { return highlighted_; }

    // Takes every row out of `list` but its last item (the stretch below the rows) and deletes them
    // later, not at once: the click being handled may come from one of them.
    static void removeRowsLater(QBoxLayout &list);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool highlighted_;
    bool pressed_ = false;
};
