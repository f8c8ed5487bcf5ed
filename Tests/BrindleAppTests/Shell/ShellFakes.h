/*
 * Test doubles for the shell that all share one CallLog by reference, so the log must outlive
 * every fake built on it. RecordingScheduler hands out manual timers whose starts and stops are
 * logged. The status item keeps what it was given in public fields and logs only visibility. The
 * rate-limit source queues each completion until the test calls answer, while the reset-monitor
 * and usage sources only log their checks and never complete. A test reads the order of calls
 * across all of them from calls or starting.
 */
#pragma once

#include "BrindleApp/Claude/ClaudeUsageSource.h"
#include "BrindleApp/Codex/CodexRateLimitSource.h"
#include "BrindleApp/ResetCalendar/CodexResetMonitorSource.h"
#include "ManualScheduler.h"
#include "Platform/StatusItem/StatusItem.h"
#include "Platform/Workspace/LinkOpener.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

// One log that every fake writes into, so that a test reads the order of calls across them.
struct CallLog {
    QStringList calls;
    void add(const QString &call) { calls << call; }
    // The calls that start with `prefix`, in order.
    QStringList starting(const QString &prefix) const {
        // For a log of "codex check", "timer 15 start", starting("timer") returns only "timer 15
        // start".
        QStringList found;
        for (const QString &call : calls)
            if (call.startsWith(prefix)) found << call;
        return found;
    }
};

// Manual time whose timers also write their starts and stops into the log:
// "timer 15 start repeating tolerance 1.5", "timer 15 stop".
class RecordingScheduler final : public Scheduler {
public:
    explicit RecordingScheduler(CallLog &log) : log_(log) {}
    // Time comes only from manual, which also makes every timer handed out here, so advancing
    // manual moves both the clock and those timers.
    Date now() const override { return manual.now(); }
    std::unique_ptr<Timer> makeTimer(std::function<void()> fire) override;

    // Public so a test can advance time and fire timers on it directly.
    ManualScheduler manual;

private:
    CallLog &log_;
};

class FakeStatusItem final : public StatusItem {
public:
    explicit FakeStatusItem(CallLog &log) : log_(log) {}
    // Counts each call, so a test can tell whether a redraw happened as well as what was drawn.
    void setImage(const QImage &image, const QList<QImage> &squareImages) override {
        this->image = image;
        this->squareImages = squareImages;
        ++imageCount;
    }
    void setToolTip(const QString &label, const QString &help) override {
        accessibilityLabel = label;
        this->help = help;
        ++toolTipCount;
    }
    void setVisible(bool visible) override {
        // Only visibility goes into the log; images and tooltips are kept in the fields below.
        log_.add(QStringLiteral("statusItem visible %1").arg(visible ? u"true" : u"false"));
        visible_ = visible;
    }
    bool isVisible() const override { return visible_; }
    std::optional<QRect> screenGeometry() const override { return geometry; }

    QImage image;
    QList<QImage> squareImages;
    int imageCount = 0;
    int toolTipCount = 0;
    QString accessibilityLabel;
    QString help;
    // Empty by default, so screenGeometry reports no position until a test sets one.
    std::optional<QRect> geometry;

private:
    CallLog &log_;
    bool visible_ = false;
};

class FakeCodexRateLimitSource final : public CodexRateLimitSource {
public:
    explicit FakeCodexRateLimitSource(CallLog &log) : log_(log) {}
    void check(CodexRateLimitSource::Completion completion) override {
        log_.add(QStringLiteral("codex check"));
        // Completions wait here until answer, so the test decides when and in which order checks
        // finish.
        pending.push_back(std::move(completion));
    }
    void invalidate() override {
        log_.add(QStringLiteral("codex invalidate"));
        // Dropped completions are never called.
        pending.clear();
    }
    // Answers the oldest check.
    void answer(const CodexRateLimitSource::Result &result) {
        // Needs at least one pending check. The completion is taken off the queue before it runs,
        // so one that starts a new check appends behind the rest.
        auto completion = std::move(pending.front());
        pending.pop_front();
        completion(result);
    }

    std::deque<CodexRateLimitSource::Completion> pending;

private:
    CallLog &log_;
};

class FakeCodexResetMonitorSource final : public CodexResetMonitorSource {
public:
    explicit FakeCodexResetMonitorSource(CallLog &log) : log_(log) {}
    void check(const std::optional<CodexResetCache> &, CodexResetMonitorSource::Completion) override {
        // The completion is dropped, so this check never finishes.
        log_.add(QStringLiteral("resetMonitor check"));
    }
    void invalidate() override { log_.add(QStringLiteral("resetMonitor invalidate")); }

private:
    CallLog &log_;
};

class FakeLinkOpener final : public LinkOpener {
public:
    explicit FakeLinkOpener(CallLog &log) : log_(log) {}
    bool open(const QUrl &url) override {
        log_.add(QStringLiteral("open ") + url.toString());
        // Always reports success.
        return true;
    }

private:
    CallLog &log_;
};

class FakeClaudeUsageSource final : public ClaudeUsageSource {
public:
    explicit FakeClaudeUsageSource(CallLog &log) : log_(log) {}
    // Never calls back.
    void check(std::function<void(ClaudeUsageSource::Result)>) override { log_.add(QStringLiteral("claude check")); }

private:
    CallLog &log_;
};
