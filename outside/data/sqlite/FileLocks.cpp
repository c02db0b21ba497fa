#include "outside/data/sqlite/FileLocks.h"

#include <QFile>
#include <QList>

#include <sys/sysmacros.h>
#include <unistd.h>

namespace qz::ado {

namespace {

// "major:minor:inode" as the system writes a lock's file, in hexadecimal
// for the device.
bool sameFile(const QByteArray& field, const FileIdentity& file) {
    const QList<QByteArray> parts = field.split(':');
    if (parts.size() != 3) return false;
    bool majorOk = false;
    bool minorOk = false;
    bool inodeOk = false;
    const unsigned long major = parts[0].toULong(&majorOk, 16);
    const unsigned long minor = parts[1].toULong(&minorOk, 16);
    const unsigned long long inode = parts[2].toULongLong(&inodeOk, 10);
    return majorOk && minorOk && inodeOk && major == ::major(file.device) && minor == ::minor(file.device) &&
           inode == file.inode;
}

}  // namespace

std::set<qint64> OtherProcessesLocking(const FileIdentity& file) {
    std::set<qint64> holders;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return holders;
    const qint64 self = ::getpid();
    // "1: POSIX  ADVISORY  READ 1234 fe:00:10952822 128 128"; a lock waited
    // for is listed after the one it waits for, its number followed by "->".
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype at = fields.indexOf("->") >= 0 ? 1 : 0;
        if (fields.size() < at + 6 || !sameFile(fields[at + 5], file)) continue;
        bool ok = false;
        const qint64 pid = fields[at + 4].toLongLong(&ok);
        if (ok && pid != self) holders.insert(pid);
    }
    return holders;
}

}  // namespace qz::ado
