#!/usr/bin/env bash
# Installs every package the builds, tests and demo need on Debian 12.
# Idempotent: packages already present are skipped without touching apt.
# lowdown writes qzmap's manual page from its manual; man-db and groff read
# it back in the tests, and col (bsdextrautils) plain text of it.
set -euo pipefail

# util-linux (essential in Debian, named for its setpriv): the e2e cases run
# the steps that permissions must stop as an unprivileged user.
native_pkgs=(cmake ninja-build g++ clang lld llvm libclang-rt-14-dev libgtest-dev libgmock-dev googletest
  libbenchmark-dev libpng-dev pngcheck nlohmann-json3-dev zlib1g-dev libcli11-dev
  libegl-dev libopengl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libglfw3-dev python3 dpkg-dev pkgconf strace time jq
  linux-perf lowdown man-db groff-base bsdextrautils util-linux)
cross_pkgs=(g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  libz-mingw-w64-dev)
# wine32 and wine64 side by side: each build tree names its prefix's kind.
# xdotool and xwd (x11-apps) drive and photograph qzmap view's window there.
wine_pkgs=(wine wine32:i386 wine64 xvfb xauth libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386
  libgl1 libglx-mesa0 xdotool x11-apps)
# The WebAssembly build and its browser test.
web_pkgs=(emscripten chromium)
# Node.js and npm run the package's tests and install their npm packages: a
# machine's own Node.js (one from elsewhere than Debian brings its npm, which
# Debian's npm package conflicts with), else Debian's.
node_pkgs=()
command -v npm >/dev/null || node_pkgs=(nodejs npm)
# The .glb export's checks: assimp's command-line viewer reads the mesh; the
# validator and three.js come from npm (scripts/install-npm-packages.sh).
mesh_pkgs=(assimp-utils)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${native_pkgs[@]}" "${cross_pkgs[@]}" "${wine_pkgs[@]}" "${web_pkgs[@]}" "${node_pkgs[@]}" "${mesh_pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
