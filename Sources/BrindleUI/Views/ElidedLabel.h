#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as its width allows and ends a shortened text
// with "…", giving way a whole word at a time (TextFit). It asks for the width of its whole text
// but can be made narrower; its accessible name is the whole text.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return fullText_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString fullText_;
};
