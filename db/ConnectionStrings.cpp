#include "db/ConnectionStrings.h"

namespace qz {

bool IsOracleServer(const QString& servidor) { return servidor.contains(u'#'); }

QString BuildServerConnString(const ServerLogin& login) {
    if (IsOracleServer(login.servidor)) {
        return QStringLiteral("Provider=") + kProviderOracle + QStringLiteral(";Data Source=") + login.dbName +
               QStringLiteral(";User Id=") + login.usuario + QStringLiteral(";Password=") + login.password + u';';
    }
    QString text = QStringLiteral("PROVIDER=") + kProviderSqlServer + u';' + QStringLiteral("Server=") + login.servidor +
                   u';' + QStringLiteral("Database =") + login.dbName + u';' + QStringLiteral("UId=") + login.usuario +
                   u';' + QStringLiteral("Pwd=") + login.password + u';';
    if (!text.contains(QLatin1String("Connect Timeout="), Qt::CaseInsensitive)) text += QStringLiteral("Connect Timeout=5;");
    return text + login.extended;
}

QString BuildLocalConnString(const QString& provider, const ServerLogin& login, const QString& cadenaID,
                             const QString& cadenaPWD) {
    return QStringLiteral("PROVIDER=") + provider + u';' + QStringLiteral("Data Source =") + login.dbName + u';' +
           cadenaID + u'=' + login.usuario + u';' + cadenaPWD + u'=' + login.password + u';' + login.extended;
}

}  // namespace qz
