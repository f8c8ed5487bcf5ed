#pragma once

#include <QObject>

// A measurement run started by the node-score model. It writes into the model as it goes and
// ends by storing its record; cancel() makes it stop at its next check and store what it has.
class NodeScoreRun : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void cancel() = 0;
};
