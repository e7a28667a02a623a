#!/usr/bin/env bash
# Fetches the original tarball of one of Debian's source packages into
# DIR, once, and prints its path. The deb-src lines come from the
# machine's own apt sources (deb822 *.sources, or sources.list), written to
# a private list under DIR/apt, so the machine's apt configuration is
# untouched. Usage: fetch-debian-source.sh PACKAGE DIR
set -euo pipefail
package=$1
deps=$(mkdir -p "$2" && cd "$2" && pwd)

tarball=$(find "$deps" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -n 1)
if [ -n "$tarball" ]; then
  echo "$tarball"
  exit 0
fi

apt_dir=$deps/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources"
rm -f "$apt_dir/sources/"*
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.sources; do
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources/$(basename "$f")"
done
if [ -z "$(cat "$apt_dir/sources/"* 2>/dev/null)" ]; then
  echo "$package: no apt sources on this machine to take deb-src lines from" >&2
  exit 1
fi
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
          -o Dir::State::Lists="$apt_dir/lists" -o APT::Sandbox::User=root)

echo "$package: fetching Debian's source package" >&2
apt-get "${apt_opts[@]}" update -q >&2
(cd "$deps" && apt-get "${apt_opts[@]}" source --download-only "$package" >&2)
tarball=$(find "$deps" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -n 1)
[ -n "$tarball" ] || { echo "$package: no source tarball fetched" >&2; exit 1; }
echo "$tarball"
