#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace qz {

class DB_Dll;

// What the login dialog starts with and what it hands back on "Conectar".
struct LoginRequest {
    QString dbName;
    QString servidor;
    QString usuario;  // the application user
    QString clave;    // the application password
};
struct LoginAnswer {
    QString dbName;
    QString servidor;
    int plataforma = 0;  // 0 SQL Server, above 0 Oracle

    // The server as its road is written: '#' in front when Oracle was chosen.
    QString ServidorDelCamino() const;
};

// How a lost connection is recovered, and the login dialog. The dialogs
// live above this layer; the program installs them at start-up. Until then
// every road gives up cleanly: the login counts as cancelled, and a lost
// connection is treated as an ordinary error of the failing procedure.
enum class RoadAVariant { CountsReconnects = 1, CountsFailedTries = 2 };
enum class RoadAOutcome { RetryStatement, OwnHandling };

struct ConnectionHooks {
    // nullopt when the user cancelled.
    std::function<std::optional<LoginAnswer>(const LoginRequest&)> loginDialog;
    // The recordset opener's and the connection check's road: 0 not a lost
    // connection, 1 the connection is back (retry), 2 give up (end the program).
    std::function<int32_t(DB_Dll& db, int32_t errNumber, int16_t& counter, const QString& routine)> roadB;
    // The lookups' and the statement runner's road, taken when the first
    // entry of the error list carries native error 11. May end the program.
    std::function<RoadAOutcome(DB_Dll& db, RoadAVariant variant, int16_t& counter)> roadA;
    // Told as OpenServerADODB is about to open the object's connection, its
    // server and database known (after the login dialog, when it asked for
    // one). Does nothing by default.
    std::function<void(DB_Dll& db)> beforeOpening;
};

// Members left empty keep their default. Returns the hooks it replaces.
ConnectionHooks SetConnectionHooks(ConnectionHooks hooks);
const ConnectionHooks& CurrentConnectionHooks();

}  // namespace qz
