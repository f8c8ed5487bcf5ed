#pragma once

#include <QWidget>
#include <optional>

// One item's score as a bar on the 0-10 scale: a faint track, the filled share, and ten cells
// that each stand for one point.
class NodeScoreBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 17;

    explicit NodeScoreBar(bool blue, QWidget *parent = nullptr);
    void setScore(std::optional<double> score);
    std::optional<double> score() const { return score_; }
    // The filled width for `score` on a track `trackWidth` wide; none and NaN fill nothing.
    static double filledWidth(std::optional<double> score, double trackWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool blue_;
    std::optional<double> score_;
};
