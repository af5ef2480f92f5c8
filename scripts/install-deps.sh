#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# only when one of them is missing. One apt-get update first.
set -euo pipefail
pkgs=(cmake ninja-build g++ make pkg-config ccache
      qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth poppler-utils fonts-dejavu-core
      # the placement test's window manager on its private X server, and
      # the X library it asks that server with
      openbox libxcb1-dev
      qt6-translations-l10n
      # the profilers of the benchmarks' measurements (callgrind, perf, strace -c)
      valgrind linux-perf strace)
# With --desktop-fonts also the font packages a desktop or an image tool
# brings along (the system's fixed font is then Noto Sans Mono, whose rows
# are taller than DejaVu's): the suite is run with them as well as without.
# With --walk-tools also the tools that drive and photograph a virtual
# display (its window manager is installed always), for walking the
# program's windows by hand as an installer would (scripts/walk-display.sh).
for arg in "$@"; do
  case "$arg" in
    --desktop-fonts) pkgs+=(fonts-noto-mono fonts-urw-base35) ;;
    --walk-tools) pkgs+=(xdotool x11-apps x11-utils netpbm) ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
