// Which file systems a database may be opened on: those of this machine
// only, decided from what the system reports of the file, never from its
// path.
#include "outside/data/sqlite/FileSystemOfFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/sysmacros.h>

namespace qz::ado {
namespace {

// Every FUSE case below shares this statfs type, so those cases can only be told apart by the
// mount type and whether the file sits on a block device.
constexpr quint64 kFuse = 0x65735546;

// The statfs type alone decides for kernel file systems: network and cluster types are refused
// even on a block device, as ocfs2 and gfs2 show, while an unknown type is taken. For FUSE the
// mount type decides instead: only fuseblk passes, and with no mount type the block device flag
// decides.
TEST(FileSystemOfFile, OnlyFileSystemsOfThisMachineAreTaken) {
    struct Case {
        const char* name;
        quint64 statfsType;
        const char* mountType;
        bool blockDevice;
        bool ofThisMachine;
    };
    const Case cases[] = {
        {"ext4", 0xEF53, "", true, true},
        {"xfs", 0x58465342, "", true, true},
        {"btrfs", 0x9123683E, "", false, true},
        {"tmpfs", 0x01021994, "", false, true},
        {"overlay (a container's disk)", 0x794C7630, "", false, true},
        {"a type the program does not know", 0x12345678, "", false, true},
        {"nfs", 0x6969, "", false, false},
        {"old smbfs", 0x517B, "", false, false},
        {"cifs", 0xFF534D42, "", false, false},
        {"smb2/smb3", 0xFE534D42, "", false, false},
        {"OpenAFS", 0x5346414F, "", false, false},
        {"kAFS", 0x6B414653, "", false, false},
        {"9p", 0x01021997, "", false, false},
        {"ceph", 0x00C36400, "", false, false},
        {"ocfs2", 0x7461636F, "", true, false},
        {"gfs2", 0x01161970, "", true, false},
        {"lustre", 0x0BD00BD0, "", false, false},
        {"a local disk through FUSE (ntfs-3g, exfat)", kFuse, "fuseblk", true, true},
        {"sshfs", kFuse, "fuse.sshfs", false, false},
        {"a desktop's SMB mount", kFuse, "fuse.gvfsd-fuse", false, false},
        {"rclone", kFuse, "fuse.rclone", false, false},
        {"GlusterFS", kFuse, "fuse.glusterfs", false, false},
        {"davfs", kFuse, "fuse", false, false},
        {"virtiofs", kFuse, "virtiofs", false, false},
        {"FUSE with no mount table, mounted from a block device", kFuse, "", true, true},
        {"FUSE with no mount table, from no device", kFuse, "", false, false},
    };
    for (const Case& c : cases) {
        // Each case runs under a trace of its name, so a failure tells which file system got the
        // wrong answer.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OfThisMachine(c.statfsType, QString::fromLatin1(c.mountType), c.blockDevice), c.ofThisMachine);
    }
}

// The table follows the mountinfo layout. The third field is major:minor, and the type is the
// first field after the lone dash, however many optional fields come before it. The escaped space
// in /mnt/a\040b must not shift the fields.
TEST(FileSystemOfFile, TheMountTableNamesTheTypeOfADevice) {
    const QByteArray table =
        "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "36 35 98:0 /mnt1 /mnt/a\\040b rw,noatime master:1 shared:7 - ext3 /dev/root rw,errors=continue\n"
        "45 27 0:40 / /srv/m1 rw,nosuid,nodev,relatime - fuse.sshfs root@127.0.0.1:/srv rw,user_id=0\n"
        "46 27 0:41 / /srv/m2 rw,nosuid,nodev,relatime shared:9 - fuseblk /dev/sdb1 rw\n";
    EXPECT_EQ(MountTypeIn(table, makedev(254, 0)), QStringLiteral("ext4"));
    EXPECT_EQ(MountTypeIn(table, makedev(98, 0)), QStringLiteral("ext3"));  // after optional fields
    EXPECT_EQ(MountTypeIn(table, makedev(0, 40)), QStringLiteral("fuse.sshfs"));
    EXPECT_EQ(MountTypeIn(table, makedev(0, 41)), QStringLiteral("fuseblk"));
    EXPECT_EQ(MountTypeIn(table, makedev(0, 4)), std::nullopt);  // 0:4 is no prefix of 0:40
    // The dash is the last field here, so no type follows it, and the line gives nothing rather
    // than a wrong type.
    EXPECT_EQ(MountTypeIn("45 27 0:40 / /srv/m1 rw -", makedev(0, 40)), std::nullopt);  // a torn line
}

// A file that does not exist yet is judged by the folder it would be created in, so a database can
// be checked before it is made. When that folder is missing too, there is nothing to ask about and
// no answer comes back.
TEST(FileSystemOfFile, ATemporaryFolderIsOfThisMachineAndAMissingFileIsItsFolders) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QString& path : {folder.path(), folder.filePath(QStringLiteral("no-existe.db"))}) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<FileSystemOfFile> fileSystem = FileSystemOf(path);
        ASSERT_TRUE(fileSystem.has_value());
        EXPECT_TRUE(fileSystem->ofThisMachine);
    }
    EXPECT_EQ(FileSystemOf(QStringLiteral("/no/existe/tampoco/la/carpeta.db")), std::nullopt);
}

}  // namespace
}  // namespace qz::ado
