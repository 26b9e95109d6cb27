#!/usr/bin/env bash
# Makes the portable Linux download from a release build: one folder with the
# program, the Qt libraries and plugins it loads, ICU and the rest of what it
# needs but what every mainstream desktop installs (system-libraries beside
# it), tarred and gzipped reproducibly.
#   bundle.sh BUILD_DIR TRIPLET TARBALL
# TRIPLET names the libraries' multiarch directory (x86_64-linux-gnu,
# aarch64-linux-gnu); this machine's Debian packages are bundled, and the
# folder records their versions in BUILT-FROM.
set -eu
build=$1 triplet=$2 tarball=$3
name=$(basename "$tarball" .tar.gz)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top=$work/$name
DESTDIR= cmake --install "$build" --prefix "$top" --strip >/dev/null

# What the system gives, by soname: the patterns of system-libraries, which
# read -a splits without expanding them.
read -ra system <<<"$(sed 's/#.*//' "$(dirname "$0")/system-libraries" | cut -s -d' ' -f2- | tr '\n' ' ')"
is_system() { # the soname $1
    local pattern
    for pattern in "${system[@]}"; do
        # shellcheck disable=SC2053 # a pattern, matched as one
        [[ $1 == $pattern ]] && return 0
    done
    return 1
}
owner() { # the package of the file $1, which dpkg may list under /lib rather than /usr/lib
    local path found
    path=$(realpath "$1")
    found=$(dpkg -S "$path" 2>/dev/null) || found=$(dpkg -S "${path#/usr}")
    echo "${found%%: *}"
}
found() { # the library named $1 in the multiarch directories
    local dir
    for dir in /usr/lib/$triplet /lib/$triplet; do
        [ -e "$dir/$1" ] && { echo "$dir/$1"; return; }
    done
    echo "bundle.sh: $1 not found for $triplet" >&2
    return 1
}
notices() { # of the packages $1, one a line
    cat <<'EOF'
Tarvino for Linux: notices of what it carries
=============================================

This folder carries, in lib/ and plugins/, libraries of the Debian packages
named below, as Debian built them. Their licences ask that the notices below
go with every copy of the program. Tarvino's own licence is in
share/doc/tarvino/copyright.

Each package's copyright file, with the licences of its parts, is in
share/doc/bundled/<package>/copyright. The licence texts that those files
point to in /usr/share/common-licenses, which only Debian's systems have, are
in share/doc/common-licenses: among them the GNU Lesser General Public
License, version 3 (LGPL-3), under which the Qt libraries are, and the GNU
General Public License, version 3 (GPL-3), which it builds on and under which
GCC's runtime libraries are, with the GCC Runtime Library Exception 3.1.

Every library in lib/ may be replaced with a build of your own of the same
library: the program and the plugins find them there through their RUNPATH.


The source
----------

The source of each library is its Debian source package, at the version
named below, with Debian's changes. On a Debian system whose apt sources
have deb-src lines,

    apt-get source qt6-base=<version>

fetches one; Debian's snapshot archive keeps every version it published.

EOF
    printf '%-24s %-24s %s\n' "Source package" "Version" "Bundled from"
    local package
    for package in $1; do
        dpkg-query -W -f='${source:Package} ${source:Version} ${Package}:${Architecture}\n' "$package"
    done | sort | awk '$1 " " $2 != last { if (last) print row; last = $1 " " $2
                                           row = sprintf("%-24s %-24s %s", $1, $2, $3); next }
                                          { row = row ", " $3 } END { if (last) print row }'
}
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

plugins=/usr/lib/$triplet/qt6/plugins
# The platforms, and Wayland's shell integration; no GL, image or theme plugins.
for plugin in platforms/libqxcb.so platforms/libqwayland-generic.so \
    wayland-shell-integration/libxdg-shell.so; do
    mkdir -p "$top/plugins/$(dirname "$plugin")"
    cp "$plugins/$plugin" "$top/plugins/$plugin"
done
mkdir -p "$top/lib"
queue=("$top/bin/tarvino" "$top"/plugins/*/*.so)
sources=()
while [ ${#queue[@]} -gt 0 ]; do
    object=${queue[0]}
    queue=("${queue[@]:1}")
    for soname in $(needed "$object"); do
        [ -e "$top/lib/$soname" ] && continue
        is_system "$soname" && continue
        path=$(found "$soname")
        cp -L "$path" "$top/lib/$soname"
        chmod 644 "$top/lib/$soname"
        sources+=("$(realpath "$path")")
        queue+=("$top/lib/$soname")
    done
done
for plugin in "$top"/plugins/*/*.so; do sources+=("$plugins/${plugin#"$top/plugins/"}"); done
# Each finds the others through its own RUNPATH.
patchelf --set-rpath '$ORIGIN/../lib' "$top/bin/tarvino"
for lib in "$top"/lib/*; do patchelf --set-rpath '$ORIGIN' "$lib"; done
for plugin in "$top"/plugins/*/*.so; do patchelf --set-rpath '$ORIGIN/../../lib' "$plugin"; done
printf '[Paths]\nPrefix = ..\nPlugins = plugins\n' >"$top/bin/qt.conf"
ln -s bin/tarvino "$top/tarvino"
install -m 755 "$(dirname "$0")/install-launcher" "$top/install-launcher"

# The packages it was made from, with their copyright files.
packages=$(for source in "${sources[@]}"; do owner "$source"; done | sort -u)
for package in $packages; do
    dpkg-query -W -f='${Package}:${Architecture} ${Version}\n' "$package"
    mkdir -p "$top/share/doc/bundled/${package%:*}"
    cp "/usr/share/doc/${package%:*}/copyright" "$top/share/doc/bundled/${package%:*}/"
done >"$top/BUILT-FROM"
# The licence texts those files point to in Debian's /usr/share/common-licenses,
# which other systems lack, and the LGPL 3 and GPL 3 whatever they say.
mkdir -p "$top/share/doc/common-licenses"
{
    printf '%s\n' /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3
    grep -oh '/usr/share/common-licenses/[A-Za-z0-9.+_-]*' "$top"/share/doc/bundled/*/copyright |
        sed 's/\.*$//'
} | sort -u | while read -r licence; do
    [ ! -f "$licence" ] || cp "$licence" "$top/share/doc/common-licenses/"
done
notices "$packages" >"$top/THIRD-PARTY-NOTICES.txt"
compiler=g++
[ "$triplet" = "$(gcc -print-multiarch)" ] || compiler=g++-${triplet%%-*}-linux-gnu
arch=$(dpkg-architecture -t "$triplet" -qDEB_HOST_ARCH 2>/dev/null)
for package in "$compiler" cmake patchelf "qt6-base-dev:$arch"; do
    dpkg-query -W -f='${Package}:${Architecture} ${Version}\n' "$package"
done >>"$top/BUILT-FROM"

tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --mode=go-w,u+w --format=gnu -C "$work" -cf - "$name" | gzip -n -9 >"$tarball"
