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
// last whole record the file holds (a new file gets records 1 to 11). The
// file is written whole into a temporary file beside it and renamed into
// place, so a kill mid-write never leaves a short file. Raises VbError when
// the file cannot be written; whatever was there then stays as it was.
void CreaMascaraConsultas(const QString& ruta);

// What the start-up finds at the file's path. A file of whole records is
// intact, an empty one included (it holds no masks). A file whose size is
// not a whole number of records is torn: a write was cut short.
enum class EstadoMascaras { Falta, Entero, Danado };
EstadoMascaras RevisaMascaraConsultas(const QString& ruta);

// Mends a torn file: a copy of the whole file is kept beside it, under its
// name followed by ".danado-" and the date and time, and the file keeps its
// whole records, the torn tail dropped. The file is replaced in one step, so
// a failure leaves it as it was. Returns the copy's path; raises VbError
// when the copy or the file cannot be written.
QString ReparaMascaraDanada(const QString& ruta);

}  // namespace qz
