/*
 * An event filter: when a window with a title bar is shown with an empty title, the filter gives
 * it the brand name. Every event still passes on.
 */
#include "BrindleApp/Spine/UntitledWindowNamer.h"

#include "BrindleCore/Foundation/AppIdentity.h"

#include <QEvent>
#include <QWidget>

bool UntitledWindowNamer::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        // Only what carries a title bar: not pop-ups, tool tips or frameless surfaces.
        const bool titled = (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet) &&
                            !(widget->windowFlags() & Qt::FramelessWindowHint);
        if (titled && widget->windowTitle().isEmpty()) widget->setWindowTitle(AppIdentity::brandName());
    }
    // The base result is false, so no event is stopped here.
    return QObject::eventFilter(watched, event);
}
