/*
 * Scans the mask file in fixed records of RegMascaraConsulta::kLargo bytes, checking each record's
 * length and CR LF ending before decoding it and comparing its cleaned table name.
 */
#include "lookup/ArchivoMascaras.h"

#include "base/Text.h"

#include <QFile>

namespace qz {

MascaraLeida BuscaMascara(const QString& ruta, const QString& tabla) {
    QFile archivo(ruta);
    if (!archivo.exists() || !archivo.open(QIODevice::ReadOnly)) return {};
    const QString buscada = VbTrim(tabla);
    constexpr qint64 kLargo = RegMascaraConsulta::kLargo;
    // numero counts records from 1 for the damage message; a read that returns nothing means the
    // file ended without the table.
    for (qint64 numero = 1;; ++numero) {
        const QByteArray bytes = archivo.read(kLargo);
        if (bytes.isEmpty()) return {};
        if (bytes.size() < kLargo)
            return {std::nullopt, QStringLiteral("el archivo termina en un registro incompleto (%1 bytes)")
                                      .arg(bytes.size())};
        if (!bytes.endsWith("\r\n"))
            return {std::nullopt,
                    QStringLiteral("el registro %1 está dañado (no termina en fin de línea)").arg(numero)};
        RegMascaraConsulta registro = RegMascaraConsulta::desdeBytes(bytes);
        if (EqualsText(LimpiaCampoMascara(registro.TablaMascara), buscada)) return {std::move(registro), {}};
    }
}

}  // namespace qz
