/*
 * Follows the pointer after a press: update first only tests the activation distance, then
 * measures each new point against the recent path to record up to two strokes. The heading comes
 * from the tangent over the last 25 points of path, and a diagonal must keep its heading along 40
 * points of path before it counts.
 */
#include "BrindleCore/InputTools/MouseGestureRecognizer.h"

#include <algorithm>

MouseGestureRecognizer::MouseGestureRecognizer(MouseGesturePoint start)
    : start_(start), segmentStart_(start), recentPoints_{start} {}

bool MouseGestureRecognizer::update(MouseGesturePoint point, bool isRecognizing) {
    if (!isRecognizing) return start_.distance(point) >= activationDistance;
    // After two strokes any further motion is ignored.
    if (directions_.size() >= maximumSegments) return true;

    double stepLength = 0;
    addToRecentPath(point, stepLength);
    // A repeated point adds no path and cannot change the heading.
    if (stepLength <= 0) return true;

    const auto tangent = recentTangent();
    if (!tangent) {
        clearDiagonalCandidate();
        return true;
    }
    const MouseGestureDirection heading = MouseGestureDirections::direction(tangent->x, tangent->y);
    // When the heading repeats the last stroke, the segment start is not moved, so the next turn
    // is measured from where that stroke was recorded.
    const double fromSegmentStart = segmentStart_.distance(point);
    if (MouseGestureDirections::isDiagonal(heading)) {
        // The run grows only while the same diagonal heading continues; a different diagonal
        // starts again from this step alone.
        const double run = diagonalCandidate_ == heading ? diagonalCandidatePathDistance_ + stepLength : stepLength;
        diagonalCandidate_ = heading;
        diagonalCandidatePathDistance_ = run;
        if (fromSegmentStart < segmentDistance || run < diagonalConfirmationDistance) return true;
    } else {
        clearDiagonalCandidate();
        if (fromSegmentStart < segmentDistance) return true;
    }
    // Going on in the same heading extends the stroke already recorded.
    if (!directions_.isEmpty() && directions_.last() == heading) return true;

    // A new stroke restarts the segment and the tangent window here, so the next heading is
    // measured from this point alone.
    directions_.append(heading);
    segmentStart_ = point;
    recentPoints_ = {point};
    recentPathDistance_ = 0;
    clearDiagonalCandidate();
    return true;
}

void MouseGestureRecognizer::addToRecentPath(MouseGesturePoint point, double &stepLength) {
    stepLength = 0;
    if (recentPoints_.isEmpty() || recentPoints_.last() == point) return;
    stepLength = recentPoints_.last().distance(point);
    recentPoints_.append(point);
    recentPathDistance_ += stepLength;
    // Drops the oldest point while the path without its first step is still at least 25, keeping
    // at least two points: steps of 10, 10 and 10 total 30, and dropping one would leave 20, so
    // all three stay.
    while (recentPoints_.size() >= 3) {
        const double oldest = recentPoints_[0].distance(recentPoints_[1]);
        if (recentPathDistance_ - oldest < tangentWindowDistance) break;
        recentPoints_.removeFirst();
        recentPathDistance_ -= oldest;
    }
}

std::optional<MouseGesturePoint> MouseGestureRecognizer::recentTangent() const {
    if (recentPoints_.size() < 2) return std::nullopt;
    const MouseGesturePoint newest = recentPoints_.last();
    MouseGesturePoint reference = recentPoints_.first();
    double remaining = std::min(recentPathDistance_, tangentWindowDistance);
    // Walks back from the newest point by min(path, 25) and places the reference on the step where
    // that distance runs out: on a single 30-point step, t is 5/30, which is 25 points back from
    // the newest point.
    for (qsizetype i = recentPoints_.size() - 1; i > 0; --i) {
        const MouseGesturePoint a = recentPoints_[i - 1];
        const MouseGesturePoint b = recentPoints_[i];
        const double length = a.distance(b);
        if (length == 0) continue;
        if (remaining <= length) {
            const double t = (length - remaining) / length;
            reference = MouseGesturePoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            break;
        }
        remaining -= length;
    }
    const MouseGesturePoint tangent{newest.x - reference.x, newest.y - reference.y};
    // A near-zero tangent gives no heading.
    if (std::hypot(tangent.x, tangent.y) <= 0.001) return std::nullopt;
    return tangent;
}

void MouseGestureRecognizer::clearDiagonalCandidate() {
    diagonalCandidate_.reset();
    diagonalCandidatePathDistance_ = 0;
}
