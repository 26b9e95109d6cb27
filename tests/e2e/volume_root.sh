#!/usr/bin/env bash
# Runs the program as nobody, in a mount namespace of its own, on a root that
# a real file system holds, and reads it over AT-SPI (atspi_reader.py) on a
# session bus of its own; exits with the reader's status, or 77 where the
# case cannot be set up here. Needs root.
#   volume_root.sh device WORK IMAGE TYPE SHAPE PROGRAM [EXPECTATION...]
#     the image on a loop device, mounted through a node that is not the
#     kernel's name for it (as LVM's /dev/mapper/<name>), a private udevd
#     recording it. SHAPE: mount (the volume is the root); plain (a plain
#     directory on it, as a debootstrap chroot); plain-no-udev (no udev record
#     either); plain-blkid (no record, a node the user may read); overlay and
#     overlay-data (a read-only overlay of a squashfs, or an erofs metadata
#     image, over the volume's directory as its lowest, or data-only, layer:
#     an image root as composefs mounts one); live (the squashfs image under
#     an upper layer on a tmpfs that the root sees, as live media have it);
#     sandbox (bubblewrap's tmpfs root around a /usr from the volume, as
#     Flatpak has it, the program run by the user through bwrap).
#   volume_root.sh fuse-overlayfs WORK WHO PROGRAM [EXPECTATION...]
#     a container's root as Podman makes one, mounted by WHO (root or user).
# In the expectations @SIZE@ stands for the volume's size and @FSID@ for its
# statfs id as a serial.
set -eu
kind=$1 work=$2
project=$(cd "$(dirname "$0")/../.." && pwd)
bind_system() { # with mount's option $1 (--bind, --rbind), into $2 the system's directories named after
    local how=$1 top=$2 dir
    shift 2
    for dir in "$@"; do
        [ -e "/$dir" ] || continue
        mkdir -p "$top/$dir"
        mount "$how" "/$dir" "$top/$dir"
    done
}
private_dev() { # a /dev of its own at $1, with the system's nodes named after it
    local dev=$1 node
    shift
    mkdir -p "$dev"
    mount -t tmpfs -o mode=755 tmpfs "$dev"
    for node in "$@"; do
        : >"$dev/$node"
        mount --bind "/dev/$node" "$dev/$node"
    done
}
read_as_nobody() { # in root $1, the program $2, then the expectations
    local top=$1 program=$2 runtime=$work/nobody status=0
    shift 2
    mkdir -m 700 "$runtime"
    chown 65534:65534 "$runtime"
    chroot "$top" setpriv --reuid=65534 --regid=65534 --clear-groups \
        env -i PATH=/usr/bin:/bin HOME=/tmp DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 DBUS_SESSION_BUS_ADDRESS= ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
        dbus-run-session -- bash -c '
            "$1" 2>"$2/stderr" &
            pid=$!
            python3 "$3/tests/e2e/atspi_reader.py" tarvino "${@:4}"
            status=$?
            kill $pid 2>/dev/null; wait $pid 2>/dev/null
            [ $status = 0 ] || sed "s/^/  stderr: /" "$2/stderr"
            exit $status' bash "$program" "$runtime" "$project" "$@" || status=$?
    rm -rf "$runtime"
    return "$status"
}
measured() { # the expectations, @SIZE@ and @FSID@ those of the volume at $1
    local size fsid
    size=$(($(stat -f -c "%b*%S" "$1")))
    fsid=$(((0x$(stat -f -c %i "$1") >> 32) & 0xFFFFFFFF))
    shift
    expectations=("${@//@SIZE@/$size}")
    expectations=("${expectations[@]//@FSID@/$fsid}")
}

