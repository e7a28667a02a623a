#!/usr/bin/env bash
# The MSVC-style import library is the same bytes wherever it is written and
# names no folder: written again into a new temporary folder, from there,
# by the build's own command, it must equal the built one, and neither may
# contain the build folder, the source folder or the temporary folder.
#   import_lib_reproducible.sh BUILT_LIB BUILD_DIR SOURCE_DIR COMMAND...
# COMMAND is the build's command without its output path.
set -euo pipefail
built=$1 build_dir=$2 source_dir=$3
shift 3
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT

(cd "$again" && "$@" "$again/QZRandomMapFuncs.lib")
cmp "$built" "$again/QZRandomMapFuncs.lib"
for folder in "$build_dir" "$source_dir" "$again"; do
  for lib in "$built" "$again/QZRandomMapFuncs.lib"; do
    if [ "$(grep -c -a -F "$folder" "$lib")" != 0 ]; then
      echo "$lib names $folder" >&2
      exit 1
    fi
  done
done
echo "import library reproducible and path-free: $(wc -c <"$built") bytes"
