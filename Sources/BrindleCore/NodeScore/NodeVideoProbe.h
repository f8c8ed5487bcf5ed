#pragma once

#include "BrindleCore/NodeScore/NodeMetric.h"

#include <QObject>
#include <functional>
#include <optional>

// Samples real video playback for the "YouTube 流畅度" item. One probe serves one run. Main thread.
class NodeVideoProbe : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(NodeMetric)>;
    using QObject::QObject;

    // Calls `completion` exactly once: with the sample's metric, an error, the time-out, or
    // "已停止" after cancel(). A probe that cannot play finishes at once with "未评分"; one whose
    // player fails finishes at once with "探测失败 / 未评分".
    virtual void run(Completion completion) = 0;
    // Ends a waiting run with "已停止"; also before run(), which then ends at once.
    virtual void cancel() = 0;
    // Why this probe cannot play at all (not in this build, no sandbox), or none.
    virtual std::optional<QString> unavailableReason() const = 0;
    // Why a run that could play ended without a sample because the probe itself failed, or none.
    virtual std::optional<QString> failureReason() const { return std::nullopt; }
};