if [ "$kind" = device ]; then
    image=$3 type=$4 shape=$5 program=$6
    shift 6
    if [ "$shape" = sandbox ] && ! made=$(setpriv --reuid=65534 --regid=65534 --clear-groups \
        bwrap --ro-bind / / true 2>&1); then
        echo "bubblewrap cannot make its namespaces here: $made"
        exit 77
    fi
    loop=$(losetup -f --show "$image") || { echo "no free loop device"; exit 77; }
    trap 'losetup -d "$loop"' EXIT
    number=$(cat "/sys/class/block/${loop#/dev/}/dev")
    unshare --mount --propagation private bash -c "$(declare -f bind_system private_dev read_as_nobody measured)"'
        set -e
        work=$1 project=$2 kernel_name=$3 number=$4 type=$5 shape=$6 program=$7
        shift 7
        dev=$work/dev root=$work/root
        mkdir -p "$root"
        case $shape in overlay | overlay-data | live)
            # The image over the volume, with the mount points the root needs;
            # the volume is seen at the same path inside, as ostree binds it at /sysroot.
            for dir in usr bin lib lib64 sbin etc var proc sys tmp dev run/udev "${project#/}" "${root#/}" \
                "${work#/}/cow"; do
                mkdir -p "$work/image/$dir"
            done
            if [ "$shape" != overlay-data ]; then
                mksquashfs "$work/image" "$work/image.img" -quiet -no-progress
            else
                mkfs.erofs --quiet "$work/image.img" "$work/image"
            fi
            mkdir "$work/top"
            mount -o loop,ro "$work/image.img" "$work/top" ;;
        esac
        private_dev "$dev" null zero full random urandom tty fuse kmsg
        # The node under the kernel name, which udevd probes, and the other name.
        mkdir "$dev/mapper"
        mknod -m 600 "$dev/$kernel_name" b "${number%:*}" "${number#*:}"
        mknod -m 600 "$dev/mapper/tarvino-c" b "${number%:*}" "${number#*:}"
        mount --rbind "$dev" /dev
        mount -t tmpfs tmpfs /run
        mkdir /run/udev
        /lib/systemd/systemd-udevd 2>/dev/null &
        udevd=$!
        for _ in $(seq 50); do udevadm control --ping 2>/dev/null && break; sleep 0.1; done
        timeout 30 udevadm trigger --action=add --settle "/sys/dev/block/$number" || true
        # Under load, udevd has been seen to let "udevadm control --exit" pass
        # unheeded; a signal it does not miss.
        kill "$udevd" 2>/dev/null || true
        wait "$udevd" || true
        # Readable by all, as a stick a desktop gave its user: libblkid can
        # probe it. Set after udevd, whose rules give the node to group disk.
        [ "$shape" != plain-blkid ] || chmod 644 "$dev/$kernel_name" "$dev/mapper/tarvino-c"
        if ! grep -q "^E:ID_FS_UUID=" "/run/udev/data/b$number" 2>/dev/null; then
            echo "udevd kept no record of the device"
            exit 77
        fi
        mount -t "$type" /dev/mapper/tarvino-c "$root"
        measured "$root" "$@"
        top=$root/plain
        case $shape in
        mount) top=$root ;;
        overlay) layers=$work/top:$root/plain ;;
        overlay-data) layers=$work/top::$root/plain ;;
        live)
            layers=$work/top,upperdir=$work/cow/rw,workdir=$work/cow/work
            mkdir "$work/cow" && mount -t tmpfs -o size=96m tmpfs "$work/cow"
            mkdir "$work/cow/rw" "$work/cow/work"
            measured "$work/cow" "$@" ;;
        sandbox)
            # /usr on the volume holds the files the program opened there
            # (strace) on a first reading by the user.
            mkdir -m 777 "$work/traced"
            # Ended, strace would leave the program running: it is ended by its pid.
            cat >"$work/traced/tarvino" <<EOF
#!/bin/sh
strace -f -qq -e trace=open,openat,execve -o $work/traced/opened \\
    sh -c "echo \\\$\\\$ >$work/traced/pid; exec $program" &
