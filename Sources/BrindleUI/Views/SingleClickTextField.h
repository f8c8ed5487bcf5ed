#pragma once

#include <QLineEdit>

// The editable cell of the rule tables: one click, even into a window in the background, puts
// the caret in it.
class SingleClickTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit SingleClickTextField(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
