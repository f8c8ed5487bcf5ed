#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <optional>

class QMenu;

enum class StatusItemClick { left, right };

// The application's item in the desktop's tray. The pictures are templates: black with partial
// alpha, which the backend tints to suit the tray. A tray slot is square and small, so a tray
// shows the square pictures (one per size); a backend with room for it shows the wide one.
class StatusItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~StatusItem() override = default;

    virtual void setImage(const QImage &wideTemplate, const QList<QImage> &squareTemplates) = 0;
    // Trays show a tool tip, not an accessibility label: the label on the first line, the
    // hover help on the second.
    virtual void setToolTip(const QString &accessibilityLabel, const QString &help) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Where the item is on screen, when the tray says; panels open under it, else at the cursor.
    virtual std::optional<QRect> screenGeometry() const = 0;
    // The menu of a right click. Tray hosts that show only a menu the application exports
    // (StatusNotifierItem hosts such as GNOME's AppIndicator) never report the right click
    // itself; a backend that hands the menu to its host shows it there instead of emitting
    // clicked(right). Others keep emitting it, and the application pops the menu up.
    virtual void setContextMenu(QMenu *) {}

Q_SIGNALS:
    void clicked(StatusItemClick click, QPoint globalPosition);
};
