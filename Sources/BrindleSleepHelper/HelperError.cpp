/*
 * Turns helper failures into the text printed on standard error: the helper's own errors by their
 * case name, system errors by strerror's message for the errno.
 */
#include "BrindleSleepHelper/HelperError.h"

#include <cstring>

QString HelperErrors::name(HelperError error) {
    switch (error) {
    case HelperError::invalidSource:
        return QStringLiteral("invalidSource");
    case HelperError::unsafePath:
        return QStringLiteral("unsafePath");
    case HelperError::commandFailed:
        return QStringLiteral("commandFailed");
    }
    return {};
}

HelperFailure HelperFailure::fromErrno(int code) { return described(QString::fromLocal8Bit(std::strerror(code))); }
