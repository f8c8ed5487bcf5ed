/*
 * Builds the view and its window lazily on the first show(), centred on the primary screen's
 * available area, then keeps both. Later calls only restore, raise and activate the window. The
 * layout makes the window the view's parent, so view_ stays a plain pointer, valid while window_
 * exists.
 */
#include "BrindleApp/NodeScore/NodeScoreWindowController.h"

#include "BrindleApp/NodeScore/NodeScoreWindow.h"
#include "BrindleApp/NodeScore/StandardNodeVideoProbe.h"
#include "BrindleUI/Rendering/OffscreenRender.h"

#include <QGuiApplication>
#include <QScreen>

NodeScoreWindowController::NodeScoreWindowController(NodeScoreModel &model, NodeScoreView::Options options,
                                                     QObject *parent)
    : QObject(parent), model_(model), options_(std::move(options)) {}

NodeScoreWindowController::~NodeScoreWindowController() = default;

QWidget *NodeScoreWindowController::window() const { return window_.get(); }

void NodeScoreWindowController::show() {
    if (!window_) {
        view_ = new NodeScoreView(model_, options_);
        window_ = std::make_unique<NodeScoreWindow>(view_);
        window_->resize(contentSize);
        // Without a primary screen, the window keeps the placement the system gives it.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), contentSize);
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
    }
    // show() alone leaves a minimized window minimized, so it is restored first.
    if (window_->isMinimized()) window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void NodeScoreWindowController::close() {
    if (window_) window_->close();
}

QImage NodeScoreWindowController::snapshot() const {
    // The view is built only in show(), so before then there is nothing to draw.
    if (!view_) return QImage();
    return OffscreenRender::render(*view_, view_->devicePixelRatioF());
}

QWidget *NodeScoreWindowController::videoSurface(NodeVideoProbe *probe) {
    // Only the standard probe exposes a page; any other probe, or null, gives no surface.
    auto *standard = qobject_cast<StandardNodeVideoProbe *>(probe);
    return standard ? standard->page()->view() : nullptr;
}
