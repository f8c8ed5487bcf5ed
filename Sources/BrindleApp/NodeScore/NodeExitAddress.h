#pragma once

#include <QString>
#include <optional>

// The exit address named by an edge-trace body. It goes into request paths and queries, so only
// an IP address literal counts; anything else is no address.
namespace NodeExitAddress {

// The rest of the first "ip=" line, in the canonical text form of the address.
std::optional<QString> fromTrace(const QString &body);

} // namespace NodeExitAddress