trap "kill \\\$(cat $work/traced/pid); wait" TERM
wait
EOF
            chmod 755 "$work/traced/tarvino"
            read_as_nobody / "$work/traced/tarvino"
            # The loader, which the kernel maps, from ldd.
            { grep -v ENOENT "$work/traced/opened" | grep -oE "\"/[^\"]*\"" | tr -d "\""; ldd "$program"; } |
                grep -oE "^/(usr|lib|lib64|bin)/[^ ]*|> /[^ ]*|^\s/[^ ]*" | grep -oE "/.*" | sort -u |
                while read -r file; do
                    [ -f "$file" ] || continue
                    mkdir -p "$root$(realpath "$(dirname "$file")")"
                    cp -L "$file" "$root$(realpath "$(dirname "$file")")/"
                done
            # As Flatpak has it: the runtime at /usr, the host reached for the
            # display, the buses and udev.
            mkdir "$work/sandboxed"
            # The project too, where a coverage build writes its counts.
            printf "#!/bin/sh\nexec bwrap %s --ro-bind %s/usr /usr --bind %s %s --ro-bind %s %s %s\n" \
                "--die-with-parent --tmpfs / --symlink usr/lib /lib --symlink usr/lib64 /lib64 --symlink usr/bin /bin \
                --proc /proc --dev /dev --ro-bind /sys /sys --ro-bind /etc /etc --bind /tmp /tmp \
                --ro-bind /run/udev /run/udev" "$root" "$project" "$project" "$(dirname "$program")" \
                "$(dirname "$program")" "$program" >"$work/sandboxed/tarvino"
            chmod 755 "$work/sandboxed/tarvino"
            top=/ program=$work/sandboxed/tarvino ;;
        esac
        if [ -n "${layers:-}" ]; then
            mkdir -p "$root/plain" "$work/merged"
            if ! mount -t overlay overlay -o "$([ "$shape" = live ] || echo ro,)lowerdir=$layers" "$work/merged"; then
                echo "this kernel takes no overlay of these layers (data-only ones need Linux 6.5)"
                exit 77
            fi
            top=$work/merged
        fi
        if [ "$top" != / ]; then
            udev_data=run/udev
            case $shape in plain-no-udev | plain-blkid) udev_data= ;; esac
            bind_system --bind "$top" usr bin lib lib64 sbin etc var proc sys tmp $udev_data "${project#/}"
            mkdir -p "$top/dev"
            mount --rbind /dev "$top/dev"
            [ -z "${layers:-}" ] || mount --bind "$root" "$top$root"
            [ "$shape" != live ] || mount --bind "$work/cow" "$top$work/cow"
        fi
        status=0
        read_as_nobody "$top" "$program" "${expectations[@]}" || status=$?
        # The session bus ends before the services it started; wait for them.
        mounts=("$root")
        [ -z "${layers:-}" ] || mounts=("$work/merged" "$root")
        [ "$shape" != live ] || mounts+=("$work/cow")
        for _ in $(seq 25); do umount -R "${mounts[@]}" 2>/dev/null && break; sleep 0.2; done
        umount -R -l "${mounts[@]}" 2>/dev/null || true
        exit "$status"
    ' bash "$work" "$project" "${loop#/dev/}" "$number" "$type" "$shape" "$program" "$@"
    exit
fi

# fuse-overlayfs over a plain directory, mounted by root (rootful Podman) or,
# by nobody through fusermount3 as any user mounts FUSE, with allow_other,
# which the private /etc/fuse.conf grants as a desktop's may (rootless Podman
# mounts it in a user namespace, which a chroot cannot have).
who=$3 program=$4
shift 4
layers=$work/layers-$who
mkdir -p "$layers"/{lower,upper,work,merged}
[ "$who" = user ] && chown -R 65534:65534 "$layers"
unshare --mount --propagation private bash -c "$(declare -f bind_system private_dev read_as_nobody measured)"'
    set -e
    work=$1 project=$2 layers=$3 who=$4 program=$5
    shift 5
    private_dev "$work/dev-fuse" null zero full random urandom tty
    mknod -m 666 "$work/dev-fuse/fuse" c 10 229 # open to all, as a desktop has it
    mount --rbind "$work/dev-fuse" /dev
    echo user_allow_other >"$work/fuse.conf"
    mount --bind "$work/fuse.conf" /etc/fuse.conf
    # The mount points come in the image, as a container image has them.
    for dir in usr bin lib lib64 sbin etc var proc sys tmp dev "${project#/}"; do
        [ -e "/$dir" ] && mkdir -p "$layers/lower/$dir"
    done
    mount_as=()
    [ "$who" = user ] && mount_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${mount_as[@]}" fuse-overlayfs -o allow_other \
        -o "lowerdir=$layers/lower,upperdir=$layers/upper,workdir=$layers/work" "$layers/merged"
    measured "$layers/merged" "$@"
    bind_system --rbind "$layers/merged" usr bin lib lib64 sbin etc var proc sys tmp "${project#/}"
    mount --rbind "$work/dev-fuse" "$layers/merged/dev"
    read_as_nobody "$layers/merged" "$program" "${expectations[@]}"
' bash "$work" "$project" "$layers" "$who" "$program" "$@"
