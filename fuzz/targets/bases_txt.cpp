// BASES.TXT, the workstation's registry of connections: a record to append
// (name, database, login, password, server), then the file's prior content.
// A refused append leaves the file as it was; an accepted one reads back as
// every record before it plus the new one, its password unscrambled.

#include "base/Text.h"
#include "base/VbError.h"
#include "db/BasesTxt.h"
#include "fuzz/FuzzSupport.h"
#include "outside/components/FuncionesGenerales.h"

#include <QFile>

using namespace qz;

namespace {

QString ruta() { return fuzz::Carpeta() + QStringLiteral("/BASES.TXT"); }

QByteArray contenido() {
    QFile f(ruta());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The password is compared in its scrambled form, as it is stored.
bool iguales(const RegistroBase& a, const RegistroBase& b) {
    return a.nombre == b.nombre && a.baseDatos == b.baseDatos && a.usuario == b.usuario &&
           a.claveCodificada == b.claveCodificada && a.servidor == b.servidor;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList p = fuzz::Partes(data, size, 6);
    const QByteArray previo = fuzz::Resto(data, size, 5);
    {
        QFile f(ruta());
        if (!f.open(QIODevice::WriteOnly)) fuzz::Falla("cannot write the file");
        f.write(previo);
    }
    // Parsed from the bytes written before the append, so the expectation does not depend on what
    // the append does.
    const LecturaBases antes = ParseBases(previo);
    // A refusal reaches here as a VbError and must leave the file byte for byte as it was.
    try {
        AgregarBaseAlArchivo(ruta(), p[0], p[1], p[2], p[3], p[4]);
    } catch (const VbError&) {
        if (contenido() != previo) fuzz::Falla("a refused append changed the file");
        return 0;
    }
    // Reaching this line means the append was accepted, so a prior content that parsed as damaged
    // is a finding.
    if (antes.falla) fuzz::Falla("a damaged registry was appended to");
    const LecturaBases despues = LeerBases(ruta());
    if (despues.falla) fuzz::Falla("the registry reads damaged after an append", despues.falla->description);
    // The append must add exactly one record, and the earlier records must stay equal and in the
    // same order.
    if (despues.registros.size() != antes.registros.size() + 1)
        fuzz::Falla("the append did not add exactly one record",
                    QStringLiteral("%1 -> %2").arg(antes.registros.size()).arg(despues.registros.size()));
    for (qsizetype i = 0; i < antes.registros.size(); ++i)
        if (!iguales(antes.registros[i], despues.registros[i])) fuzz::Falla("an earlier record changed");
    const RegistroBase& nuevo = despues.registros.back();
    // Name, database, login and server are expected back trimmed by VbTrim. The password p[3] is
    // checked separately: it must unscramble to exactly what was typed, untrimmed, with ok still
    // true.
    const QString esperado[] = {VbTrim(p[0]), VbTrim(p[1]), VbTrim(p[2]), VbTrim(p[4])};
    const QString leido[] = {nuevo.nombre, nuevo.baseDatos, nuevo.usuario, nuevo.servidor};
    for (int i = 0; i < 4; ++i)
        if (leido[i] != esperado[i])
            fuzz::Falla("a field reads back changed", QStringLiteral("<%1> read <%2>").arg(esperado[i], leido[i]));
    bool ok = true;
    if (gFuncionesGenerales().DecodificaTexto(nuevo.claveCodificada, &ok) != p[3] || !ok)
        fuzz::Falla("the password does not unscramble to what was typed");
    return 0;
}
