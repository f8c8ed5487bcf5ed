#pragma once

#include "BrindleCore/InputTools/MouseGestureDirection.h"
#include "BrindleCore/InputTools/MouseGesturePoint.h"

#include <QList>
#include <optional>

// Turns the pointer path of one right-button drag into at most two strokes. A stroke is recorded
// once the pointer is 30 points from where the stroke began and the heading of the last 25 points
// of path points that way; a diagonal also needs 40 points of path run in that heading, so a
// slightly slanted straight drag is not taken for one.
class MouseGestureRecognizer {
public:
    static constexpr double activationDistance = 10;
    static constexpr double segmentDistance = 30;
    static constexpr double tangentWindowDistance = 25;
    static constexpr double diagonalConfirmationDistance = 40;
    static constexpr int maximumSegments = 2;

    explicit MouseGestureRecognizer(MouseGesturePoint start);

    // Before recognising (`isRecognizing` false): whether the point is far enough from the press to
    // start, changing nothing. While recognising: records strokes and returns true.
    bool update(MouseGesturePoint point, bool isRecognizing);

    const QList<MouseGestureDirection> &directions() const { return directions_; }
    const QList<MouseGestureDirection> &sequence() const { return directions_; }

private:
    void addToRecentPath(MouseGesturePoint point, double &stepLength);
    std::optional<MouseGesturePoint> recentTangent() const;
    void clearDiagonalCandidate();

    MouseGesturePoint start_;
    MouseGesturePoint segmentStart_;
    QList<MouseGesturePoint> recentPoints_;
    double recentPathDistance_ = 0;
    std::optional<MouseGestureDirection> diagonalCandidate_;
    double diagonalCandidatePathDistance_ = 0;
    QList<MouseGestureDirection> directions_;
};
