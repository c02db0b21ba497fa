// The query-mask file consultas.qzd: a lookup's table name, then the file's
// content. The start-up's check and repair of the file (a torn file is
// copied aside whole and keeps its whole records; a missing one gets the
// default masks), the
// search for the table's record, and the statement the lookup builds from
// it: when the list dialog would run that statement (one SELECT), the
// engine too sees one statement that only reads.

#include "core/MascarasConsultas.h"
#include "fuzz/FuzzSqlite.h"
#include "fuzz/FuzzSupport.h"
#include "lookup/ArchivoMascaras.h"
#include "lookup/SentenciaConsulta.h"

#include <QFile>

#include <sqlite3.h>

using namespace qz;

namespace {

QString ruta() { return fuzz::Carpeta() + QStringLiteral("/consultas.qzd"); }

QByteArray lee(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribe(const QByteArray& contenido) {
    QFile::remove(ruta());
    QFile f(ruta());
    if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size()) fuzz::Falla("cannot write the file");
}

// What the lookup builds for `tabla` with the file as it stands.
void compruebaSentencia(const QString& tabla, const QString& campoBusqueda) {
    PedidoConsulta pedido;
    pedido.sql = tabla;
    pedido.CampoBusqueda = campoBusqueda;
    pedido.usarMascaras = true;
    FuentesConsulta fuentes;
    fuentes.mascara = [](const QString& t) { return BuscaMascara(ruta(), t); };
    fuentes.campos = [](const QString&) { return QStringList{QStringLiteral("Codigo"), QStringLiteral("Descripcion")}; };
    const SentenciaConsulta s = ArmaSentenciaConsulta(pedido, fuentes);
    if (s.origen != OrigenSentencia::Mascara || !EsLecturaUnica(s.sql)) return;
    const QStringList traducidas = sql::TranslateBatch(s.sql, fuzz::ContenidoColumnaDemo).statements;
    if (traducidas.size() != 1) fuzz::Falla("one SELECT became several statements", s.sql);
    sqlite3* db = fuzz::AbreDemo();
    // A lookup binds no values: a marker ("?", "@x", ":x") a mask's condition
    // brings is refused by the engine as a missing parameter when it runs.
    fuzz::CompruebaLecturaUnica(db, traducidas.front(), std::nullopt, s.sql);
    fuzz::DeshaceDemo(db);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    fuzz::DeshaceDemo(fuzz::AbreDemo());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList partes = fuzz::Partes(data, size, 2);
    const QByteArray previo = fuzz::Resto(data, size, 1);
    escribe(previo);

    // The lookup, for the table asked and for the first record's own table.
    compruebaSentencia(partes[0], QString());
    compruebaSentencia(partes[0], QStringLiteral("Codigo"));
    if (previo.size() >= RegMascaraConsulta::kLargo) {
        const RegMascaraConsulta primero = RegMascaraConsulta::desdeBytes(previo.left(RegMascaraConsulta::kLargo));
        compruebaSentencia(LimpiaCampoMascara(primero.TablaMascara), QString());
    }

    // The start-up's repair: nothing the file held is lost.
    const EstadoMascaras estado = RevisaMascaraConsultas(ruta());
    if (estado == EstadoMascaras::Entero) return 0;
    if (estado == EstadoMascaras::Danado) {
        const QString copia = ReparaMascaraDanada(ruta());
        if (lee(copia) != previo) fuzz::Falla("the damaged file was not kept whole");
        QFile::remove(copia);
        const qsizetype enteros = previo.size() / RegMascaraConsulta::kLargo * RegMascaraConsulta::kLargo;
        if (lee(ruta()) != previo.left(enteros)) fuzz::Falla("the whole records did not stay in the file");
        return 0;
    }
    CreaMascaraConsultas(ruta());
    if (RevisaMascaraConsultas(ruta()) != EstadoMascaras::Entero) fuzz::Falla("the new file is not whole");
    const MascaraLeida articulos = BuscaMascara(ruta(), QStringLiteral("V_MA_ARTICULOS"));
    if (!articulos.registro || !articulos.problema.isEmpty()) fuzz::Falla("a default mask is not found");
    return 0;
}
