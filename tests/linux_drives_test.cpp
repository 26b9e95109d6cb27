#include "device_identity.h"
#include "drive_paths.h"
#include "drive_table.h"
#include "kernel_releases.h"
#include "linux_drive_service.h"
#include "linux_system_info.h"
#include "number_text.h"
#include "system_tools.h"
#include "volume_serial.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/utsname.h>

namespace tarvino::linux_drives {
namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name) {
    return std::string(TARVINO_FIXTURES) + "/" + name;
}

TEST(Volumes, AreMeasuredAndNamedFromWhatTheKernelGives) {
    // statvfs: f_blocks counts f_frsize fragments, which NFS and XFS can make
    // smaller than f_bsize; old file systems give no fragment size.
    const struct {
        std::uint64_t blocks, fragment, block, bytes;
    } sizes[] = {
        {1000, 4096, 1048576, 4096000}, {1000, 0, 512, 512000}, {1u << 31, 4096, 4096, 1ull << 43}};
    for (const auto& c : sizes)
        EXPECT_EQ(totalBytes(c.blocks, c.fragment, c.block), c.bytes)
            << c.blocks << "x" << c.fragment;
    // Only a FUSE block file system asks its device, and keeps its name where that has none.
    const struct {
        const char* fstype;
        std::optional<std::string> device;
        const char* shown;
    } names[] = {{"fuseblk", "ntfs", "ntfs"},     {"fuseblk", std::nullopt, "fuseblk"},
                 {"fuse.sshfs", "ntfs", "sshfs"}, {"fuse.", "ntfs", "fuse."},
                 {"fuse", "ntfs", "fuse"},        {"ext4", "ntfs", "ext4"}};
    for (const auto& c : names) {
        DriveEntry e;
        e.fstype = c.fstype;
        int asked = 0;
        EXPECT_EQ(fileSystemName(e, [&](const DriveEntry&) { return ++asked, c.device; }), c.shown)
            << c.fstype;
        EXPECT_EQ(asked, e.fstype == "fuseblk" ? 1 : 0) << c.fstype;
    }
    // A root that udev and libblkid cannot name: by the kernel's own magic numbers.
    const struct {
        unsigned long magic;
        const char* name;
    } magics[] = {
        // clang-format off
        {EXT4_SUPER_MAGIC, "ext4"}, {XFS_SUPER_MAGIC, "xfs"}, {BTRFS_SUPER_MAGIC, "btrfs"},
        {F2FS_SUPER_MAGIC, "f2fs"}, {TMPFS_MAGIC, "tmpfs"}, {RAMFS_MAGIC, "ramfs"},
        {OVERLAYFS_SUPER_MAGIC, "overlay"}, {SQUASHFS_MAGIC, "squashfs"}, {MSDOS_SUPER_MAGIC, "vfat"},
        {EXFAT_SUPER_MAGIC, "exfat"}, {NFS_SUPER_MAGIC, "nfs"}, {SMB2_SUPER_MAGIC, "smb3"},
        {CIFS_SUPER_MAGIC, "cifs"}, {V9FS_MAGIC, "9p"}, {ISOFS_SUPER_MAGIC, "iso9660"},
        {UDF_SUPER_MAGIC, "udf"}, {FUSE_SUPER_MAGIC, "fuse"}, {PROC_SUPER_MAGIC, ""},
        {EROFS_SUPER_MAGIC_V1, "erofs"},
        // Not in every release's <linux/magic.h>: as their sources define them.
        {0xCA451A4E, "bcachefs"}, {0x7366746E, "ntfs3"}, {0x5346544E, "ntfs"}, {0x2FC12FC1, "zfs"},
        // clang-format on
    };
    for (const auto& c : magics)
        EXPECT_EQ(nameOfMagic(c.magic), c.name) << std::hex << c.magic;
}

