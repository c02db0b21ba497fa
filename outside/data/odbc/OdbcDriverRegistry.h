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

// Whether unixODBC keeps the driver's connections in its pool once they are
// disconnected, to hand them to a later connection with the same text:
// pooling is on ([ODBC] Pooling) and the driver's section gives them a time
// to live (CPTimeout). A connection that names the driver by its library
// has no section, and is never pooled.
bool DriverIsPooled(const QString& driver);

}  // namespace qz::ado
