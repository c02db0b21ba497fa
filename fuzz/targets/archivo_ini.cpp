// The private-profile INI reader and writer (kx000tm.ini): section, key and
// value to write, then the file's prior content.

#include "base/Cp1252.h"
#include "fuzz/FuzzSupport.h"
#include "outside/components/ArchivoIni.h"

#include <QFile>

using namespace qz;

namespace {

const QString kArchivo = QStringLiteral("kx000tm.ini");

QByteArray contenido() {
    QFile f(fuzz::Carpeta() + QStringLiteral("/") + kArchivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the reader hands back for a stored value: blanks and one pair of
// enclosing quotes removed.
QString leido(const QString& valor) {
    QString v = valor.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList partes = fuzz::Partes(data, size, 4);
    const QString& seccion = partes[0];
    const QString& clave = partes[1];
    const QString& valor = partes[2];
    {
        QFile f(fuzz::Carpeta() + QStringLiteral("/") + kArchivo);
        if (!f.open(QIODevice::WriteOnly)) fuzz::Falla("cannot write the file");
        f.write(fuzz::Resto(data, size, 3));
    }
    const ArchivoIni ini;
    ini.LeeValor(kArchivo, seccion, clave, QStringLiteral("?"));
    if (!ini.GrabaValor(kArchivo, seccion, clave, valor)) return 0;

    // A value written is the value read back, and writing it again changes nothing.
    const QString vuelta = ini.LeeValor(kArchivo, seccion, clave, QStringLiteral("\x01"));
    if (vuelta != leido(valor))
        fuzz::Falla("the value read back differs", QStringLiteral("[%1] %2 = <%3> read <%4>").arg(seccion, clave, valor, vuelta));
    const QByteArray antes = contenido();
    if (!ini.GrabaValor(kArchivo, seccion, clave, valor)) fuzz::Falla("a second write was refused");
    if (contenido() != antes) fuzz::Falla("writing the same value again changed the file");
    return 0;
}
