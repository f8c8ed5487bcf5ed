#pragma once

#include "BrindleCore/Foundation/Environment.h"

#include <QString>
#include <QTemporaryDir>

// A temporary HOME with its own XDG folders, and the environment that points at it.
class TemporaryHome {
public:
    TemporaryHome();
    QString path() const { return dir_.path(); }
    // Writes a file under HOME (folders made as needed) and gives its absolute path.
    QString writeFile(const QString &relativePath, const QByteArray &contents) const;
    // HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and PATH=/usr/bin:/bin, plus `extra`.
    Environment environment(const QHash<QString, QString> &extra = {}) const;

private:
    QTemporaryDir dir_;
};
