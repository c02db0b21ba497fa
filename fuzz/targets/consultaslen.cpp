// The column-width file CONSULTASLEN.QZD: a table name, the widths the list
// dialog saves for it (one byte each, as twips), then the file's content.
// Reading never fails; saving gives back the widths saved, and leaves what
// every other table reads as it was.

#include "base/Cp1252.h"
#include "base/Text.h"
#include "fuzz/FuzzSupport.h"
#include "lookup/AnchosColumnas.h"

#include <QFile>
#include <QRegularExpression>

using namespace qz;

namespace {

QString ruta() { return fuzz::Carpeta() + QStringLiteral("/CONSULTASLEN.QZD"); }
QString rutaAuxiliar() { return fuzz::Carpeta() + QStringLiteral("/CONSULTASLEN.AUX"); }

// The other tables the file names, as the first field of its lines.
QStringList otrasTablas(const QByteArray& contenido, const QString& tabla) {
    QStringList tablas;
    for (const QString& linea : FromCp1252(contenido).split(u'\n')) {
        QString primera = linea.section(u',', 0, 0).trimmed();
        primera.remove(u'"');
        if (!VbTrim(primera).isEmpty() && !EqualsText(VbTrim(primera), VbTrim(tabla)) && !tablas.contains(primera))
            tablas << primera;
        if (tablas.size() == 8) break;
    }
    return tablas;
}

bool mismaLectura(const AnchosLeidos& a, const AnchosLeidos& b) {
    return a.anchos == b.anchos && a.problema.isEmpty() == b.problema.isEmpty();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList partes = fuzz::Partes(data, size, 3);
    const QString& tabla = partes[0];
    const QByteArray bytesAnchos = partes[1].toLatin1();
    const QByteArray previo = fuzz::Resto(data, size, 2);
    std::vector<int> anchos;
    for (const char b : bytesAnchos.left(20)) anchos.push_back(static_cast<unsigned char>(b) * 15);
    const int columnas = static_cast<int>(anchos.size());
    {
        QFile f(ruta());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fuzz::Falla("cannot write the file");
        f.write(previo);
    }
    const AnchosLeidos antes = LeeAnchosColumnas(ruta(), tabla, columnas);
    if (static_cast<int>(antes.anchos.size()) != columnas) fuzz::Falla("a reading lost columns");

    // The list dialog saves only for a table it could name in a statement.
    static const QRegularExpression nombre(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_.]*")));
    if (!nombre.match(tabla).hasMatch()) return 0;
    const QStringList otras = otrasTablas(previo, tabla);
    std::vector<AnchosLeidos> otrasAntes;
    for (const QString& otra : otras) otrasAntes.push_back(LeeAnchosColumnas(ruta(), otra, 6));

    // A line whose table cannot be told stops every reading; it is kept as
    // it stands, so the widths saved after it only read once it is mended.
    const bool lineaSinTabla = !LeeAnchosColumnas(ruta(), QStringLiteral("NINGUNA_TABLA"), 1).problema.isEmpty();

    GrabaAnchosColumnas(ruta(), rutaAuxiliar(), tabla, anchos);
    const AnchosLeidos despues = LeeAnchosColumnas(ruta(), tabla, columnas);
    if (lineaSinTabla) return 0;
    if (!despues.problema.isEmpty()) fuzz::Falla("the saved widths read as damaged", despues.problema);
    for (int i = 0; i < columnas; ++i)
        if (despues.anchos[static_cast<size_t>(i)] != anchos[static_cast<size_t>(i)])
            fuzz::Falla("a saved width reads back changed", QStringLiteral("column %1").arg(i));
    for (qsizetype i = 0; i < otras.size(); ++i)
        if (!mismaLectura(otrasAntes[static_cast<size_t>(i)], LeeAnchosColumnas(ruta(), otras[i], 6)))
            fuzz::Falla("saving one table changed what another reads", otras[i]);
    return 0;
}
