#pragma once

// The keep-awake switch as the panels and the settings show it: off, on, waiting for the helper
// to confirm a change, or failed.
enum class ManualSleepState { off, on, pending, failed };
