# Sourced by the scripts that cross-build a library from Debian's source
# package. debian_source_fetch DEPS PACKAGE PATTERN prints the path of the
# first file of the package matching PATTERN (its upstream tarball
# 'benchmark_*.orig.tar.*', or its '.dsc') in DEPS, fetching the package once
# through a private deb-src list: the machine's own apt sources (deb822
# *.sources or one-line sources.list) with each deb turned into deb-src, so
# the machine's apt configuration stays untouched.

debian_source_lists() {
  local out=$1 file
  mkdir -p "$out"
  rm -f "$out"/*.sources "$out"/*.list
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$out/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -nE 's/^[[:space:]]*deb([[:space:]]+)/deb-src\1/p' "$file" >"$out/$(basename "$file")"
  done
  if ! grep -qs -e '^Types: deb-src' -e '^deb-src' "$out"/*; then
    echo "no apt sources to derive a deb-src line from" >&2
    return 1
  fi
}

debian_source_fetch() {
  local deps=$1 package=$2 pattern=$3 tarball
  tarball=$(find "$deps" -maxdepth 1 -name "$pattern" | head -n 1)
  if [ -z "$tarball" ]; then
    local apt_dir=$deps/apt
    mkdir -p "$apt_dir/lists/partial"
    debian_source_lists "$apt_dir/sources" || return 1
    local apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
                    -o Dir::State::Lists="$apt_dir/lists" -o APT::Sandbox::User=root)
    apt-get "${apt_opts[@]}" update -q >&2
    # The newest version first; a mirror that lacks some of its files (a
    # security update's) falls back to the release's own version.
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    (cd "$deps" && { apt-get "${apt_opts[@]}" source --download-only "$package" >&2 ||
                     { [ -n "$codename" ] &&
                       apt-get "${apt_opts[@]}" source --download-only "$package/$codename" >&2; }; })
    tarball=$(find "$deps" -maxdepth 1 -name "$pattern" | head -n 1)
  fi
  [ -n "$tarball" ] || { echo "no $package source tarball in $deps" >&2; return 1; }
  echo "$tarball"
}
