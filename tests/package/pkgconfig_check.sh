#!/usr/bin/env bash
# Builds the consumer's program with nothing but the compiler and what the
# installed pkg-config file says, from wherever the prefix was installed,
# and runs it against the prefix's library. CFLAGS and LDFLAGS are added as
# a build system would.
# usage: pkgconfig_check.sh CC PREFIX PC_DIR BUILD_DIR VERSION
set -euo pipefail
cc=$1 prefix=$2 pc_dir=$3 build=$4 version=$5
source_dir=$(dirname "$0")/consumer
export PKG_CONFIG_LIBDIR=$pc_dir PKG_CONFIG_PATH=

actual=$(pkg-config --modversion QZRandomMapFuncs)
[ "$actual" = "$version" ] || { echo "pkg-config version $actual, not $version"; exit 1; }
libdir=$(pkg-config --variable=libdir QZRandomMapFuncs)
[ "$(realpath "$libdir")" = "$(realpath "$pc_dir/..")" ] ||
  { echo "libdir $libdir is not the folder above $pc_dir"; exit 1; }
case $(realpath "$(pkg-config --variable=includedir QZRandomMapFuncs)") in
  "$(realpath "$prefix")"/*) ;;
  *) echo "includedir outside $prefix"; exit 1 ;;
esac

rm -rf "$build" && mkdir -p "$build"
# shellcheck disable=SC2046,SC2086  # flags are lists of words
"$cc" ${CFLAGS:-} $(pkg-config --cflags QZRandomMapFuncs) "$source_dir/main.c" \
  -o "$build/consumer" ${LDFLAGS:-} $(pkg-config --libs QZRandomMapFuncs)
LD_LIBRARY_PATH=$libdir "$build/consumer"
