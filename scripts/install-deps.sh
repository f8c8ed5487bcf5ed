#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Brindle need,
# and only those that are missing, so a second run costs one dpkg query.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make git ccache
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 libqt6network6 libqt6widgets6
  qt6-webengine-dev
  # Qt's own dialog and button texts in Chinese (qtbase_zh_CN.qm).
  qt6-translations-l10n
  libgl-dev zlib1g-dev libevdev-dev libxcb1-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The update signature tests and the release-signing steps (xxd prints the public key); `make format`.
  openssl xxd clang-format
  fonts-noto-cjk fonts-noto-core fonts-noto-color-emoji
  tmux dbus lsof procps xvfb xauth tzdata
  # xset: the display is turned off through DPMS on X11, and its tests ask a real X server.
  x11-xserver-utils
  # The desktop test: an Xfce panel with its tray, window manager and notification server,
  # driven with xdotool and read back from Python (the island through the accessibility bus).
  xfce4-panel xfwm4 xfce4-notifyd xfconf xdotool python3 python3-dbus python3-xlib at-spi2-core
  # The window-manager test: a second manager, and the tools that ask windows for their state.
  openbox wmctrl x11-utils
  # The desktop tests and the docs pictures run the app in Chinese and English; a locale the C
  # library lacks makes X11 titles unreadable to other programs (Qt writes WM_NAME in the locale).
  locales
)

# The locales those runs name, generated once.
wanted_locales=(zh_CN en_US)

# `make fuzz` builds with clang's libFuzzer, which nothing else needs.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

for l in "${wanted_locales[@]}"; do
  if ! locale -a 2>/dev/null | grep -qix "$l.utf8"; then
    echo "Generating the locale $l.UTF-8"
    $sudo localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8"
  fi
done
