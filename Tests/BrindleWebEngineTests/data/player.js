// A stand-in for YouTube's IFrame player API, for tests: the same constructor, events and calls
// that the probe's page uses, over a plain video element that plays "video.webm" from the
// server that sent this script. The page is an https one, so the video is fetched (a plain
// media load from http would be upgraded to https) and played from memory.
(function () {
  var base = document.currentScript.src.replace(/[^\/]*$/, "");
  function quality(height) {
    if (height >= 2160) return "hd2160";
    if (height >= 1440) return "hd1440";
    if (height >= 1080) return "hd1080";
    if (height >= 720) return "hd720";
    if (height >= 480) return "large";
    if (height >= 360) return "medium";
    return "small";
  }
  function Player(id, options) {
    var player = this;
    var events = options.events || {};
    var video = document.createElement("video");
    video.width = options.width;
    video.height = options.height;
    video.playsInline = true;
    document.getElementById(id).appendChild(video);
    function failed() {
      if (events.onError) events.onError({ target: player, data: 5 });
    }
    fetch(base + "video.webm?v=" + encodeURIComponent(options.videoId))
      .then(function (answer) { return answer.ok ? answer.blob() : Promise.reject(answer.status); })
      .then(function (blob) { video.src = URL.createObjectURL(blob); }, failed);
    this.mute = function () { video.muted = true; };
    this.playVideo = function () { video.play().catch(function () {}); };
    this.getCurrentTime = function () { return video.currentTime; };
    this.getPlaybackQuality = function () { return quality(video.videoHeight); };
    var ready = false;
    video.addEventListener("loadedmetadata", function () {
      if (ready) return;
      ready = true;
      if (events.onReady) events.onReady({ target: player });
    });
    video.addEventListener("playing", function () {
      if (events.onStateChange) events.onStateChange({ target: player, data: 1 });
    });
    // 5: the player's code for a video the HTML5 player cannot play.
    video.addEventListener("error", failed);
  }
  window.YT = { Player: Player };
  setTimeout(function () { window.onYouTubeIframeAPIReady(); }, 0);
})();
