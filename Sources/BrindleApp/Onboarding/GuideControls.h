#pragma once

#include "BrindleCore/Onboarding/OnboardingTexts.h"
#include "BrindleCore/Text/Symbol.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <optional>

class QLabel;

// The guide's controls, painted so they look the same on every desktop and offscreen.

// A button whose look is given by its kind: the footer's light capsule, the small rounded
// button, or a plain text (with an optional symbol before it).
class GuideButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { primary, small, plain };
    GuideButton(Kind kind, const QString &title, QWidget *parent = nullptr);
    // A plain button's symbol and its colour; the text takes the same colour.
    void setPlainLook(const QColor &color, qreal fontSize, std::optional<Symbol> symbol = std::nullopt);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind kind_;
    QColor plainColor_;
    qreal plainSize_ = 11;
    QPixmap symbol_;
};

// A rounded card: the card fill, outlined by a 1-point border.
class GuideCard final : public QWidget {
    Q_OBJECT
public:
    explicit GuideCard(qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal radius_;
};

// A 1-point line in the border colour.
class GuideDivider final : public QWidget {
    Q_OBJECT
public:
    explicit GuideDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A tool's status: a filled 5-point dot and the text, both in the status's colour.
class GuideStatusLabel final : public QWidget {
    Q_OBJECT
public:
    explicit GuideStatusLabel(QWidget *parent = nullptr);
    void setStatus(const OnboardingTexts::Status &status);
    QString text() const;
    QColor color() const { return color_; }
    // Where the dot is drawn, in this widget's coordinates.
    QRect dotRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *label_;
    QColor color_;
};

// The four step dots, the current one lit.
class GuideStepDots final : public QWidget {
    Q_OBJECT
public:
    explicit GuideStepDots(QWidget *parent = nullptr);
    void setCurrent(int index);
    int current() const { return current_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int current_ = 0;
};
