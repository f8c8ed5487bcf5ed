#pragma once

#include <QHash>
#include <QStringList>

// A test that needs addresses of its own runs again in a network namespace that it makes itself
// (unshare), where loopback is up and carries those addresses; nothing it sends there can leave
// the machine. Use as the test's first line:
//   if (!OwnNetwork::inside()) return OwnNetwork::runAgainInside({u"10.77.0.1"_s});
namespace OwnNetwork {
bool inside();
// Reports the inner run's result as this test's; skips with the reason where namespaces are refused.
// The inner run's environment has `variables` besides this one's.
void runAgainInside(const QStringList &addresses, const QHash<QString, QString> &variables = {});
} // namespace OwnNetwork
