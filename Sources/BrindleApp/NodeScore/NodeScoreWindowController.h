#pragma once

#include "BrindleUI/NodeScore/NodeScoreView.h"

#include <QObject>
#include <QPointer>
#include <memory>

class NodeScoreModel;
class NodeScoreWindow;

// Owns the node-score window, built on the first show() over the one model it is given, and
// kept for its own life: closing hides it, and a run goes on while it is hidden. Main thread.
class NodeScoreWindowController final : public QObject {
    Q_OBJECT
public:
    static constexpr QSize contentSize{1120, 760};

    NodeScoreWindowController(NodeScoreModel &model, NodeScoreView::Options options, QObject *parent = nullptr);
    ~NodeScoreWindowController() override;

    NodeScoreModel &model() const { return model_; }
    // None until the first show().
    QWidget *window() const;
    NodeScoreView *view() const { return view_; }

    // Builds the window the first time, then shows it, brings it to the front and activates it.
    void show();
    void close();

    // The content as it is now, drawn at the window's own pixel ratio; null without a window.
    QImage snapshot() const;

    // The probe's web view, when it has one: what the view keeps behind its content.
    static QWidget *videoSurface(NodeVideoProbe *probe);

private:
    NodeScoreModel &model_;
    NodeScoreView::Options options_;
    std::unique_ptr<NodeScoreWindow> window_;
    NodeScoreView *view_ = nullptr;
};
