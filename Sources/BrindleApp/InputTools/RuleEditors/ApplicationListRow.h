#pragma once

#include <QMargins>
#include <QString>

class QWidget;

// One row of a list of applications: the name over its desktop-file id, each cut to fit, the
// whole text in the tooltip. `idSize` is the id's point size.
QWidget *makeApplicationListRow(const QString &name, const QString &id, int idSize, int spacing, QMargins margins);