TEST(VolumeSerial, IsReducedFromEachUuidForm) {
    const struct {
        const char* uuid;
        std::optional<std::uint32_t> serial;
    } cases[] = {
        {"ABCD-1234", 0xABCD1234u}, // FAT
        {"abcd-12ef", 0xABCD12EFu},
        {"0123456789ABCDEF", 0x89ABCDEFu},                     // NTFS: last 8 digits
        {"00112233-4455-6677-8899-aabbccddeeff", 0x88888888u}, // folded as statfs does
        {"3f1c2a9e-7d4b-4e0a-9c21-5b8e6d0f1a2b", 0x10713DA3u},
        {"3F1C2A9E-7D4B-4E0A-9C21-5B8E6D0F1A2B", 0x10713DA3u},
        {"", std::nullopt},
        {"1234567890123456789", std::nullopt}, // zfs pool guid
        {"ABCD-12345", std::nullopt},
        {"ABCDX1234", std::nullopt},
        {"GHIJ-1234", std::nullopt},
        {"3f1c2a9e7d4b-4e0a-9c21-5b8e6d0f1a2b-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serialFromUuid(c.uuid), c.serial) << c.uuid;
}

TEST(DriveNames, AreTakenFromTheTextAlone) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"c:\\x", "c:"}, {"C:", "C:"},       {"z:rel", "z:"}, {"c", ""},    {".", ""},
                 {"1:\\", ""},    {"\\\\srv\\s", ""}, {"", ""},        {"/home", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(driveNameOf(c.path), c.name) << c.path;

    const struct {
        const char* name;
        std::optional<char> letter;
    } letters[] = {{"c", 'C'},
                   {"c:", 'C'},
                   {"C:\\", 'C'},
                   {"d:/", 'D'},
                   {"", std::nullopt},
                   {"cc", std::nullopt},
                   {"c:x", std::nullopt},
                   {"1:", std::nullopt},
                   {"c:\\x", std::nullopt}};
    for (const auto& l : letters)
        EXPECT_EQ(parseDriveLetter(l.name), l.letter) << l.name;
}

TEST(AbsolutePaths, CompleteAgainstTheDrivesCurrentDirectory) {
    const DriveTable drives = readDriveTable(fixture("desktop.mountinfo"));
    const struct {
        const char* cwd;
        const char* path;
        const char* full;
    } cases[] = {
        {"/home/u", "c:", "C:\\home\\u"},
        {"/home/u", ".", "C:\\home\\u"},
        {"/home/u", "", "C:\\home\\u"},
        {"/home/u", "docs/./a.txt", "C:\\home\\u\\docs\\a.txt"},
        {"/home/u", "d:", "D:\\"},
        {"/home/u", "d:sub", "D:\\sub"},
        {"/home/u", "q:", "Q:\\"},
        {"/", "c:", "C:\\"},
        {"/media/user/USB STICK/docs", ".", "F:\\docs"},
        {"/media/user/USB STICK/docs", "c:", "C:\\"},
        {"/media/user/USB STICK/docs", "f:", "F:\\docs"},
        {"/media/user/USB STICK/docs", "f:..\\..", "F:\\"},
        {"/media/user/USB STICK/docs", "../../..", "C:\\media"},
        {"/home/u", "F:\\a/b\\..\\c", "F:\\a\\c"},
        {"/home/u", "c:/x//y/", "C:\\x\\y"},
        {"/home/u", "/data/x", "D:\\x"},
        {"/home/u", "/data", "D:\\"},
        {"/home/u", "/datax/y", "C:\\datax\\y"},
        {"/home/u", "\\data\\x", "D:\\x"},
        {"/home/u", "/srv/bind/x", "C:\\srv\\bind\\x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(absolutePathName(drives, c.path, c.cwd), c.full) << c.path << " in " << c.cwd;
}

TEST(AbsolutePaths, NeedTheWorkingDirectoryOnlyWhenRelativeToIt) {
    // A working directory that cannot be read, as after it was deleted.
    const DriveTable drives = readDriveTable(fixture("desktop.mountinfo"));
    const struct {
        const char* path;
        const char* full; // nullptr: fails, naming the working directory
    } cases[] = {
        {"c:", "C:\\"},       {"C:x\\y", "C:\\x\\y"},   {"d:sub", "D:\\sub"},
        {"/data/x", "D:\\x"}, {"f:\\docs", "F:\\docs"}, {".", nullptr},
        {"", nullptr},        {"docs", nullptr},        {"..", nullptr},
    };
    for (const auto& c : cases) {
        if (c.full) {
            EXPECT_EQ(absolutePathName(drives, c.path, std::nullopt), c.full) << c.path;
            continue;
        }
        try {
            absolutePathName(drives, c.path, std::nullopt);
            ADD_FAILURE() << "no failure for " << c.path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("working directory"), std::string::npos)
                << e.what();
        }
    }
}

TEST(LinuxService, ResolvesAndRejectsDrivesByLetter) {
    LinuxDriveServiceFactory factory({.mountTable = fixture("desktop.mountinfo")});
    const auto service = factory.create();
    EXPECT_EQ(service->getDriveName("f:\\docs"), "f:");
    for (const char* name : {"d", "d:", "D:\\"})
        EXPECT_EQ(service->getDrive(name)->driveLetter(), "D") << name;
    EXPECT_EQ(service->getDrive("E:")->driveType(), 4);
    EXPECT_EQ(service->getDrive("H:")->fileSystem(), "sshfs"); // fuse.sshfs, named as users do
    EXPECT_EQ(service->getDrive("D:")->fileSystem(), "ext4");
    for (const char* name : {"q:", "", "A:", "data"}) {
        try {
            service->getDrive(name);
            ADD_FAILURE() << "no failure for " << name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + std::string(name) + "\""),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(LinuxService, FailsToStartWithoutAMountTable) {
    LinuxDriveServiceFactory factory({.mountTable = "/nonexistent/mountinfo"});
    EXPECT_THROW(factory.create(), std::runtime_error);
}

TEST(LinuxService, DescribesThisMachinesRootAsDriveC) {
    LinuxDriveServiceFactory factory;
    const auto service = factory.create();
    const auto drive = service->getDrive(service->getDriveName(service->getAbsolutePathName("/")));
    EXPECT_EQ(drive->driveLetter(), "C");
    EXPECT_EQ(drive->serialNumber(), testing::expectedSerial());
    if (const auto type = testing::expectedDriveType()) {
        EXPECT_EQ(drive->driveType(), *type) << testing::rootDevice();
    }
    EXPECT_GT(drive->totalSize(), 0u);
    EXPECT_FALSE(drive->fileSystem().empty());
}

} // namespace
} // namespace tarvino::linux_drives

namespace tarvino::linux_drives {
namespace {

TEST(LinuxSystemInfo, ReadsVersionAndBuildFromTheKernelRelease) {
    const struct {
        const char* release;
        double version;
        double build;
    } odd[] = {
        {"5.10.0", 5.10, 0}, {"4.19.250", 4.19, 250},
        {"6.8", 6.8, 0},     {"6", 6, 0},
        {"", 0, 0},          {"abc", 0, 0},
        {"3.2.0.1", 3.2, 0}, {"99999999999999999999.1.1", 0, 0},
        {"6.18-2", 6.18, 0}, // a number after anything but a point is no build
    };
    for (const auto& c : odd) {
        EXPECT_EQ(LinuxSystemInfo::propertyOf(c.release, 11), c.version) << c.release;
        EXPECT_EQ(LinuxSystemInfo::propertyOf(c.release, 12), c.build) << c.release;
    }
    // Real releases, as the OS line shows them.
    for (const auto& k : testing::kernelReleases) {
        const auto version = static_cast<float>(LinuxSystemInfo::propertyOf(k.release, 11));
        EXPECT_EQ(singleToText(version, "."), k.version) << k.release;
        EXPECT_EQ(LinuxSystemInfo::propertyOf(k.release, 12), k.build) << k.release;
    }
    EXPECT_THROW(LinuxSystemInfo::propertyOf("6.1.0", 13), std::runtime_error);
}

TEST(LinuxSystemInfo, ReadsThisMachinesKernel) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // The rule is the table's above; live, the release it reads is uname's.
    LinuxSystemInfo live;
    EXPECT_EQ(live.property(11), LinuxSystemInfo::propertyOf(names.release, 11)) << names.release;
    EXPECT_EQ(live.property(12), LinuxSystemInfo::propertyOf(names.release, 12)) << names.release;
}

} // namespace
} // namespace tarvino::linux_drives
