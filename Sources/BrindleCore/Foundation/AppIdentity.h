#pragma once

#include <QString>

// Who the application is: the names and version it gives to peers and the system.
namespace AppIdentity {
QString applicationName();  // "Brindle"
QString brandName();        // "Varnel", the name the interface shows
QString bundleIdentifier(); // "local.tessmark.brindle"
QString version();          // the build's version, e.g. "0.1.0"
} // namespace AppIdentity
