#pragma once

#include <QStringList>

// The preview mode of "--node-scores-preview": the node-score window alone, over the history in
// the user's data folder, without the tray application around it.
namespace NodeScorePreview {
// The picture is taken this long after the window was shown.
inline constexpr int snapshotDelayMs = 500;

// Runs the preview for the command line (the program path included) in the running application.
// With "--snapshot FILE" it writes the window's content as a PNG and returns 0; a picture that
// cannot be written is reported on standard output and gives 1. Without it the window stays until
// it is closed or the application is quit.
int run(const QStringList &arguments);
} // namespace NodeScorePreview
