#!/usr/bin/env bash
# The compiler launcher of the shipped DLL's tree. clang 14 writes each
# object's command line into its CodeView (LF_BUILDINFO), and lld copies it
# into the PDB; CMake gives the compiler the main file and the include
# folders by absolute path, so every PDB would name the folder its sources
# were checked out in. Here every path into the sources is spelled through
# SOURCE_LINK instead, a symbolic link to them inside the build folder,
# where the compile runs: the command line then holds paths relative to
# the build folder only, the same in any checkout, and the build folder's
# own relative paths (the object, its dependency file) are left as they are.
# usage: compile_through_source_link.sh SOURCE_DIR SOURCE_LINK COMPILER ARG...
set -euo pipefail
source=$1 link=$2
shift 2
args=()
for arg in "$@"; do
  [[ $arg == *"$source" ]] && arg=${arg%"$source"}$link
  args+=("${arg//"$source/"/"$link/"}")
done
exec "${args[@]}"
