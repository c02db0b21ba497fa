#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace qz::ado {

// SQLite keeps the index of a write-ahead log in memory shared by the
// processes of one machine, and takes its locks through the file system:
// on a file system that other computers reach too (a network folder, a
// cluster's shared disk), two computers using one file each keep their own
// index and see only their own saves, and the file ends up damaged. The
// program therefore opens a database only on a file system of this machine.

// What the system reports of the file system that holds a file.
struct FileSystemOfFile {
    // Its name in the mount table ("nfs4", "fuse.sshfs", "fuseblk"), or its
    // kind's; empty for other file systems of this machine, whose name is
    // not looked up.
    QString type;
    bool ofThisMachine;  // no other computer can use a file in it
};

// The decision on what the system reports: statfs's type number and, for
// FUSE (whose mounts all answer one number), the mount table's type.
// Network and cluster file systems, and FUSE mounts other than a local
// disk's ("fuseblk"), are not of this machine; so is a FUSE mount whose
// type cannot be read (`mountType` empty) unless it is mounted from a block
// device (`blockDevice`).
bool OfThisMachine(quint64 statfsType, const QString& mountType, bool blockDevice);

// The type the mount table (the text of /proc/self/mountinfo) gives the
// file system of device `device`; none when no line names it.
std::optional<QString> MountTypeIn(const QByteArray& mountTable, dev_t device);

// The file system that holds `path` (followed through links; its folder
// when the file is not there); none when the system cannot say. The mount
// table is read only for FUSE mounts and for a refusal's name.
std::optional<FileSystemOfFile> FileSystemOf(const QString& path);

// The file system that holds the file open on `descriptor`, whatever its
// path now names; none when the system cannot say.
std::optional<FileSystemOfFile> FileSystemOfOpenFile(int descriptor);

}  // namespace qz::ado
