#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qz::test {

// A folder of this machine served by an sshd of its own, on a spare port of
// 127.0.0.1, and mounted twice with sshfs: as two client computers see one
// file server's folder, each mount with its own cache and its own locks (a
// lock or a shared mapping taken through one is not seen through the other).
// Needs root, /dev/fuse, sshfs and sshd (scripts/install-deps.sh installs
// them); where something is missing, `faltante()` says what, for the test
// to skip with. Everything is unmounted and stopped when it goes.
class CarpetaDeRed {
public:
    CarpetaDeRed();
    ~CarpetaDeRed();
    CarpetaDeRed(const CarpetaDeRed&) = delete;
    CarpetaDeRed& operator=(const CarpetaDeRed&) = delete;

    // Empty when both mounts are ready.
    const QString& faltante() const { return faltante_; }
    // The served folder, on this machine's disk.
    QString servida() const { return dir_.filePath(QStringLiteral("servida")); }
    // The folder as computer 0 or 1 reaches it.
    QString montaje(int computadora) const;
    // Mounts the served folder once more, over the folder `donde` (which
    // must exist): what it held stays there, covered. Empty when it was
    // mounted, else what went wrong.
    QString montaTambienEn(const QString& donde);

private:
    QString prepara();
    QString iniciaSshd();
    QString monta(const QString& donde);

    QTemporaryDir dir_;
    QProcess sshd_;
    int puerto_ = 0;
    QStringList montados_;
    QString faltante_;
};

}  // namespace qz::test
