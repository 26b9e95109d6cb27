#pragma once

#include "drive_table.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tarvino::linux_drives {

// File systems that keep their files in memory.
bool isMemory(std::string_view fstype);

// Drive C, the volume that holds the system's files, from the mounts in the
// table's order (the last mount of a target is on top):
// - the last mount at "/", else what unlistedRoot gives, if anything;
// - where that is memory around a system mounted on it from another volume (a
//   sandbox's scaffolding, systemd's volatile root, NixOS's tmpfs root), that
//   volume: the one at /usr, else at /nix, counted only when mounted on that
//   root itself;
// - its type and serial from the mount that holds its data, and its size read
//   there: for an overlay, the mount with the longest target that leads to its
//   storage, where the table lists one other than "/" (a layer under the
//   overlay itself, or another namespace's, is not guessed at); else its own.
std::optional<DriveEntry> systemDrive(const std::vector<MountEntry>& mounts,
                                      const UnlistedRoot& unlistedRoot);

} // namespace tarvino::linux_drives
