/*
 * Sets up the process for every fuzz target and cuts inputs into parts. PreparaProceso installs a
 * dialog adapter that answers at once and points the program folder at a temporary folder kept for
 * the process. Partes and Resto split the input at NUL bytes, and Falla ends the run.
 */
#include "fuzz/FuzzSupport.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace qz::fuzz {
namespace {

// Every message box gets 1 and every input box its default, so no code waits on a user.
class Contesta : public DialogAdapter {
public:
    int msgBox(const QString&, int, const QString&) override { return 1; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString& porDefecto) override {
        return porDefecto;
    }
};

// Created on the first call and kept as a static; its destructor, which removes the folder, runs
// only at normal exit.
QTemporaryDir& carpetaTemporal() {
    // Files written on every input: memory-backed when the machine has it.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/qzfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/qzfuzz-XXXXXX"));
    return dir;
}

}  // namespace

void PreparaProceso() {
    static Contesta contesta;
    setDialogAdapter(&contesta);
    if (!carpetaTemporal().isValid()) Falla("no temporary folder");
    SetProgramFolderForTest(Carpeta());
}

QString Carpeta() { return carpetaTemporal().path(); }

// For "a\0b\0c": with 2 parts it gives "a" and "b\0c"; with 4 it gives "a", "b", "c" and "".
QStringList Partes(const uint8_t* data, size_t size, int partes) {
    QStringList out;
    size_t inicio = 0;
    for (int i = 0; i < partes; ++i) {
        size_t fin = size;
        if (i < partes - 1)
            for (size_t p = inicio; p < size; ++p)
                if (data[p] == 0) {
                    fin = p;
                    break;
                }
        out << (inicio < size ? QString::fromUtf8(reinterpret_cast<const char*>(data + inicio),
                                                  static_cast<qsizetype>(fin - inicio))
                              : QString());
        inicio = fin < size ? fin + 1 : size;
    }
    return out;
}

// Skips partesAntes NUL-ended parts, so for "a\0b\0c" with 1 it returns "b\0c", the same start as
// the last text of Partes.
QByteArray Resto(const uint8_t* data, size_t size, int partesAntes) {
    size_t inicio = 0;
    for (int i = 0; i < partesAntes && inicio < size; ++i) {
        while (inicio < size && data[inicio] != 0) ++inicio;
        if (inicio < size) ++inicio;
    }
    return QByteArray(reinterpret_cast<const char*>(data + inicio), static_cast<qsizetype>(size - inicio));
}

// abort runs no destructors, so the temporary folder stays behind.
void Falla(const char* que, const QString& detalle) {
    std::fprintf(stderr, "FUZZ FINDING: %s %s\n", que, qPrintable(detalle));
    std::abort();
}

}  // namespace qz::fuzz
