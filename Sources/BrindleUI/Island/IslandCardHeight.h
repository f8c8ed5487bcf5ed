#pragma once

class StatusPanelModel;

// The open card's heights. The island window sizes itself from the same figures the card lays
// out with, so the two always agree.
namespace IslandCardHeight {
// The quota column: title line, rings, reset block (reset lines plus the status line), refresh
// row and, for Codex with the forecast on, the forecast line.
double quotaHeight(const StatusPanelModel &model);
// The taller of the quota column and the task list.
double middleRowHeight(const StatusPanelModel &model);
} // namespace IslandCardHeight
