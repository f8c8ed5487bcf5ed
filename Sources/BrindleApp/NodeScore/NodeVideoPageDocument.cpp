/*
 * Builds the probe's page from one raw HTML template. Its placeholders are replaced with the
 * token, the fixed video id, the origin without its trailing slash, and the player script URL,
 * fully encoded and HTML-escaped for the src attribute.
 */
#include "BrindleApp/NodeScore/NodeVideoPageDocument.h"

using namespace Qt::StringLiterals;

QUrl NodeVideoPageDocument::origin() { return QUrl(u"https://node-probe.brindle.invalid/"_s); }

QUrl NodeVideoPageDocument::playerScript() { return QUrl(u"https://www.youtube.com/iframe_api"_s); }

QString NodeVideoPageDocument::html(const QString &token, const QUrl &playerScript) {
    QString origin = NodeVideoPageDocument::origin().toString();
    if (origin.endsWith(u'/')) origin.chop(1);
    // The script samples once: on the first playing state (1) it records the clock and the
    // position, and 15000 ms later it posts the elapsed seconds, the seconds of video advanced and
    // the quality. A player error posts its code instead. Nothing is posted unless the host has
    // defined brindleReport.
    return uR"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<meta name="referrer" content="strict-origin-when-cross-origin">
<style>html,body{margin:0;background:#222}iframe{border:0}</style>
</head><body>
<div id="player"></div>
<script>
var player = null;
var started = false;
function report(message) {
  if (window.brindleReport) window.brindleReport("%TOKEN%", message);
}
function onYouTubeIframeAPIReady() {
  player = new YT.Player("player", {
    width: 285, height: 210, videoId: "%VIDEO%",
    playerVars: { playsinline: 1, origin: "%ORIGIN%", autoplay: 1 },
    events: {
      onReady: function () { player.mute(); player.playVideo(); },
      onError: function (event) { report({ error: event.data }); },
      onStateChange: function (event) {
        if (event.data !== 1 || started) return;
        started = true;
        var startClock = performance.now();
        var startPosition = player.getCurrentTime();
        setTimeout(function () {
          report({
            elapsed: (performance.now() - startClock) / 1000,
            advanced: player.getCurrentTime() - startPosition,
            quality: player.getPlaybackQuality()
          });
        }, 15000);
      }
    }
  });
}
</script>
<script src="%PLAYER%"></script>
</body></html>
)"_s.replace(u"%TOKEN%"_s, token)
        .replace(u"%VIDEO%"_s, QString::fromLatin1(videoId))
        .replace(u"%ORIGIN%"_s, origin)
        .replace(u"%PLAYER%"_s, playerScript.toString(QUrl::FullyEncoded).toHtmlEscaped());
}
