#include "system_drive.h"

#include <algorithm>

namespace tarvino::linux_drives {

namespace {

// Whether `path` is `target` or lies below it.
bool leadsTo(std::string_view target, std::string_view path) {
    if (!path.starts_with(target)) return false;
    return path.size() == target.size() || path[target.size()] == '/';
}

// The mount the layer at `path` lies on: the longest target leading to it, the
// last such mount on top. "/" is not taken, being the overlay or one it hides.
const MountEntry* holderOf(const std::vector<MountEntry>& mounts, std::string_view path) {
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts)
        if (m.target != "/" && leadsTo(m.target, path) &&
            (!best || m.target.size() >= best->target.size()))
            best = &m;
    return best;
}

// Whether a mount is mounted on the root itself: on a listed root, by its
// parent id; on an unlisted one (a chroot's plain directory), by a parent that
// the table does not list.
bool onRoot(const std::vector<MountEntry>& mounts, const MountEntry& m,
            const std::optional<int>& rootId) {
    if (rootId) return m.parent == *rootId;
    return std::none_of(mounts.begin(), mounts.end(),
                        [&](const MountEntry& other) { return other.id == m.parent; });
}

// The system mounted on a scaffold root from another volume, if any.
const MountEntry* systemOn(const std::vector<MountEntry>& mounts,
                           const std::optional<int>& rootId) {
    for (const char* folder : {"/usr", "/nix"}) {
        const MountEntry* found = nullptr;
        for (const MountEntry& m : mounts)
            if (m.target == folder && onRoot(mounts, m, rootId)) found = &m;
        if (found && !isMemory(found->fstype)) return found;
    }
    return nullptr;
}

} // namespace

bool isMemory(std::string_view fstype) {
    return fstype == "tmpfs" || fstype == "ramfs" || fstype == "rootfs";
}

std::optional<DriveEntry> systemDrive(const std::vector<MountEntry>& mounts,
                                      const UnlistedRoot& unlistedRoot) {
    std::optional<DriveEntry> drive;
    std::optional<int> rootId;
    for (const MountEntry& m : mounts)
        if (m.target == "/") {
            drive = driveOf(m);
            rootId = m.id;
        }
    if (!drive && unlistedRoot) drive = driveOf(unlistedRoot());
    if (!drive) return drive;
    if (isMemory(drive->fstype))
        if (const MountEntry* system = systemOn(mounts, rootId)) {
            drive = driveOf(*system);
            drive->target.assign(1, '/'); // its paths are still from "/"
        }
    drive->letter = 'C';
    if (!drive->storage.empty())
        if (const MountEntry* holder = holderOf(mounts, drive->storage)) {
            drive->holder = *holder;
            drive->measuredAt = holder->target;
        }
    return drive;
}

} // namespace tarvino::linux_drives
