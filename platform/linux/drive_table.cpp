#include "drive_table.h"

#include "c_handle.h"
#include "system_drive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <libmount.h>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/sysmacros.h>
#include <system_error>
#include <unistd.h>

namespace tarvino::linux_drives {

namespace {

std::string text(const char* s) {
    return s ? std::string(s) : std::string();
}

bool isBlockDeviceSource(std::string_view source) {
    if (!source.starts_with("/dev/")) return false;
    return !source.starts_with("/dev/loop") && !source.starts_with("/dev/ram") &&
           !source.starts_with("/dev/fd");
}

// A source that names a host: [user@]host:path, //host/share or scheme://...
bool namesAHost(std::string_view source) {
    if (source.starts_with("//")) return source.size() > 2;
    const auto colon = source.find(':');
    return colon != std::string_view::npos && colon > 0 &&
           source.substr(0, colon).find('/') == std::string_view::npos;
}

bool isFuse(std::string_view fstype) {
    return fstype == "fuse" || fstype.starts_with("fuse.");
}

bool isHiddenTarget(std::string_view target) {
    return target == "/boot" || target == "/boot/efi" || target == "/efi";
}

// The file systems through which a virtual machine, a VM sandbox (Kata,
// gVisor) or WSL reaches the disks of the system that hosts it.
bool isHostsDisk(std::string_view fstype) {
    static constexpr std::string_view kinds[] = {"virtiofs", "9p", "drvfs", "lxfs", "wslfs"};
    return std::find(std::begin(kinds), std::end(kinds), fstype) != std::end(kinds);
}

bool isVolume(libmnt_fs* fs, const MountEntry& e) {
    if (e.fstype == "zfs" || e.fstype == "bcachefs" || isHostsDisk(e.fstype)) return true;
    if (isBlockDeviceSource(e.source)) return true;
    // FUSE counts only when its data comes over the network, so that local
    // helpers (the document portal, a container's fuse-overlayfs layers) are
    // not taken for volumes.
    return isNetworkFileSystem(e.fstype, e.source, e.options) && !mnt_fs_is_pseudofs(fs);
}

std::string deviceKey(const MountEntry& e) {
    if (e.device != DeviceNumber{})
        return std::to_string(e.device.major) + ":" + std::to_string(e.device.minor);
    return "src:" + e.source;
}

// Where an overlay keeps the system's files: its upper layer, or, with none,
// as a read-only image (composefs) is, its first data-only layer, else its
// lowest layer; the metadata layers above are small images. The kernel lists
// them as "lowerdir=top:...:lowest::data::...", or one an option with
// "lowerdir+=" (each lower than the last) and "datadir+=".
void placeOverlay(MountEntry& e) {
    std::string upper, lowest, data, options = e.options;
    char* cursor = options.data();
    char *name = nullptr, *value = nullptr;
    std::size_t nameLength = 0, valueLength = 0;
    while (mnt_optstr_next_option(&cursor, &name, &nameLength, &value, &valueLength) == 0) {
        const std::string_view key(name, nameLength);
        const std::string_view layers = value ? std::string_view(value, valueLength) : "";
        if (key == "upperdir") {
            upper = layers;
        } else if (key == "lowerdir") {
            const auto split = layers.find("::");
            const std::string_view lower = layers.substr(0, split);
            lowest = lower.substr(lower.rfind(':') + 1);
            if (split != layers.npos && data.empty()) {
                const std::string_view rest = layers.substr(split + 2);
                data = rest.substr(0, rest.find("::"));
            }
        } else if (key == "lowerdir+") {
            lowest = layers;
        } else if (key == "datadir+" && data.empty()) {
            data = layers;
        }
    }
    e.storage = !upper.empty() ? upper : !data.empty() ? data : lowest;
}

MountEntry entryOf(libmnt_fs* fs) {
    MountEntry e;
    e.target = text(mnt_fs_get_target(fs));
    e.source = text(mnt_fs_get_source(fs));
    e.fstype = text(mnt_fs_get_fstype(fs));
    const dev_t devno = mnt_fs_get_devno(fs);
    e.device = {major(devno), minor(devno)};
    e.options = text(mnt_fs_get_fs_options(fs));
    e.id = mnt_fs_get_id(fs);
    e.parent = mnt_fs_get_parent_id(fs);
    if (e.fstype == "overlay") placeOverlay(e);
    return e;
}

// A sysfs attribute's first line. Plain read(2): the program has no other
// use for iostreams, whose first use sets up the C++ locale (about 0.3 ms).
std::string readFirstLine(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    const std::string_view content(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return std::string(content.substr(0, content.find('\n')));
}

// Whether the block device whose sysfs directory is `dir` lies on removable
// disks only. A mapped device (LUKS, LVM) is removable when every device it
// is made of is, however deep the stack; a partition has no "removable" of
// its own, its disk one level up has. The mmc driver marks no disk removable:
// a card in its slot is told by its type, "SD" (soldered eMMC is "MMC").
bool onRemovableDisks(const std::string& dir, int depth = 0) {
    bool any = false, all = true;
    if (depth < 8) {
        std::error_code none; // no such directory: not a mapped device
        for (const auto& slave : std::filesystem::directory_iterator(dir + "/slaves", none)) {
            any = true;
            all = all && onRemovableDisks(slave.path().string(), depth + 1);
        }
    }
    if (any) return all;
    const std::string disk = readFirstLine(dir + "/removable").empty() ? dir + "/.." : dir;
    return readFirstLine(disk + "/removable") == "1" ||
           readFirstLine(disk + "/device/type") == "SD";
}

} // namespace

bool isNetworkFileSystem(std::string_view fstype, std::string_view source,
                         const std::string& options) {
    static constexpr std::string_view kernel[] = {"cifs",   "smbfs", "ceph", "glusterfs", "afs",
                                                  "lustre", "davfs", "coda", "ncpfs"};
    if (std::find(std::begin(kernel), std::end(kernel), fstype) != std::end(kernel)) return true;
    if (fstype == "9p") {
        // Only tcp and rdma cross a network; virtio, xen and a file descriptor
        // (WSL's shares, gVisor's) reach a host on the same machine.
        char* value = nullptr;
        std::size_t length = 0;
        if (mnt_optstr_get_option(options.c_str(), "trans", &value, &length) != 0 || !value)
            return false;
        const std::string_view transport(value, length);
        return transport == "tcp" || transport == "rdma";
    }
    if (fstype.starts_with("nfs") || fstype.starts_with("smb")) return true;
    if (!isFuse(fstype)) return false;
    // FUSE: by what the helper is, else by a source that names a host.
    static constexpr std::string_view remote[] = {
        "sshfs",         "rclone",   "s3fs",      "gcsfuse",  "curlftpfs", "glusterfs",
        "ceph-fuse",     "cephfs",   "afpfs",     "smbnetfs", "juicefs",   "goofys",
        "mountpoint-s3", "blobfuse", "blobfuse2", "davfs2",   "webdavfs"};
    static constexpr std::string_view local[] = {"fuse-overlayfs", "mergerfs",  "bindfs",
                                                 "squashfuse",     "gocryptfs", "encfs"};
    const std::string_view helper = fstype.substr(std::min(fstype.size(), std::size_t{5}));
    if (std::find(std::begin(remote), std::end(remote), helper) != std::end(remote)) return true;
    if (std::find(std::begin(local), std::end(local), helper) != std::end(local)) return false;
    return namesAHost(source);
}

std::string
fileSystemName(const DriveEntry& entry,
               const std::function<std::optional<std::string>(const DriveEntry&)>& deviceType) {
    // The kernel names every FUSE block file system "fuseblk"; the device knows the real one.
    if (entry.fstype == "fuseblk")
        if (auto type = deviceType(entry)) return *type;
    if (entry.fstype.starts_with("fuse.") && entry.fstype.size() > 5) return entry.fstype.substr(5);
    return entry.fstype;
}

DriveEntry driveOf(const MountEntry& mount) {
    DriveEntry drive;
    static_cast<MountEntry&>(drive) = mount;
    drive.measuredAt = mount.target;
    drive.holder = mount;
    return drive;
}

DriveTable letterDrives(libmnt_table& table, const UnlistedRoot& unlistedRoot) {
    CHandle<libmnt_iter, mnt_free_iter> iter(mnt_new_iter(MNT_ITER_FORWARD));
    if (!iter) throw std::runtime_error("cannot iterate the mount table");

    std::vector<MountEntry> mounts;
    std::vector<DriveEntry> candidates;
    libmnt_fs* fs = nullptr;
    while (mnt_table_next_fs(&table, iter.get(), &fs) == 0) {
        mounts.push_back(entryOf(fs));
        const MountEntry& e = mounts.back();
        if (e.target == "/" || isHiddenTarget(e.target) || !isVolume(fs, e)) continue;
        candidates.push_back(driveOf(e));
    }
    std::optional<DriveEntry> root = systemDrive(mounts, unlistedRoot);

    DriveTable drives;
    std::set<std::string> lettered;
    if (root) {
        lettered.insert(deviceKey(*root));
        drives.push_back(std::move(*root));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const DriveEntry& a, const DriveEntry& b) { return a.target < b.target; });
    char next = 'D';
    for (DriveEntry& e : candidates) {
        if (next > 'Z') break;
        if (!lettered.insert(deviceKey(e)).second) continue;
        e.letter = next++;
        drives.push_back(std::move(e));
    }
    return drives;
}

DriveTable readDriveTable(const std::string& path, const UnlistedRoot& unlistedRoot) {
    CHandle<libmnt_table, mnt_unref_table> table(mnt_new_table());
    if (!table) throw std::runtime_error("cannot create a mount table");
    const int rc = mnt_table_parse_file(table.get(), path.c_str());
    if (rc != 0) {
        const int err = rc < 0 ? -rc : EINVAL;
        throw std::system_error(err, std::generic_category(),
                                "cannot read the mount table " + path);
    }
    return letterDrives(*table, unlistedRoot);
}

std::int32_t classifyDrive(const MountEntry& e, std::optional<DeviceNumber> device,
                           const std::string& sysRoot) {
    const std::string_view fs = e.fstype;
    if (isNetworkFileSystem(fs, e.source, e.options)) return 3;
    if (fs == "iso9660" || fs == "udf" || e.source.starts_with("/dev/sr")) return 4;
    if (isMemory(fs) || e.source.starts_with("/dev/zram")) return 5;
    if (device)
        return onRemovableDisks(sysRoot + "/dev/block/" + std::to_string(device->major) + ":" +
                                std::to_string(device->minor))
                   ? 1
                   : 2;
    if (isBlockDeviceSource(e.source)) return 2;
    // Pools, layers over local files whose disk is not known, and the host's
    // disks as a virtual machine or WSL sees them: a fixed disk.
    if (fs == "zfs" || fs == "btrfs" || fs == "overlay" || fs == "bcachefs" || isFuse(fs) ||
        isHostsDisk(fs))
        return 2;
    return 0;
}

} // namespace tarvino::linux_drives
