/*
 * Reads and rewrites the column-width file line by line: Lineas decodes it, Separa splits each
 * line into its table and widths fields through Campo, and Ancho checks each width entry.
 * LeeAnchosColumnas fills one slot per list column from every line of the table, while
 * GrabaAnchosColumnas copies the other tables' lines to a temporary file, appends the table's new
 * line from LineaAnchos and then puts the copy in the file's place.
 */
#include "lookup/AnchosColumnas.h"

#include "base/Cp1252.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "outside/components/NumberReading.h"

#include <QFile>

#include <cmath>

namespace qz {

namespace {

// Beyond this a width is taken for damage, not for a column.
constexpr int kAnchoMaximo = 99999;

struct Linea {
    QString tabla;
    QString anchos;
};

void SaltaBlancos(const QString& texto, qsizetype& pos) {
    while (pos < texto.size() && (texto[pos] == u' ' || texto[pos] == u'\t')) ++pos;
}

// One field as the suite's sequential reader takes it: between double quotes
// (a quote inside is not doubled) or bare up to the comma.
std::optional<QString> Campo(const QString& texto, qsizetype& pos) {
    SaltaBlancos(texto, pos);
    if (pos < texto.size() && texto[pos] == u'"') {
        // Without a closing quote the field has no end, so the line cannot be split and counts as
        // damaged.
        const qsizetype fin = texto.indexOf(u'"', pos + 1);
        if (fin < 0) return std::nullopt;
        const QString valor = texto.mid(pos + 1, fin - pos - 1);
        pos = fin + 1;
        SaltaBlancos(texto, pos);
        return valor;
    }
    // A bare field runs to the next comma or to the line's end; pos stays on the comma so Separa
    // can check for it.
    qsizetype fin = texto.indexOf(u',', pos);
    if (fin < 0) fin = texto.size();
    const QString valor = texto.mid(pos, fin - pos).trimmed();
    pos = fin;
    return valor;
}

// The two fields of a line; the table alone when the widths cannot be read.
struct Partes {
    std::optional<QString> tabla;
    std::optional<QString> anchos;
};

Partes Separa(const QString& texto) {
    Partes p;
    qsizetype pos = 0;
    p.tabla = Campo(texto, pos);
    if (!p.tabla || pos >= texto.size() || texto[pos] != u',') return p;
    ++pos;
    std::optional<QString> anchos = Campo(texto, pos);
    SaltaBlancos(texto, pos);
    // Anything after the second field, such as a third field, leaves the widths unset: "T","1|2|"
    // reads, while "T","1|2|",x gives the table alone.
    if (anchos && pos == texto.size()) p.anchos = anchos;
    return p;
}

QStringList Lineas(const QByteArray& bytes) {
    QStringList lineas = FromCp1252(bytes).split(u'\n');
    for (QString& l : lineas)
        if (l.endsWith(u'\r')) l.chop(1);
    return lineas;
}

std::optional<int> Ancho(const QString& entrada) {
    // The widths are the program's own numbers, written plain.
    if (!IsPlainNumber(entrada)) return std::nullopt;
    try {
        // Rounding comes before the range check, so a reading of 99999.4 becomes 99999 and is kept
        // while 99999.5 becomes 100000 and is refused; a VbError from the reader is refused the
        // same way.
        const double twips = std::round(ReadPlainDouble(entrada));
        if (twips < 0 || twips > kAnchoMaximo) return std::nullopt;
        return static_cast<int>(twips);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

QString Danado(int numeroLinea, const QString& motivo) {
    return QStringLiteral("la línea %1 está dañada (%2)").arg(numeroLinea).arg(motivo);
}

}  // namespace

AnchosLeidos LeeAnchosColumnas(const QString& ruta, const QString& tabla, int columnas) {
    AnchosLeidos leidos;
    // A negative column count gives no slots at all; each slot starts empty so a column no line
    // reaches keeps its own width.
    leidos.anchos.assign(static_cast<size_t>(std::max(columnas, 0)), std::nullopt);
    QFile archivo(ruta);
    if (!archivo.exists() || !archivo.open(QIODevice::ReadOnly)) return leidos;
    const QStringList lineas = Lineas(archivo.readAll());
    for (int n = 0; n < lineas.size(); ++n) {
        if (VbTrim(lineas[n]).isEmpty()) continue;
        const Partes partes = Separa(lineas[n]);
        // Lines of other tables are passed over only when their table field reads; a line with an
        // unterminated quote stops the reading whatever table it was meant for.
        if (partes.tabla && !EqualsText(VbTrim(*partes.tabla), VbTrim(tabla))) continue;
        if (!partes.tabla || !partes.anchos) {
            leidos.problema = Danado(n + 1, QStringLiteral("no tiene la forma \"tabla\",\"anchos\""));
            return leidos;
        }
        QString resto = *partes.anchos;
        // Example with 3 columns and widths "1440|2115|": slots 0 and 1 get 1440 and 2115, no
        // third bar is found, slot 2 stays empty and no later line is read. Entries beyond the
        // column count are ignored and the next line is read.
        for (auto& ancho : leidos.anchos) {
            const qsizetype barra = resto.indexOf(u'|');
            if (barra < 0) return leidos;  // fewer entries than columns: the reading ends here
            const std::optional<int> valor = Ancho(resto.left(barra));
            if (!valor) {
                leidos.problema = Danado(n + 1, QStringLiteral("\"") + resto.left(barra) +
                                                    QStringLiteral("\" no es un ancho"));
                return leidos;
            }
            ancho = valor;
            resto = resto.mid(barra + 1);
        }
    }
    return leidos;
}

// Example: table T with {1440, 900} gives "T","1440|900|" and CR LF, encoded in Windows-1252.
QByteArray LineaAnchos(const QString& tabla, const std::vector<int>& anchos) {
    QString texto;
    for (const int ancho : anchos) texto += QString::number(ancho) + u'|';
    return ToCp1252(u'"' + tabla + QStringLiteral("\",\"") + texto + QStringLiteral("\"\r\n"));
}

void GrabaAnchosColumnas(const QString& ruta, const QString& rutaAuxiliar, const QString& tabla,
                         const std::vector<int>& anchos) {
    const auto falla = [](const QFile& f) {
        throw VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + f.fileName() +
                              QStringLiteral(" (") + f.errorString() + u')',
                      QStringLiteral("GrabarAnchosColumnas"));
    };
    QByteArray contenido;
    QFile actual(ruta);
    if (actual.exists()) {
        if (!actual.open(QIODevice::ReadOnly)) falla(actual);
        for (const QString& linea : Lineas(actual.readAll())) {
            if (VbTrim(linea).isEmpty()) continue;
            const Partes partes = Separa(linea);
            // The table's old lines are dropped here and its single new line is appended after the
            // loop; blank lines are dropped too, and every kept line ends in CR LF.
            if (partes.tabla && EqualsText(VbTrim(*partes.tabla), VbTrim(tabla))) continue;
            // A line that cannot be read is kept as it stands: nothing is lost.
            // So is one whose bare fields hold a quote, which the quoted form
            // cannot carry (a quote inside is not doubled).
            const bool reescribible = partes.tabla && partes.anchos && !partes.tabla->contains(u'"') &&
                                      !partes.anchos->contains(u'"');
            contenido += reescribible
                             ? ToCp1252(u'"' + *partes.tabla + QStringLiteral("\",\"") + *partes.anchos +
                                        QStringLiteral("\"\r\n"))
                             : ToCp1252(linea + QStringLiteral("\r\n"));
        }
        actual.close();
    }
    contenido += LineaAnchos(tabla, anchos);
    QFile copia(rutaAuxiliar);
    if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate)) falla(copia);
    // A short write or a failed flush raises before the original is touched, so the old file stays
    // whole.
    if (copia.write(contenido) != contenido.size() || !copia.flush()) falla(copia);
    copia.close();
    // QFile::rename does not overwrite an existing file, so the original has to be removed first.
    if (actual.exists() && !actual.remove()) falla(actual);
    if (!QFile::rename(rutaAuxiliar, ruta)) falla(copia);
}

}  // namespace qz
