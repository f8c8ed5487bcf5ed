#pragma once

#include <QByteArray>

// Writes a whole line to standard error, unbuffered: the helper's only way of reporting.
void writeStandardError(const QByteArray &line);
