#pragma once

#include "BrindleCore/NodeScore/ProxyChoice.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

// The hidden web page that plays the sample video and posts what it saw. Main thread.
class NodeVideoPage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Why no page can play here (no web engine in this build, no sandbox), or none.
    virtual std::optional<QString> unavailableReason() const = 0;
    // Loads `html` as the document of `origin` and listens for its messages; only those that
    // carry `token` count.
    virtual void load(const QString &html, const QUrl &origin, const QString &token) = 0;
    // Stops loading, empties the page (ending playback) and stops listening.
    virtual void clear() = 0;
    // The view to host behind the window's content while the probe runs; none when there is none.
    virtual QWidget *view() = 0;

Q_SIGNALS:
    // A message posted by the page's own script in its main frame.
    void posted(const QJsonObject &message);
    // The page stopped before it was cleared (what plays it crashed or left); `reason` says how.
    void failed(const QString &reason);
};

// The page this build provides; the player comes the way `proxyFor` gives.
NodeVideoPage *makeNodeVideoPage(std::function<ProxyChoice(const QUrl &)> proxyFor, QObject *parent);
