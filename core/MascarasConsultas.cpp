/*
 * Reads, writes, checks and mends the fixed-length record file of query masks. Campo encodes each
 * field to Windows-1252 and pads it with blanks; bytes() and desdeBytes() turn a record into bytes
 * and back in the same field order. CreaMascaraConsultas and ReparaMascaraDanada both read the
 * file's whole records first with RegistrosEnteros, then rewrite the file through QSaveFile, whose
 * commit replaces it in one step. Any file failure raises VbError 75 through FallaArchivo.
 * RevisaMascaraConsultas judges a file only by whether its size is a multiple of the record
 * length.
 */
#include "core/MascarasConsultas.h"

#include "base/Cp1252.h"
#include "base/VbError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace qz {

namespace {

QByteArray Campo(const QString& texto, int ancho) {
    // The text is cut to the width in characters before encoding, and the padding is counted in
    // bytes. "CUENTAS" at width 100 gives 7 bytes and 93 blanks.
    QByteArray bytes = ToCp1252(texto.left(ancho));
    bytes.append(QByteArray(ancho - bytes.size(), ' '));
    return bytes;
}

struct MascaraPorDefecto {
    const char* titulo;
    const char* tabla;
    const char* campos;
};

// The table name goes in as written: the blanks after "V_TA_Tareas" belong
// to the value, and the padding makes them indistinguishable anyway.
const std::array<MascaraPorDefecto, 11> kMascaras{{
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas  ", "|Descripcion|IdTarea| "},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
}};

// It always throws. The message carries the file name and Qt's error text.
[[noreturn]] void FallaArchivo(const QFileDevice& archivo) {
    throw VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + archivo.fileName() +
                          QStringLiteral(" (") + archivo.errorString() + u')',
                  QStringLiteral("CreaMascaraConsultas"));
}

}  // namespace

QByteArray RegMascaraConsulta::bytes() const {
    return Campo(TituloMascara, kTitulo) + Campo(TablaMascara, kTabla) + Campo(CamposMascara, kCampos) +
           Campo(CondicionMascara, kCondicion) + Campo(FinRegistroMascara, kFin);
}

RegMascaraConsulta RegMascaraConsulta::desdeBytes(const QByteArray& registro) {
    // A short record is padded with blanks and a long one is cut to 1202 bytes, so the reads below
    // never run past the end.
    const QByteArray r = registro.leftJustified(kLargo, ' ', true);
    RegMascaraConsulta m;
    qsizetype desde = 0;
    // Each call reads the next field and advances desde. The calls must follow the order of
    // bytes(): title at 0, table at 100, fields at 200, condition at 700, end at 1200.
    const auto toma = [&](int ancho) {
        const QString texto = FromCp1252(r.mid(desde, ancho));
        desde += ancho;
        return texto;
    };
    m.TituloMascara = toma(kTitulo);
    m.TablaMascara = toma(kTabla);
    m.CamposMascara = toma(kCampos);
    m.CondicionMascara = toma(kCondicion);
    m.FinRegistroMascara = toma(kFin);
    return m;
}

namespace {

// The whole records a file at the path already holds; a partial one after
// them is left out, as the masks go after the last whole record.
QByteArray RegistrosEnteros(const QString& ruta) {
    QFile existente(ruta);
    // A missing path gives no records, so a new file receives records 1 to 11.
    if (!QFileInfo(ruta).isFile()) return {};
    if (!existente.open(QIODevice::ReadOnly)) FallaArchivo(existente);
    const QByteArray bytes = existente.readAll();
    // Integer division keeps whole records only. 2500 bytes give 2, so 2404 bytes are kept.
    return bytes.left(bytes.size() / RegMascaraConsulta::kLargo * RegMascaraConsulta::kLargo);
}

}  // namespace

void CreaMascaraConsultas(const QString& ruta) {
    const QByteArray previos = RegistrosEnteros(ruta);
    QSaveFile archivo(ruta);
    // The earlier records are written first so the masks follow them.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(previos) != previos.size()) FallaArchivo(archivo);
    RegMascaraConsulta registro;  // one buffer, filled before each write
    for (const MascaraPorDefecto& m : kMascaras) {
        registro.TituloMascara = QString::fromLatin1(m.titulo).trimmed();
        registro.TablaMascara = QString::fromLatin1(m.tabla);
        // The trailing blank of the TAREAS fields is trimmed, while the table name keeps its
        // blanks.
        registro.CamposMascara = QString::fromLatin1(m.campos).trimmed();
        // The buffer is reused across masks, so the condition is cleared on each pass.
        registro.CondicionMascara = QString();
        registro.FinRegistroMascara = QStringLiteral("\r\n");
        const QByteArray bytes = registro.bytes();
        if (archivo.write(bytes) != bytes.size()) FallaArchivo(archivo);
    }
    // Until commit the original file is untouched. A throw before it leaves QSaveFile to discard
    // its temporary file.
    if (!archivo.commit()) FallaArchivo(archivo);
}

EstadoMascaras RevisaMascaraConsultas(const QString& ruta) {
    const QFileInfo info(ruta);
    if (!info.isFile()) return EstadoMascaras::Falta;
    // 0 bytes and 2404 bytes count as intact, while 2405 bytes count as torn.
    return info.size() % RegMascaraConsulta::kLargo == 0 ? EstadoMascaras::Entero : EstadoMascaras::Danado;
}

QString ReparaMascaraDanada(const QString& ruta) {
    const QString copia =
        ruta + QStringLiteral(".danado-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::copy fails when the target exists, so an earlier copy with the same name, such as one
    // from a repair in the same second, is removed first.
    QFile::remove(copia);
    QFile original(ruta);
    if (!original.copy(copia)) FallaArchivo(original);
    // The records are read only after the copy exists, so the dropped tail survives in the copy.
    const QByteArray enteros = RegistrosEnteros(ruta);
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(enteros) != enteros.size() || !archivo.commit())
        FallaArchivo(archivo);
    return copia;
}

}  // namespace qz
