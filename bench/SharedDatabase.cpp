/*
 * Keeps the one shared database object on a benchmark's SQLite database, reopening it only when it
 * is closed, not flagged open, or on another database, and throwing when opening fails; closing
 * also clears the open flag, so the next use opens afresh.
 */
#include "bench/SharedDatabase.h"

#include "base/ProgramFolder.h"
#include "bench/BenchApp.h"
#include "db/DB_Dll.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"

#include <QTemporaryDir>

#include <stdexcept>

namespace qz::bench {

void UseSharedDatabase(const QString& database, const QString& programFolder) {
    // The database object asks the application for the program's name.
    EnsureApplication();
    SetProgramFolderForTest(programFolder);
    DB_Dll& db = gDB();
    const bool open = db.gCnn->State() == ado::adStateOpen;
    // Returning here keeps the open connection, so repeated calls with the same database cost no
    // reopening.
    if (open && db.gOpenFlag && db.gDBName == database) return;
    if (open) db.gCnn->Close();
    db.gServidor = QStringLiteral("SQLITE");
    db.gDBName = database;
    db.OpenServerADODB(false, 3, QString(), false, false);
    if (!db.gOpenFlag) throw std::runtime_error("cannot open " + database.toStdString());
}

const QString& RunFolder() {
    // Static, so every call returns the same path and the folder lasts as long as the process.
    static const QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

void CloseSharedDatabase() {
    DB_Dll& db = gDB();
    if (db.gCnn->State() == ado::adStateOpen) db.gCnn->Close();
    db.gOpenFlag = false;
}

}  // namespace qz::bench
