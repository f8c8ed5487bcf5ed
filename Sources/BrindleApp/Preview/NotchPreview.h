#pragma once

#include <QString>
#include <QStringList>

// The preview mode of "--notch-preview": made-up data in a settings suite of its own, never the
// user's. For now it makes still pictures of the drop-down panel; the island itself comes later.
namespace NotchPreview {
inline constexpr const char *settingsSuite = "local.tessmark.brindle.notch-preview";
// The picture is drawn at this many pixels per point: 640 pixels wide for the 320-point panel.
inline constexpr qreal snapshotPixelRatio = 2.0;

// Whether this command line is one the preview can carry out in this build.
bool canRun(const QStringList &arguments);
// Runs the preview for the command line (the program path included) in the running
// application: "--status-panel" with "--snapshot FILE" writes the panel for the fixture named by
// "--state" as a PNG and returns 0; a picture that cannot be written is reported on standard
// output and gives 1.
int run(const QStringList &arguments);
} // namespace NotchPreview
