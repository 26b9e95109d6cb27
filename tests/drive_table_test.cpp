/*
 * Tests the Linux drive table. readDriveTable turns a mountinfo file into lettered drives,
 * classifyDrive gives a drive a type number from its mount text, its device number and a sysfs
 * root, and blockDeviceOf picks the device number a mount stands on. Mount tables come from
 * fixture files or are written into a mkdtemp directory. One test builds a small fake sysfs of
 * disks, partitions and device-mapper stacks, so removability is traced through slaves links. Each
 * table-driven test runs every row and tags its failures with that row's name.
 */
#include "device_identity.h"
#include "drive_table.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace tarvino::linux_drives {
namespace {

namespace fs = std::filesystem;

// Fixture files sit under the directory named by TARVINO_FIXTURES.
std::string fixture(const char* name) {
    return std::string(TARVINO_FIXTURES) + "/" + name;
}

// A directory of the test's own, made by mkdtemp: no fixed name under /tmp
// that another user could have put a link at.
struct ScratchDirectory {
    fs::path path;
    ScratchDirectory() {
        // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is handed over
        // and then read back as the path.
        std::string name = (fs::temp_directory_path() / "tarvino-test.XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path = name;
    }
    // Removes the whole tree; remove_all deletes symlinks without following them, so the fake
    // sysfs links never reach outside the scratch directory.
    ~ScratchDirectory() { fs::remove_all(path); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};

// Renders the drives as "C=/;D=/data;" in table order, so one string comparison checks the
// letters, the targets and their order.
std::string lettersAndMounts(const DriveTable& drives) {
    std::string out;
    for (const DriveEntry& d : drives)
        out += std::string(1, d.letter) + "=" + d.target + ";";
    return out;
}

TEST(DriveLetters, FollowTheMountTableAsAUserSeesVolumes) {
    const DriveTable drives = readDriveTable(fixture("desktop.mountinfo"));
    // C: is the last "/"; the rest in order of mount point, skipping boot
    // and EFI partitions, loop/ram/floppy sources, pseudo mounts,
    // local FUSE helpers and a second mount of /dev/sda1.
    EXPECT_EQ(lettersAndMounts(drives), "C=/;D=/data;E=/media/cdrom;F=/media/user/USB STICK;"
                                        "G=/mnt/nas;H=/mnt/remote;I=/mnt/share;J=/tank;"
                                        "K=/var/zram;");
    ASSERT_FALSE(drives.empty());
    // The root's source shows which mount of / became C:.
    EXPECT_EQ(drives[0].source, "/dev/nvme0n1p2");
}

TEST(DriveLetters, RunOutAtZ) {
    const ScratchDirectory scratch;
    const fs::path file = scratch.path / "many.mountinfo";
    {
        std::ofstream out(file);
        // Writes one root on /dev/sda and 30 more ext4 volumes, each with its own device number
        // and source, at /vol/v10 to /vol/v39.
        out << "1 0 8:0 / / rw - ext4 /dev/sda rw\n";
        for (int i = 0; i < 30; ++i)
            out << 10 + i << " 1 65:" << i << " / /vol/v" << (10 + i) << " rw - ext4 /dev/sdx" << i
                << " rw\n";
    }
    const DriveTable drives = readDriveTable(file.string());
    // C: to Z: is 24 letters: the root plus the first 23 volumes, v10 to v32; the last seven get
    // no letter.
    ASSERT_EQ(drives.size(), 24u); // C: to Z:
    EXPECT_EQ(drives.back().letter, 'Z');
    EXPECT_EQ(drives.back().target, "/vol/v32");
}

TEST(DriveLetters, DriveCIsTheVolumeThatHoldsTheSystemsFiles) {
    const ScratchDirectory scratch;
    // Mount tables as containers, sandboxes, image roots and virtual machines
    // show them to the program inside: C:'s type, file system, where its data
    // lies and is measured, and which other mounts are volumes.
    const struct {
        const char* name;
        const char* mountinfo;
        const char* letters;
        std::int32_t type;
        // With the defaults (empty storage, measured at "/", file system unchecked), a short row
        // checks only the letters and the type.
        const char* storage = "";
        const char* measuredAt = "/";
        const char* fstype = nullptr; // nullptr: not checked
    } cases[] = {
        {"podman, fuse-overlayfs",
         "700 650 0:61 / / rw,nodev,relatime - fuse.fuse-overlayfs fuse-overlayfs "
         "rw,user_id=0,group_id=0,default_permissions,allow_other\n"
         "701 700 0:64 / /proc rw,nosuid,nodev,noexec,relatime - proc proc rw\n"
         "702 700 0:65 / /dev rw,nosuid - tmpfs tmpfs rw,size=65536k,mode=755,uid=100000\n",
         "C=/;", 2, ""},
        {"podman, kernel overlay",
         "800 750 0:70 / / rw,relatime - overlay overlay rw,lowerdir=/home/u/.local/share/"
         "containers/storage/overlay/l/AB:/home/u/.local/share/containers/storage/overlay/l/CD,"
         "upperdir=/home/u/.local/share/containers/storage/overlay/9f/diff,workdir=/home/u/.local/"
         "share/containers/storage/overlay/9f/work,userxattr\n",
         "C=/;", 2, "/home/u/.local/share/containers/storage/overlay/9f/diff"},
        {"toolbox on Silverblue",
         "900 850 0:80 / / rw,relatime - fuse.fuse-overlayfs fuse-overlayfs rw,user_id=0,"
         "group_id=0,default_permissions,allow_other\n"
         "901 900 0:33 /root /run/host rw,relatime shared:1 master:1 - btrfs /dev/nvme0n1p3 "
         "rw,seclabel,compress=zstd:1,ssd,space_cache=v2,subvolid=257,subvol=/root\n"
         "902 900 0:33 /home /var/home rw,relatime - btrfs /dev/nvme0n1p3 rw,seclabel,"
         "compress=zstd:1,ssd,space_cache=v2,subvolid=256,subvol=/home\n"
         "903 900 0:84 / /run/user/1000/doc rw - fuse.portal portal rw,user_id=1000\n",
         "C=/;D=/run/host;", 2, ""},
        {"distrobox",
         "950 900 0:90 / / rw,relatime - overlay overlay rw,lowerdir=/l,upperdir=/up,workdir=/w\n"
         "951 950 259:2 / /run/host rw,relatime master:1 - ext4 /dev/nvme0n1p2 rw\n"
         "952 950 259:2 /home /home rw,relatime master:1 - ext4 /dev/nvme0n1p2 rw\n"
         "953 950 0:91 / /tmp/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000\n"
         "954 950 0:92 / /home/u/gdrive rw - fuse.rclone gdrive: rw,user_id=1000\n",
         "C=/;D=/home;E=/home/u/gdrive;", 2, "/up"},
        {"ZFS root",
         "27 1 0:23 / / rw,relatime shared:1 - zfs rpool/ROOT/debian rw,xattr,posixacl\n"
         "40 27 0:41 / /home rw,relatime shared:20 - zfs rpool/home rw,xattr,posixacl\n",
         "C=/;D=/home;", 2, ""},
        {"the container fixture", nullptr, "C=/;D=/home/user/Shared;", 2, "/u"},
        {"Flatpak: a tmpfs around the runtime at /usr",
         "69 46 0:42 / / rw,nosuid,nodev,relatime - tmpfs tmpfs rw,mode=755,uid=1000\n"
         "70 69 259:2 /var/lib/flatpak/runtime/org.kde.Platform/x86_64/6.8/a1/files /usr "
         "ro,nosuid,nodev,relatime - ext4 /dev/nvme0n1p2 rw\n"
         "71 69 259:2 /home/u /home/u rw,nosuid,nodev,relatime - ext4 /dev/nvme0n1p2 rw\n"
         "72 69 0:60 / /run/user/1000/doc rw - fuse.portal portal rw,user_id=1000\n",
         "C=/;", 2, "", "/usr", "ext4"},
        {"systemd's volatile root: /usr from the real one, on a stick",
         "25 1 0:22 / / rw,relatime - tmpfs tmpfs rw,mode=755\n"
         "26 25 8:17 /usr /usr ro,relatime - xfs /dev/sdb1 rw\n",
         "C=/;", 2, "", "/usr", "xfs"},
        {"Snap: a ramfs around the base snap's image",
         "30 1 0:22 / / rw - ramfs ramfs rw\n"
         "31 30 7:3 / /usr ro,nodev,relatime - squashfs /dev/loop3 ro\n",
         "C=/;", 2, "", "/usr", "squashfs"},
        {"NixOS: a tmpfs root around /nix",
         "20 1 0:20 / / rw,relatime - tmpfs none rw,mode=755\n"
         "21 20 8:2 / /nix rw,relatime - ext4 /dev/sda2 rw\n"
         "22 21 8:2 /nix/store /nix/store ro,relatime - ext4 /dev/sda2 rw\n",
         "C=/;", 2, "", "/nix", "ext4"},
        {"a /usr on a root that a later one hides",
         "25 1 0:22 / / rw - tmpfs tmpfs rw\n26 25 8:17 /usr /usr ro - xfs /dev/sdb1 rw\n"
         "40 25 0:40 / / rw - tmpfs tmpfs rw\n",
         "C=/;D=/usr;", 5, "", "/", "tmpfs"},
        {"a tmpfs root whose /usr is memory too",
         "20 1 0:20 / / rw - tmpfs tmpfs rw\n21 20 0:21 / /usr rw - tmpfs tmpfs rw\n", "C=/;", 5},
        {"the kernel's own root", "1 1 0:2 / / rw - rootfs rootfs rw\n", "C=/;", 5},
        {"a live system, its writes to a tmpfs",
         "30 1 0:27 / / rw - overlay overlay rw,lowerdir=/run/live/rootfs/fs.squashfs/,"
         "upperdir=/run/live/overlay/rw,workdir=/run/live/overlay/work\n"
         "31 30 0:25 / /run rw - tmpfs tmpfs rw,mode=755\n"
         "33 31 0:26 / /run/live/overlay rw - tmpfs tmpfs rw,mode=755\n",
         "C=/;", 5, "/run/live/overlay/rw", "/run/live/overlay", "overlay"},
        {"a live system whose upper layer is hidden",
         "30 1 0:27 / / rw - overlay overlay rw,lowerdir=/installer.squashfs,upperdir=/cow/upper,"
         "workdir=/cow/work\n31 30 0:25 / /co rw - tmpfs tmpfs rw\n",
         "C=/;", 2, "/cow/upper"},
        {"composefs on ostree (Silverblue)",
         "60 1 0:36 / / ro,relatime shared:1 - overlay composefs ro,seclabel,lowerdir=/run/ostree/"
         ".private/cfsroot-lower::/sysroot/ostree/repo/objects,redirect_dir=on,metacopy=on\n"
         "61 60 0:33 / /sysroot ro,relatime - btrfs /dev/nvme0n1p3 rw,subvolid=256,subvol=/root\n"
         "62 60 259:2 / /boot rw,relatime - ext4 /dev/nvme0n1p2 rw\n",
         "C=/;D=/sysroot;", 2, "/sysroot/ostree/repo/objects", "/sysroot", "overlay"},
        {"composefs through the new mount API",
         "60 1 0:36 / / ro,relatime - overlay composefs ro,lowerdir+=/run/cfs/meta,"
         "datadir+=/sysroot/ostree/repo/objects,datadir+=/sysroot/more,redirect_dir=on\n",
         "C=/;", 2, "/sysroot/ostree/repo/objects"},
        {"a read-only overlay: its lowest layer",
         "60 1 0:36 / / ro,relatime - overlay overlay ro,lowerdir=/run/top:/run/mid:/srv/base\n",
         "C=/;", 2, "/srv/base"},
        {"layers one an option, the last the lowest",
         "60 1 0:36 / / ro,relatime - overlay overlay ro,lowerdir+=/run/top,lowerdir+=/srv/base\n",
         "C=/;", 2, "/srv/base"},
        {"WSL1",
         "1 0 0:1 / / rw,noatime - lxfs rootfs rw\n"
         "10 1 0:2 / /mnt/c rw,noatime - drvfs C: rw,uid=1000,gid=1000\n",
         "C=/;D=/mnt/c;", 2, "", "/", "lxfs"},
        {"WSL2: the Windows drive over 9p through a descriptor",
         "60 1 8:48 / / rw,relatime - ext4 /dev/sdd rw,discard,errors=remount-ro\n"
         "80 60 0:58 / /mnt/c rw,noatime - 9p C:\\134 rw,dirsync,aname=drvfs;path=C:\\;uid=1000,"
         "mmap,access=client,msize=65536,trans=fd,rfd=5,wfd=5\n",
         "C=/;D=/mnt/c;", 2, "", "/", "ext4"},
        {"a virtual machine on its host's virtiofs",
         "1 0 0:30 / / rw,relatime - virtiofs rootfs rw\n"
         "2 1 0:31 / /srv rw,relatime - virtiofs share rw\n",
         "C=/;D=/srv;", 2, "", "/", "virtiofs"},
        {"gVisor: 9p through a descriptor", "1 0 0:30 / / rw - 9p / rw,trans=fd,rfdno=4,wfdno=4\n",
         "C=/;", 2, "", "/", "9p"},
        {"Kata: 9p over virtio",
         "1 0 0:30 / / rw - 9p kataShared rw,trans=virtio,version=9p2000.L\n", "C=/;", 2},
        {"9p over TCP", "1 0 0:30 / / rw - 9p 192.168.1.5 rw,trans=tcp,port=564\n", "C=/;", 3},
        {"9p over RDMA", "1 0 0:30 / / rw - 9p 10.0.0.5 rw,trans=rdma,port=5640\n", "C=/;", 3},
    };
    // Some rows pin down how C: is chosen. In the Flatpak, volatile-root, Snap and NixOS rows the
    // memory root holds nothing of its own, so the type, file system and measuring point come from
    // the mount at /usr or /nix. Where a later / hides the first, that later tmpfs is C: and gives
    // 5, while the /usr under the hidden root still gets D:.
    for (const auto& c : cases) {
        std::string path = fixture("container.mountinfo");
        // A row without mountinfo uses the container fixture; the other rows overwrite one scratch
        // file, each replacing the contents written for the row before.
        if (c.mountinfo) {
            path = (scratch.path / "mountinfo").string();
            // The temporary stream is flushed and closed at the end of this statement, before
            // readDriveTable opens the file.
            std::ofstream(path) << c.mountinfo;
        }
        // For overlay roots the rows expect storage to be the upperdir when one is given,
        // otherwise the lowest lower layer: the last one in a colon list or the last lowerdir+=
        // option, and for composefs the first datadir+=.
        const DriveTable drives = readDriveTable(path);
        EXPECT_EQ(lettersAndMounts(drives), c.letters) << c.name;
        ASSERT_FALSE(drives.empty()) << c.name;
        const DriveEntry& drive = drives[0];
        // The table's device number, as the provider takes it; no sysfs here: not removable.
        const auto device =
            drive.holder.device.major ? std::optional(drive.holder.device) : std::nullopt;
        // With the sysfs root at /nonexistent every removability lookup finds nothing, so the type
        // rests on the mount text and the device number alone; 9p over tcp or rdma gives 3, and 9p
        // over fd or virtio gives 2.
        EXPECT_EQ(classifyDrive(drive.holder, device, "/nonexistent"), c.type) << c.name;
        EXPECT_EQ(drive.storage, c.storage) << c.name;
        EXPECT_EQ(drive.measuredAt, c.measuredAt) << c.name;
        // fstype is compared only when a row names one; the message shows what was read.
        EXPECT_TRUE(!c.fstype || drive.fstype == c.fstype) << c.name << ": " << drive.fstype;
    }
}

// Only runtime_error is caught, so any other exception fails the test as uncaught; the message
// must contain the path.
TEST(DriveLetters, AnUnreadableMountTableFailsNamingTheFile) {
    try {
        readDriveTable("/nonexistent/mountinfo");
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/mountinfo"), std::string::npos);
    }
}

TEST(DriveType, IsClassifiedFromTheMountTextAndTheDevicesNumber) {
    const ScratchDirectory scratch;
    // A fake sysfs where sdb (8:16) is a removable disk and sda (8:0) a fixed
    // one, with partitions 1 to 3 each, and mapped devices stacked on them as
    // dm-N/slaves/ link them: dm-0 LUKS on sdb1 (a BitLocker To Go stick),
    // dm-2 LVM on dm-1, LUKS on sda2; dm-3 LVM over sda3 and sdb2, dm-5 the
    // same the other way round; dm-4 LVM over sdb1 and sdb2. A mapped
    // device's own flag is always 0. The slaves are named by their place, so
    // that dm-3 and dm-5 list theirs in the same order, whatever the order.
    const fs::path sys = scratch.path / "sys";
    // Each disk holds partitions 1 to 3 and a removable flag that is 1 only for sdb.
    for (const char* disk : {"sda", "sdb"}) {
        for (const char* part : {"1", "2", "3"})
            fs::create_directories(sys / "devices" / disk / (std::string(disk) + part));
        std::ofstream(sys / "devices" / disk / "removable") << (disk[2] == 'b' ? "1\n" : "0\n");
    }
    // The mmc driver marks no disk removable: mmcblk0 is an SD card, mmcblk1 soldered eMMC.
    for (const auto& [disk, type] : {std::pair{"mmcblk0", "SD"}, {"mmcblk1", "MMC"}}) {
        // Each mmc disk gets a device/type file (SD or MMC) and removable 0; the rows expect the
        // SD card's partition to give 1, like the stick, and the eMMC's to give 2, like the fixed
        // disk.
        fs::create_directories(sys / "devices" / disk / "p2");
        fs::create_directories(sys / "devices" / disk / "device");
        std::ofstream(sys / "devices" / disk / "removable") << "0\n";
        std::ofstream(sys / "devices" / disk / "device/type") << type << "\n";
    }
    // Slaves are paths under devices/; dm-2's only slave is dm-1, so reaching sda2 from dm-2 takes
    // two hops.
    const std::pair<const char*, std::vector<const char*>> mapped[] = {
        {"dm-0", {"sdb/sdb1"}},
        {"dm-1", {"sda/sda2"}},
        {"dm-2", {"dm-1"}},
        {"dm-3", {"sda/sda3", "sdb/sdb2"}},
        {"dm-4", {"sdb/sdb1", "sdb/sdb2"}},
        {"dm-5", {"sdb/sdb3", "sda/sda1"}}};
    for (const auto& [dm, slaves] : mapped) {
        fs::create_directories(sys / "devices" / dm / "slaves");
        std::ofstream(sys / "devices" / dm / "removable") << "0\n";
        // Each link is named after its position in the list and points two levels up, from
        // devices/dm-N/slaves/ back to devices/.
        for (std::size_t i = 0; i < slaves.size(); ++i)
            fs::create_directory_symlink("../../" + std::string(slaves[i]),
                                         sys / "devices" / dm / "slaves" / std::to_string(i));
    }
    fs::create_directories(sys / "dev/block");
    // These dev/block/major:minor links map numbers into devices/; sda, sda2 and dm-1 have no
    // entry, so they are reached only through slaves links.
    for (const auto& [number, path] : {std::pair{"8:1", "sda/sda1"},
                                       {"8:17", "sdb/sdb1"},
                                       {"8:16", "sdb"},
                                       {"253:0", "dm-0"},
                                       {"253:2", "dm-2"},
                                       {"253:3", "dm-3"},
                                       {"253:4", "dm-4"},
                                       {"253:5", "dm-5"},
                                       {"179:2", "mmcblk0/p2"},
                                       {"179:10", "mmcblk1/p2"}})
        fs::create_directory_symlink("../../devices/" + std::string(path),
                                     sys / "dev/block" / number);

    // 259:9 has no dev/block entry, and the mmc numbers 179:2 and 179:10 point at partitions named
    // p2.
    const std::optional<DeviceNumber> none, sda1{{8, 1}}, sdb{{8, 16}}, sdb1{{8, 17}},
        dm0{{253, 0}}, dm2{{253, 2}}, dm3{{253, 3}}, dm4{{253, 4}}, dm5{{253, 5}},
        unknown{{259, 9}}, sd{{179, 2}}, emmc{{179, 10}};
    const struct {
        const char* fstype;
        const char* source;
        std::optional<DeviceNumber> device;
        std::int32_t type;
        const char* options = "";
    } cases[] = {
        {"ext4", "/dev/sda1", sda1, 2},
        {"vfat", "/dev/sdb1", sdb1, 1},
        {"vfat", "/dev/sdb", sdb, 1},
        {"xfs", "/dev/mapper/root", dm0, 1},     // LUKS on a USB stick
        {"ext4", "/dev/mapper/vg-root", dm2, 2}, // LVM on LUKS on a fixed disk
        {"ext4", "/dev/mapper/vg-data", dm3, 2}, // LVM over a fixed and a removable disk
        {"ext4", "/dev/mapper/vg-more", dm5, 2},
        {"ext4", "/dev/mapper/vg-usb", dm4, 1},        // LVM over two partitions of the stick
        {"vfat", "/dev/disk/by-label/STICK", sdb1, 1}, // the removable disk under another name
        {"exfat", "/dev/root", sdb1, 1},
        {"fuseblk", "/dev/mapper/usb", sdb1, 1},
        {"xfs", "/dev/mapper/root", none, 2},
        {"ext4", "/dev/nvme9n1p1", unknown, 2},
        {"ext4", "/dev/mmcblk0p2", sd, 1},
        {"ext4", "/dev/mmcblk1p2", emmc, 2},
        {"nfs4", "srv:/export", none, 3},
        {"nfs", "srv:/x", none, 3},
        {"cifs", "//srv/share", none, 3},
        {"smb3", "//srv/share", none, 3},
        {"fuse.sshfs", "u@h:/", none, 3},
        {"9p", "share", none, 2}, // no transport named, as an fstab line may have it
        {"9p", "share", none, 2, "rw,trans=virtio"},
        {"9p", "C:\\", none, 2, "rw,aname=drvfs;path=C:\\,trans=fd,rfd=5,wfd=5"},
        {"9p", "/", none, 2, "rw,trans=xen"},
        {"9p", "10.0.2.2", none, 3, "rw,trans=tcp,port=564"},
        {"9p", "10.0.2.2", none, 3, "rw,port=564,trans=rdma"},
        {"virtiofs", "myfs", none, 2},
        {"lxfs", "rootfs", none, 2},
        {"wslfs", "rootfs", none, 2},
        {"drvfs", "C:", none, 2},
        {"ceph", "mon:/", none, 3},
        {"glusterfs", "g:/vol", none, 3},
        {"fuse.rclone", "gdrive:", none, 3},
        {"fuse.s3fs", "s3fs", none, 3},
        {"fuse", "sshfs#u@h:/", none, 3},
        {"fuse.unknownfs", "host:/export", none, 3}, // a helper not known: by its source
        {"fuse.unknownfs", "//srv/share", none, 3},
        {"fuse.unknownfs", "x:/data", none, 3}, // a host of one letter
        {"fuse.unknownfs", ":/data", none, 2},
        {"fuse.fuse-overlayfs", "fuse-overlayfs", none, 2},
        {"fuse.mergerfs", "/mnt/a:/mnt/b", none, 2},
        {"fuse.mergerfs", "disk1:disk2", none, 2},
        {"fuse.gocryptfs", "/home/u/.cipher", none, 2},
        {"fuse.unknownfs", "/srv/x", none, 2},
        {"ext4", "host:/path", none, 0}, // a source's form makes no block file system remote
        {"overlay", "overlay", sdb1, 1}, // the upper layer on the stick
        {"iso9660", "/dev/sr0", none, 4},
        {"udf", "/dev/sdb1", sdb1, 4},
        {"auto", "/dev/sr1", none, 4},
        {"tmpfs", "tmpfs", none, 5},
        {"ramfs", "none", none, 5},
        {"ext4", "/dev/zram0", none, 5},
        {"zfs", "tank/data", none, 2},
        {"overlay", "overlay", none, 2},
        {"bcachefs", "/dev/sda1", none, 2},
        {"squashfs", "image", none, 0},
        {"proc", "proc", none, 0},
    };
    // The rows expect 1 for a mapped device whose slaves all lie on sdb (dm-0, dm-4) and 2 for
    // dm-3 and dm-5, which mix sda and sdb, in either order. The same /dev/mapper/root name gives
    // 1 on dm-0 and 2 with no device, so the number counts and the name does not. udf on sdb1
    // gives 4, not 1, and ext4 on /dev/zram0 gives 5.
    for (const auto& c : cases) {
        DriveEntry e;
        e.fstype = c.fstype;
        e.source = c.source;
        e.options = c.options;
        EXPECT_EQ(classifyDrive(e, c.device, sys.string()), c.type)
            << c.fstype << " on " << c.source << " " << c.options;
    }
}

TEST(DriveType, TheBlockDeviceIsTheMountTablesNumberElseTheNodesOwn) {
    const struct {
        DeviceNumber table;
        const char* source;
        std::optional<DeviceNumber> device;
    } cases[] = {
        {{253, 3}, "/dev/mapper/vg-root", DeviceNumber{253, 3}}, // not read: the table says
        {{8, 2}, "/dev/root", DeviceNumber{8, 2}},
        {{0, 45}, "/dev/null", std::nullopt}, // a character device
        {{0, 45}, "/dev/nonexistent-tarvino", std::nullopt},
        {{0, 45}, "tank/data", std::nullopt},
        {{0, 45}, "/etc/hostname", std::nullopt}, // only nodes under /dev are asked
    };
    for (const auto& c : cases) {
        DriveEntry e;
        e.source = c.source;
        // A nonzero major in the table is used without looking at the source; with major 0 only a
        // block node under /dev gives a number, and a character device, a missing node, a pool
        // name and a file outside /dev give none.
        e.device = c.table;
        EXPECT_EQ(blockDeviceOf(e), c.device) << c.source;
    }
}

} // namespace
} // namespace tarvino::linux_drives
