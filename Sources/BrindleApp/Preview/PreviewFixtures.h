#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QString>
#include <QStringList>

class StatusPanelModel;

// The made-up, dated data of the preview mode, by state name, so that its pictures come out the
// same every time. The island's preview uses the same states.
//
// States: "tasks" (the default, and what any unknown name means), "missing", "empty", "dual",
// "many", "all-completed", "tree", and names starting with "claude": "claude-desktop",
// "claude-stale", "claude-full", "claude-real" and any other (a live-looking Claude reading).
namespace PreviewFixtures {
// The name as the fixtures read it: unknown names become "tasks".
QString normalizedState(const QString &state);
// The fixture's moment: 2026-09-22 13:01 UTC, or 2026-09-25 09:31 UTC for the Claude states.
Date fixtureTime(const QString &state);
// Fills the model with the state's fixture. `arguments` may carry "--dual" and "--claude-left",
// the island's side-by-side layout. "claude-real" is left waiting for a reading: the caller
// reads Claude's real usage into it, at `realNow`.
void apply(StatusPanelModel &model, const QString &state, const QStringList &arguments, Date realNow);
} // namespace PreviewFixtures
