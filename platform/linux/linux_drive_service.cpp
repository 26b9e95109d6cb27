/*
 * Turns one lettered entry of the drive table into the answers a caller asks of a drive. The
 * service reads and letters the mount table once, when it is built, and every later lookup works
 * on that copy. getDrive hands out a LinuxDrive holding its own copy of the entry. Each query then
 * asks the system afresh: type and serial come from the holder mount, and size comes from the
 * place the entry says to measure. The factory builds a new service, and so reads the table again,
 * on each create().
 */
#include "linux_drive_service.h"

#include "device_identity.h"
#include "drive_paths.h"
#include "drive_table.h"
#include "volume_serial.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

namespace tarvino::linux_drives {

namespace {

// Wraps an errno value in the generic category, so callers get both the code and its message.
std::system_error failure(const std::string& what, int err) {
    return std::system_error(err, std::generic_category(), what);
}

// Nothing when it cannot be read: deleted, or a directory above it not searchable.
std::optional<std::string> currentDirectory() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    if (error) return std::nullopt;
    return std::move(path).string();
}

class LinuxDrive : public Drive {
public:
    LinuxDrive(DriveEntry entry, std::string sysRoot)
        : entry_(std::move(entry)), sysRoot_(std::move(sysRoot)) {}

    // Classified by the holder mount rather than the entry itself, since the holder's device is
    // what says removable, fixed or otherwise.
    std::int32_t driveType() override {
        return classifyDrive(entry_.holder, blockDeviceOf(entry_.holder), sysRoot_);
    }
    std::string driveLetter() override { return std::string(1, entry_.letter); }

    // A UUID found on the holder's block device wins. Without a device, a UUID, or a UUID in a
    // recognised form, the first word of the statfs file system id at measuredAt is used, its bits
    // kept as unsigned.
    std::uint32_t serialNumber() override {
        if (const auto volume = blockDeviceOf(entry_.holder))
            if (auto uuid = deviceProperty(*volume, "UUID"))
                if (auto serial = serialFromUuid(*uuid)) return *serial;
        struct statfs info {};
        if (statfs(measuredAt().c_str(), &info) != 0) {
            const int err = errno; // before the message is built, which may allocate
            throw failure(
                "serialnumber of drive " + driveLetter() + ": cannot query " + measuredAt(), err);
        }
        return static_cast<std::uint32_t>(info.f_fsid.__val[0]);
    }

    std::uint64_t totalSize() override;
    std::string fileSystem() override;

private:
    const std::string& measuredAt() const { return entry_.measuredAt; }

    DriveEntry entry_;
    std::string sysRoot_;
};

std::uint64_t LinuxDrive::totalSize() {
    struct statvfs info {};
    if (statvfs(measuredAt().c_str(), &info) != 0) {
        const int err = errno; // before the message is built, which may allocate
        throw failure("totalsize of drive " + driveLetter() + ": cannot query " + measuredAt(),
                      err);
    }
    // Size is re-read on each call, so it follows the file system as it is now.
    return totalBytes(info.f_blocks, info.f_frsize, info.f_bsize);
}

std::string LinuxDrive::fileSystem() {
    // The lambda gives the block device's own type where there is a device, and nothing otherwise.
    return fileSystemName(entry_, [](const DriveEntry& e) -> std::optional<std::string> {
        if (const auto device = blockDeviceOf(e)) return deviceProperty(*device, "TYPE");
        return std::nullopt;
    });
}

class LinuxDriveService : public DriveService {
public:
    // The table is read only here, so mounts made or removed later are not seen by this service.
    explicit LinuxDriveService(const LinuxDriveConfig& config)
        : drives_(readDriveTable(config.mountTable, rootByStat)), sysRoot_(config.sysRoot) {}

    std::string getAbsolutePathName(const std::string& path) override {
        try {
            // system_error derives from runtime_error, so it too is rewrapped here with the
            // prefix.
            return absolutePathName(drives_, path, currentDirectory());
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(std::string("GetAbsolutePathName: ") + e.what());
        }
    }

    std::string getDriveName(const std::string& path) override { return driveNameOf(path); }

    std::unique_ptr<Drive> getDrive(const std::string& driveName) override {
        // A name that does not parse as a letter, or a letter missing from the table, both end in
        // the same not-found error.
        if (const auto letter = parseDriveLetter(driveName)) {
            for (const DriveEntry& d : drives_)
                if (d.letter == *letter) return std::make_unique<LinuxDrive>(d, sysRoot_);
        }
        throw std::runtime_error("GetDrive: drive \"" + driveName + "\" not found");
    }

private:
    DriveTable drives_;
    std::string sysRoot_;
};

} // namespace

// For example, 1000 blocks with f_frsize 4096 give 4096000 bytes; with f_frsize 0 and f_bsize 1024
// they give 1024000.
std::uint64_t totalBytes(std::uint64_t blocks, std::uint64_t fragmentSize,
                         std::uint64_t blockSize) {
    // f_frsize is the unit of f_blocks; old file systems leave it 0.
    return blocks * (fragmentSize != 0 ? fragmentSize : blockSize);
}

LinuxDriveServiceFactory::LinuxDriveServiceFactory(LinuxDriveConfig config)
    : config_(std::move(config)) {}

std::unique_ptr<DriveService> LinuxDriveServiceFactory::create() {
    return std::make_unique<LinuxDriveService>(config_);
}

} // namespace tarvino::linux_drives
