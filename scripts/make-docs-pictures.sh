#!/usr/bin/env bash
# Makes the README's pictures in docs/ again from this checkout, headless:
#   island-tasks.png, panel-tree.png  the island preview of the release build, over its fixed sample data;
#   node-scores.png                   the node-score preview over the sample history in docs/sample;
#   settings-general.png              the settings window's general page: the reference picture that the
#                                     test build's picture test holds the window to, copied once that test
#                                     has passed (a stale reference stops the script instead).
# The desktop photographs docs/desktop-*.png are taken on a real Xfce desktop and are not made here.
# JOBS=N limits the parallel compiles of the two builds, as with make.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

make build-release JOBS="$jobs"
app=$root/build/release/Sources/BrindleApp/BrindleApp

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Every picture starts from an empty home and the locale given first, so no setting of an earlier
# run or of the user's own changes it, nor the caller's language (LANGUAGE and LC_ALL would win
# over LANG); the sample times are UTC.
fresh() {
  local locale=$1
  shift
  rm -rf "$scratch/home" && mkdir -p "$scratch/home"
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u LANGUAGE LC_ALL="$locale" LANG="$locale" HOME="$scratch/home" TZ=UTC \
    QT_QPA_PLATFORM=offscreen "$@"
}

fresh C.UTF-8 "$app" --notch-preview --state tasks --snapshot "$root/docs/island-tasks.png"
fresh C.UTF-8 "$app" --notch-preview --state tree --snapshot "$root/docs/panel-tree.png" --status-panel
fresh zh_CN.UTF-8 XDG_DATA_HOME="$root/docs/sample" "$app" --node-scores-preview \
  --snapshot "$root/docs/node-scores.png"

make configure-test
cmake --build build/test -j "$jobs" --target BrindleAppTests
env -u LANGUAGE QT_QPA_PLATFORM=offscreen build/test/Tests/BrindleAppTests/BrindleAppTests \
  --gtest_filter='SettingsWindowControllerTests.EachPageLooksAsItsReferencePictureInBothLanguages'
cp Tests/BrindleAppTests/data/Settings/general.png docs/settings-general.png

echo "docs/island-tasks.png, docs/panel-tree.png, docs/node-scores.png and docs/settings-general.png are made again."
