#!/usr/bin/env bash
# Makes the portable Linux download from a release build: one folder with the
# program, the Qt libraries and plugins it loads, ICU and the rest of what it
# needs but what every mainstream desktop installs (SYSTEM below, and
# docs/releasing.md), tarred and gzipped reproducibly.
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

# What the system gives: by soname, and libxcb's extension libraries by their
# source package (xcb-util's are bundled).
SYSTEM='^(libc|libm|libpthread|libdl|librt|libresolv|libutil)\.so\.|^ld-linux|^libstdc\+\+\.so|^libgcc_s\.so'
SYSTEM+='|^lib(OpenGL|GLX|EGL|GLdispatch)\.so|^libX11(-xcb)?\.so|^lib(SM|ICE)\.so|^libwayland-client\.so'
SYSTEM+='|^lib(fontconfig|freetype|harfbuzz)\.so|^lib(glib|gobject|gio|gmodule|gthread)-2\.0\.so'
SYSTEM+='|^libdbus-1\.so|^lib(mount|blkid|udev)\.so'
is_system() { # the soname $1
    [[ $1 =~ $SYSTEM ]] && return 0
    [[ $1 == libxcb* ]] || return 1
    [ "$(dpkg-query -W -f='${source:Package}' "$(owner "$(found "$1")")")" = libxcb ]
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
compiler=g++
[ "$triplet" = "$(gcc -print-multiarch)" ] || compiler=g++-${triplet%%-*}-linux-gnu
arch=$(dpkg-architecture -t "$triplet" -qDEB_HOST_ARCH 2>/dev/null)
for package in "$compiler" cmake patchelf "qt6-base-dev:$arch"; do
    dpkg-query -W -f='${Package}:${Architecture} ${Version}\n' "$package"
done >>"$top/BUILT-FROM"

tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --mode=go-w,u+w --format=gnu -C "$work" -cf - "$name" | gzip -n -9 >"$tarball"
