/*
 * Takes apart and decorates database object names by plain text search; StripOwner and stSTF also
 * rewrite the caller's string.
 */
#include "db/ObjectNames.h"

#include "base/VbError.h"

namespace qz {

QString StripOwner(QString& rsTblName) {
    const int dot = rsTblName.indexOf(u'.');
    if (dot >= 0) rsTblName = rsTblName.mid(dot + 1);
    return rsTblName;
}

QString stSTF(QString& rsName, int16_t rnPart) {
    const int dot = rsName.indexOf(u'.');
    if (dot < 0) return rsName;
    if (rsName.indexOf(u'.', dot + 1) >= 0) return StripOwner(rsName);
    // "a.b" gives "a" for part 0 and "b" otherwise. "a.b.c" drops the owner and gives "b.c", which
    // is also left in rsName.
    return rnPart == 0 ? rsName.left(dot) : rsName.mid(dot + 1);
}

QString AddBrackets(const QString& rObjName) {
    if (!rObjName.startsWith(u'[') && rObjName.contains(u' ')) return u'[' + rObjName + u']';
    return rObjName;
}

QString StripConnect(const QString& rsTblName) {
    const int arrow = rsTblName.indexOf(QLatin1String("->"));
    if (arrow < 0) return rsTblName;
    // The legacy Left(name, p - 2) with p 1-based: an arrow at the start asks for a negative length.
    if (arrow == 0) throw VbError(kErrInvalidCall);
    // The character just before the arrow is dropped too: "tbl ->cnn" gives "tbl".
    return rsTblName.left(arrow - 1);
}

QString StripBrackets(const QString& rsObjName) {
    if (!rsObjName.startsWith(u'[')) return rsObjName;
    return rsObjName.mid(1, rsObjName.size() - 2);
}

QString StripFileName(const QString& rsFileName) {
    const int slash = rsFileName.lastIndexOf(u'\\');
    // "C:\data\f.mdb" gives "C:\data"; a name without a backslash gives the empty text.
    return slash < 0 ? QString() : rsFileName.left(slash);
}

}  // namespace qz
