#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The sheet with the shown run's evidence between the scoring rules; its text follows the run
// while it is open.
class NodeScoreDetailsSheet final : public QDialog {
    Q_OBJECT
public:
    explicit NodeScoreDetailsSheet(QWidget *parent);
    void setText(const QString &text);
    QString text() const;
    QPushButton *closeButton() const { return close_; }

private:
    QPlainTextEdit *text_;
    QPushButton *close_;
};
