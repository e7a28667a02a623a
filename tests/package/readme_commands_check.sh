#!/usr/bin/env bash
# Builds the programs of README-hosts.txt as it says: its source files
# (between "----- NAME -----" and "----- end of NAME -----") written into a
# copy of the installed package, and each of its commands ("  $ " lines)
# for this platform (lld-link's by their /machine) run as written, from the
# package's top folder. Then runs every program built, which must print
# "ok": Windows programs under Wine with the DLL copied beside them, as the
# note says.
# usage: readme_commands_check.sh README PREFIX WORK_DIR native|i686|x86_64
# The CMake commands of a cross build take the toolchain file named by the
# environment's CMAKE_TOOLCHAIN_FILE.
set -euo pipefail
readme=$1 prefix=$2 work=$3 platform=$4
rm -rf "$work" && mkdir -p "$work"
cp -a "$prefix/." "$work/"
cd "$work"
tr -d '\r' <"$readme" >README.lf

awk '/^----- end of .* -----$/ {file = ""; next}
     /^----- .* -----$/ {file = $2; printf "" > file; next}
     file != "" {print >> file}' README.lf
case $platform in
  native) pattern='^(export|cc|c\+\+|cmake) ' ;;
  i686) pattern="^(${platform}-w64-mingw32-|cmake |lld-link .*/machine:x86( |$))" ;;
  *) pattern="^(${platform}-w64-mingw32-|cmake |lld-link .*/machine:x64( |$))" ;;
esac
sed -n 's/^  \$ //p' README.lf | grep -E "$pattern" >commands.sh || true
[ -s commands.sh ] || { echo "README-hosts.txt has no commands for $platform"; exit 1; }
echo "== commands of README-hosts.txt for $platform:"
cat commands.sh
bash -euo pipefail commands.sh

programs=$(sed -n 's/.* -o \([^ ]*\).*/\1/p' commands.sh)
if [ "$platform" = native ]; then
  programs="$programs build/host"
  run() { LD_LIBRARY_PATH=$PWD/lib "./$1"; }
else
  programs="$programs build/host.exe"
  cp bin/QZRandomMapFuncs.dll .
  run() {
    cp -n bin/QZRandomMapFuncs.dll "$(dirname "$1")/" 2>/dev/null || true
    "${QZ_WINE:-wine}" "$1" </dev/null 2>&1 | tr -d '\r'
    return "${PIPESTATUS[0]}"
  }
fi
echo "== the programs:"
for program in $programs; do
  output=$(run "$program") || { echo "$program failed: $output"; exit 1; }
  echo "$program: $output"
  grep -q ': ok' <<<"$output" || { echo "$program did not print ok"; exit 1; }
done
