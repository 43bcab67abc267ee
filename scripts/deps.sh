#!/usr/bin/env bash
# Installs what building, running and testing vrx needs on Debian 12.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
PKGS=(cmake g++ make pkg-config libusb-dev umockdev libumockdev-dev libwxgtk3.2-dev
      libgtk-3-dev libcairo2-dev libgtest-dev libbenchmark-dev xvfb xauth imagemagick
      desktop-file-utils dpkg-dev clang libclang-rt-14-dev shared-mime-info xdg-utils libglib2.0-bin
      xdotool gettext python3-pyatspi at-spi2-core dbus wx3.2-i18n lintian appstream
      gnumeric locales librsvg2-bin poppler-utils elfutils)
missing=()
for p in "${PKGS[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  # A package whose triggers have not run yet is installed all the same.
  case $status in
    "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") ;;
    *) missing+=("$p") ;;
  esac
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
