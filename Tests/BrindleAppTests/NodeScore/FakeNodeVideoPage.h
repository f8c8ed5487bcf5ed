/*
 * A video page for tests that records the html, origin and token given to load, counts loads and
 * clears, and then runs onLoad, so a test can script an answer from inside the load. post and fail
 * emit the page's posted and failed signals on demand. It returns no view.
 */
#pragma once

#include "BrindleApp/NodeScore/NodeVideoPage.h"

#include <functional>

// A page that records what it is asked and posts what the test scripts.
class FakeNodeVideoPage final : public NodeVideoPage {
public:
    using NodeVideoPage::NodeVideoPage;
    std::optional<QString> unavailableReason() const override { return unavailable; }
    void load(const QString &html, const QUrl &origin, const QString &token) override {
        loadedHtml = html;
        loadedOrigin = origin;
        loadedToken = token;
        ++loads;
        if (onLoad) onLoad(*this);
    }
    void clear() override { ++clears; }
    QWidget *view() override { return nullptr; }
    void post(const QJsonObject &message) { Q_EMIT posted(message); }
    void fail(const QString &reason) { Q_EMIT failed(reason); }

    std::optional<QString> unavailable;
    std::function<void(FakeNodeVideoPage &)> onLoad;
    QString loadedHtml;
    QUrl loadedOrigin;
    QString loadedToken;
    int loads = 0;
    int clears = 0;
};
