#include "core/MascarasConsultas.h"

#include "base/Cp1252.h"
#include "base/VbError.h"

#include <QFile>

#include <array>

namespace qz {

namespace {

QByteArray Campo(const QString& texto, int ancho) {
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

[[noreturn]] void FallaArchivo(const QFile& archivo) {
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
    const QByteArray r = registro.leftJustified(kLargo, ' ', true);
    RegMascaraConsulta m;
    qsizetype desde = 0;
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

void CreaMascaraConsultas(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadWrite)) FallaArchivo(archivo);
    RegMascaraConsulta registro;  // one buffer, filled before each write
    for (const MascaraPorDefecto& m : kMascaras) {
        const qint64 numero = archivo.size() / RegMascaraConsulta::kLargo + 1;
        registro.TituloMascara = QString::fromLatin1(m.titulo).trimmed();
        registro.TablaMascara = QString::fromLatin1(m.tabla);
        registro.CamposMascara = QString::fromLatin1(m.campos).trimmed();
        registro.CondicionMascara = QString();
        registro.FinRegistroMascara = QStringLiteral("\r\n");
        const QByteArray bytes = registro.bytes();
        if (!archivo.seek((numero - 1) * RegMascaraConsulta::kLargo) || archivo.write(bytes) != bytes.size())
            FallaArchivo(archivo);
    }
    if (!archivo.flush()) FallaArchivo(archivo);
}

}  // namespace qz
