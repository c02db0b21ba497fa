#pragma once

#include <QString>

namespace qz::ado {

// The odbcinst.ini unixODBC reads its drivers from: the file ODBCINSTINI
// names (odbcinst.ini) in the folder ODBCSYSINI names (/etc).
QString SystemOdbcinstIni();

// The library a driver name is registered with, as the files say now, looked
// up as unixODBC looks: the key Driver64, else Driver, of the driver's
// section (its name in any case), in the system's odbcinst.ini, else in the
// user's ~/.odbcinst.ini. Empty when neither registers it.
QString RegisteredDriverLibrary(const QString& driver);

}  // namespace qz::ado
