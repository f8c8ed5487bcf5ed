#pragma once

#include <QString>
#include <QUrl>

// The probe's own HTML document: YouTube's sample video played muted through the IFrame player
// API, 15 s of playback sampled from the first moment it plays, the sample posted back through
// `report`. `token` is handed back with every message so that only this script is believed.
namespace NodeVideoPageDocument {

inline constexpr const char *videoId = "M7lc1UVf-VE";

QUrl origin();
// YouTube's IFrame player API.
QUrl playerScript();
QString html(const QString &token, const QUrl &playerScript = NodeVideoPageDocument::playerScript());

} // namespace NodeVideoPageDocument
