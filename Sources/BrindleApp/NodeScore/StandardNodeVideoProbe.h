#pragma once

#include "BrindleApp/NodeScore/NodeVideoPage.h"
#include "BrindleApp/NodeScore/NodeVideoPageDocument.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/NodeScore/NodeVideoProbe.h"

#include <memory>

// The video probe over a page: it ends on the first of a usable sample, a player error, the page
// failing, the 35-s time-out or cancellation, delivers exactly one metric and empties the page.
class StandardNodeVideoProbe : public NodeVideoProbe {
    Q_OBJECT
public:
    static constexpr double timeoutSeconds = 35;

    // Takes ownership of `page`. The player's script is YouTube's unless a test serves its own.
    StandardNodeVideoProbe(NodeVideoPage *page, Scheduler &scheduler, QObject *parent = nullptr,
                           QUrl playerScript = NodeVideoPageDocument::playerScript());

    void run(Completion completion) override;
    void cancel() override;
    std::optional<QString> unavailableReason() const override { return page_->unavailableReason(); }
    std::optional<QString> failureReason() const override { return failure_; }

    NodeVideoPage *page() const { return page_; }
    bool waiting() const { return static_cast<bool>(completion_); }

private:
    void receive(const QJsonObject &message);
    void pageFailed(const QString &reason);
    void finish(const NodeMetric &metric);

    NodeVideoPage *page_;
    Scheduler &scheduler_;
    QUrl playerScript_;
    std::unique_ptr<Timer> timeout_;
    Completion completion_;
    std::optional<QString> failure_;
    bool cancelled_ = false;
    bool used_ = false;
};
