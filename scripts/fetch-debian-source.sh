#!/usr/bin/env bash
# Downloads the source package of a Debian package into DIR with
# `apt-get source --download-only`, from the archives the machine already
# uses: the deb-src entries are derived from its own apt configuration, in
# whichever format it is written (deb822 *.sources or one-line sources.list),
# by asking apt itself for the configured entries. Only the entries of this
# release's suites (bookworm, bookworm-updates, bookworm-security, ...) are
# taken, so other vendors' repositories play no part. The machine's apt
# configuration and lists stay untouched: the derived list and its indexes
# live in DIR/apt.
# Usage: fetch-debian-source.sh PACKAGE DIR
set -euo pipefail
package=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)

# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "fetch-debian-source: /etc/os-release names no release" >&2; exit 1; }

# One stanza per archive and suite, with the components configured for it.
# shellcheck disable=SC2016  # $(...) are apt's format fields, not the shell's
sources=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' |
  awk -v codename="$codename" '
    $2 == codename || index($2, codename "-") == 1 {
      key = $1 " " $2
      if (!(key in components)) order[++n] = key
      if (index(" " components[key] " ", " " $3 " ") == 0)
        components[key] = components[key] (components[key] == "" ? "" : " ") $3
    }
    END {
      for (i = 1; i <= n; ++i) {
        split(order[i], part, " ")
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n", part[1], part[2], components[order[i]]
      }
    }')
if [ -z "$sources" ]; then
  echo "fetch-debian-source: the apt configuration names no archive for $codename" >&2
  exit 1
fi

apt_dir=$dir/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources"
printf '%s\n' "$sources" >"$apt_dir/sources/$codename-src.sources"
# The archives' keys are apt's trusted ones (Debian's from debian-archive-keyring).
apt_opts=(-qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
          -o Dir::State::Lists="$apt_dir/lists" -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update
# The newest version first; a mirror that lacks some of its files (a
# security update's) falls back to the release's own version.
(cd "$dir" && { apt-get "${apt_opts[@]}" source --download-only "$package" ||
                apt-get "${apt_opts[@]}" source --download-only "$package/$codename"; })
