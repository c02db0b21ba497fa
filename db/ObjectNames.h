#pragma once

#include <QString>

#include <cstdint>

namespace qz {

// Helpers that take apart or decorate database object names
// ("owner.table", "[name]", "name ->connection", "folder\file").
QString stSTF(QString& rsName, int16_t rnPart);
QString AddBrackets(const QString& rObjName);
QString StripConnect(const QString& rsTblName);   // VbError 5 for an arrow at the very start
QString StripBrackets(const QString& rsObjName);
QString StripOwner(QString& rsTblName);
QString StripFileName(const QString& rsFileName);

}  // namespace qz
