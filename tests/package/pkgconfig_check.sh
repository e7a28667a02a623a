#!/usr/bin/env bash
# Builds the consumer's program with nothing but the compiler and what the
# installed pkg-config file says, from wherever the prefix was installed,
# and runs it against the prefix's library. CFLAGS and LDFLAGS are added as
# a build system would. QZ_CONSUMER names another consumer beside this
# script (default consumer, whose main.c or main.cpp is built) and
# QZ_PKG_MODULES the modules it takes (default QZRandomMapFuncs).
# usage: pkgconfig_check.sh CC PREFIX PC_DIR BUILD_DIR VERSION
set -euo pipefail
cc=$1 prefix=$2 pc_dir=$3 build=$4 version=$5
source_dir=$(dirname "$0")/${QZ_CONSUMER:-consumer}
read -ra modules <<<"${QZ_PKG_MODULES:-QZRandomMapFuncs}"
export PKG_CONFIG_LIBDIR=$pc_dir PKG_CONFIG_PATH=

for module in "${modules[@]}"; do
  actual=$(pkg-config --modversion "$module")
  [ "$actual" = "$version" ] || { echo "$module: pkg-config version $actual, not $version"; exit 1; }
  libdir=$(pkg-config --variable=libdir "$module")
  [ "$(realpath "$libdir")" = "$(realpath "$pc_dir/..")" ] ||
    { echo "$module: libdir $libdir is not the folder above $pc_dir"; exit 1; }
  case $(realpath "$(pkg-config --variable=includedir "$module")") in
    "$(realpath "$prefix")"/*) ;;
    *) echo "$module: includedir outside $prefix"; exit 1 ;;
  esac
done

rm -rf "$build" && mkdir -p "$build"
source=("$source_dir"/main.c*)
# shellcheck disable=SC2046,SC2086  # flags are lists of words
"$cc" ${CFLAGS:-} $(pkg-config --cflags "${modules[@]}") "${source[0]}" \
  -o "$build/consumer" ${LDFLAGS:-} $(pkg-config --libs "${modules[@]}")
LD_LIBRARY_PATH=$libdir "$build/consumer"
