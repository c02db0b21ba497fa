/*
 * Reads the start-up parameter string, a run of "name=value" pairs split on ";". LeeParametro
 * scans the whole text for one name. LeeParametros calls it once per recognised name, so each name
 * rescans the text and a name that is absent stays nullopt. ObtieneNombreServidor works apart from
 * these, on a server value already read.
 */
#include "core/Parametros.h"

#include <QRegularExpression>
#include <QStringList>

namespace qz {

namespace {

// The name of a pair: the last word before its "=", so that stray text left
// in front of a name by a writer does not hide it.
QString NombreDelPar(const QString& antesDelIgual) {
    const QString nombre = antesDelIgual.trimmed();
    // Example: " x @Menu " trims to "x @Menu". Its last blank is at index 1, so the name is
    // "@Menu". A name with no blank in it is returned whole.
    const qsizetype blanco = nombre.lastIndexOf(QRegularExpression(QStringLiteral("\\s")));
    return blanco < 0 ? nombre : nombre.mid(blanco + 1);
}

}  // namespace

std::optional<QString> LeeParametro(const QString& texto, const QString& nombre) {
    // Splitting on ';' is why a value can never hold ';'. The empty piece after a final ';' has no
    // '=' and is skipped below.
    const QStringList pares = texto.split(u';');
    for (const QString& par : pares) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual < 0) continue;
        // Only the first '=' splits the pair, so "@Password=a=b" gives "a=b". The first matching
        // pair returns at once, so later duplicates are never seen.
        if (NombreDelPar(par.left(igual)).compare(nombre, Qt::CaseInsensitive) == 0)
            return par.mid(igual + 1).trimmed();
    }
    return std::nullopt;
}

ParametrosLinea LeeParametros(const QString& texto) {
    ParametrosLinea p;
    p.parametroAdicional = LeeParametro(texto, QStringLiteral("@ParametroAdicional"));
    p.menu = LeeParametro(texto, QStringLiteral("@Menu"));
    p.servidor = LeeParametro(texto, QStringLiteral("@Server"));
    p.dbName = LeeParametro(texto, QStringLiteral("@DbName"));
    p.usuario = LeeParametro(texto, QStringLiteral("@Usuario"));
    p.usuarioLogeado = LeeParametro(texto, QStringLiteral("@UsuarioLogeado"));
    p.password = LeeParametro(texto, QStringLiteral("@Password"));
    p.caja = LeeParametro(texto, QStringLiteral("@Caja"));
    return p;
}

QString ObtieneNombreServidor(const QString& servidor) {
    QString nombre = servidor;
    // The prefix is cut before the port. For "A/B:1" the slash at 1 leaves "B:1", then the colon
    // at 1 leaves "B". A colon before the slash goes with the prefix.
    const qsizetype barra = nombre.indexOf(u'/');
    if (barra >= 0) nombre = nombre.mid(barra + 1);
    const qsizetype dosPuntos = nombre.indexOf(u':');
    if (dosPuntos >= 0) nombre = nombre.left(dosPuntos);
    return nombre;
}

}  // namespace qz
