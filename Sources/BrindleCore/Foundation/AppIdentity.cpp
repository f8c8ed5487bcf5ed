/*
 * Returns the fixed names and identifier as string literals; the version text comes from the build
 * settings and is read as Latin-1.
 */
#include "BrindleCore/Foundation/AppIdentity.h"

#include "BuildSettings.h"

namespace AppIdentity {
QString applicationName() { return QStringLiteral("Brindle"); }
QString brandName() { return QStringLiteral("Varnel"); }
QString bundleIdentifier() { return QStringLiteral("local.tessmark.brindle"); }
QString version() { return QString::fromLatin1(BuildSettings::applicationVersion); }
} // namespace AppIdentity
