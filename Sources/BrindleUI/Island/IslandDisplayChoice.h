#pragma once

#include "BrindleUI/Island/IslandDisplaySelection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// The island's screen choice as the settings window reads and sets it: the picker's entries, the
// line under it and the chosen screen. Main thread only.
class IslandDisplayChoice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<IslandDisplayOption> displayOptions() const = 0;
    virtual QString displaySelectionDetail() const = 0;
    // The stored choice; none is the automatic one.
    virtual std::optional<QString> chosenDisplayID() const = 0;
    // None goes back to the automatic choice; an id of no connected screen is ignored.
    virtual void selectDisplay(const std::optional<QString> &id) = 0;

Q_SIGNALS:
    // The screens or the choice changed: the picker reads its entries again.
    void displaysChanged();
};
