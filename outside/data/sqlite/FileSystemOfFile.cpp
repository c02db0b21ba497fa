#include "outside/data/sqlite/FileSystemOfFile.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace qz::ado {

namespace {

constexpr quint64 kFuse = 0x65735546;

// The file systems whose files other computers reach too, by the number
// statfs gives them, with a name for when the mount table cannot be read.
struct SharedKind {
    quint64 statfsType;
    const char* name;
};
constexpr SharedKind kSharedKinds[] = {
    {0x6969, "nfs"},         {0x517B, "smbfs"},      {0xFF534D42, "cifs"},     {0xFE534D42, "smb2"},
    {0x5346414F, "afs"},     {0x6B414653, "afs"},    {0x01021997, "9p"},       {0x00C36400, "ceph"},
    {0x7461636F, "ocfs2"},   {0x01161970, "gfs2"},   {0x73757245, "coda"},     {0x564C, "ncpfs"},
    {0x0BD00BD0, "lustre"},  {0x47504653, "gpfs"},   {0x20030528, "orangefs"},
};

const SharedKind* sharedKind(quint64 statfsType) {
    for (const SharedKind& kind : kSharedKinds)
        if (kind.statfsType == statfsType) return &kind;
    return nullptr;
}

std::optional<QString> mountTypeOf(dev_t device) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) return std::nullopt;
    // The kernel writes the table as it is read: it has no size to ask for.
    return MountTypeIn(table.readAll(), device);
}

FileSystemOfFile fileSystemOf(const struct stat& file, const struct statfs& system) {
    const auto type = static_cast<quint64>(static_cast<quint32>(system.f_type));
    const SharedKind* shared = sharedKind(type);
    if (type != kFuse && !shared) return FileSystemOfFile{QString(), true};
    const QString mountType = mountTypeOf(file.st_dev).value_or(QString());
    // FUSE mounts of a block device get its number; the others an anonymous one.
    const bool blockDevice = major(file.st_dev) != 0;
    const QString shownType = !mountType.isEmpty() ? mountType
                              : shared             ? QString::fromLatin1(shared->name)
                                                   : QStringLiteral("fuse");
    return FileSystemOfFile{shownType, OfThisMachine(type, mountType, blockDevice)};
}

}  // namespace

bool OfThisMachine(quint64 statfsType, const QString& mountType, bool blockDevice) {
    if (sharedKind(statfsType)) return false;
    if (statfsType != kFuse) return true;
    if (mountType.isEmpty()) return blockDevice;
    return mountType == u"fuseblk";
}

// Each line: mount id, parent id, major:minor, root, mount point, options,
// optional fields, "-", the type, the source, the super block's options.
std::optional<QString> MountTypeIn(const QByteArray& mountTable, dev_t device) {
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray& line : mountTable.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields[2] != wanted) continue;
        const qsizetype separator = fields.indexOf("-", 6);
        if (separator >= 0 && separator + 1 < fields.size()) return QString::fromUtf8(fields[separator + 1]);
    }
    return std::nullopt;
}

std::optional<FileSystemOfFile> FileSystemOf(const QString& path) {
    QByteArray name = QFile::encodeName(path);
    struct stat file {};
    if (::stat(name.constData(), &file) != 0) {
        name = QFile::encodeName(QFileInfo(path).absolutePath());
        if (::stat(name.constData(), &file) != 0) return std::nullopt;
    }
    struct statfs system {};
    if (::statfs(name.constData(), &system) != 0) return std::nullopt;
    return fileSystemOf(file, system);
}

std::optional<FileSystemOfFile> FileSystemOfOpenFile(int descriptor) {
    struct stat file {};
    struct statfs system {};
    if (::fstat(descriptor, &file) != 0 || ::fstatfs(descriptor, &system) != 0) return std::nullopt;
    return fileSystemOf(file, system);
}

}  // namespace qz::ado
