#pragma once

#include <QComboBox>
#include <QMap>
#include <QObject>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <functional>

// A push button whose tool tip (or, without one, its title) is its hover help: set the tool tip
// as usual and the shared presenter shows it; Qt's own tool tip never appears.
class HelpButton : public QPushButton {
    Q_OBJECT
public:
    explicit HelpButton(QWidget *parent = nullptr);
    QString helpText() const;

protected:
    bool event(QEvent *event) override;
};

// The same for a pop-up button: the tool tip, else the chosen item's title.
class HelpPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit HelpPopUpButton(QWidget *parent = nullptr);
    QString helpText() const;

protected:
    bool event(QEvent *event) override;
};

// One help text per segment of a segmented control: each segment is its own anchor over the
// control's full height. The control says where its segments are and what they are called.
class HelpSegmentedCell final : public QObject {
    Q_OBJECT
public:
    struct Segments {
        std::function<int(QPoint)> indexAt; // -1 outside every segment
        std::function<QRect(int)> rect;
        std::function<QString(int)> label;
    };
    HelpSegmentedCell(QWidget *control, Segments segments);

    // An empty text removes the segment's own help, leaving its label.
    void setToolTip(const QString &text, int segment);
    QString helpText(int segment) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hover(int segment);

    QWidget *control_;
    Segments segments_;
    QMap<int, QString> labels_;
    int hovered_ = -1;
};
