#pragma once

#include <QByteArray>
#include <QString>

namespace qz {

// One record of the query-mask file "consultas.qzd": five fixed-length
// texts, one Windows-1252 byte per character, left-aligned and padded with
// blanks. The file is a run of these records numbered from 1, no header.
struct RegMascaraConsulta {
    static constexpr int kTitulo = 100;
    static constexpr int kTabla = 100;
    static constexpr int kCampos = 500;
    static constexpr int kCondicion = 500;
    static constexpr int kFin = 2;
    static constexpr int kLargo = kTitulo + kTabla + kCampos + kCondicion + kFin;  // 1202

    QString TituloMascara;
    QString TablaMascara;
    QString CamposMascara;
    QString CondicionMascara;
    QString FinRegistroMascara = QStringLiteral("\r\n");

    // The 1202 bytes of the record; longer texts are cut to their field.
    QByteArray bytes() const;
    static RegMascaraConsulta desdeBytes(const QByteArray& registro);
};

// Writes the eleven default masks into the file at `ruta`, each after the
// last whole record the file holds (a new file gets records 1 to 11).
// Raises VbError when the file cannot be opened or written.
void CreaMascaraConsultas(const QString& ruta);

}  // namespace qz
