// A process of its own for the tests of the log beside a database file:
//
//   qz_mira_registro <file>        looks at the log beside the file as every
//                                  opening of the program does, and tells what
//                                  it found: "ABRE" when the opening may go on,
//                                  "RECHAZA <why>" when not. Started as another
//                                  user, or in a PID namespace of its own.
//   qz_mira_registro --usa <file>  another workstation: a SQLite connection that
//                                  has read the file, kept until the standard
//                                  input ends; "USANDO" once it holds it.
//   qz_mira_registro --abre-por-odbc <file> <times>
//                                  opens the file through the SQLite ODBC driver,
//                                  reads it and closes it, so many times in a row,
//                                  as a program opens its own connections: a line
//                                  "ABIERTA" for each, or "FALLA <why>" and the end.
//                                  In a process of its own, so that unixODBC
//                                  reads its settings anew.
#include "base/VbError.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/sqlite/LogBesideFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usa(const char* file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::printf("FALLA %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("USANDO\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    // Left as a kill leaves it: the log stays beside the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    return 0;
}

int abrePorOdbc(const char* file, int veces) {
    for (int i = 0; i < veces; ++i) {
        try {
            qz::ado::Connection cn;
            cn.Open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(QString::fromLocal8Bit(file)));
            cn.Execute(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
            cn.Close();
            std::printf("ABIERTA\n");
            std::fflush(stdout);  // told even if the end is cut short (a leak report of a pooled connection)
        } catch (const qz::VbError& e) {
            std::printf("FALLA %s\n", qPrintable(e.description));
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--usa") == 0) return usa(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--abre-por-odbc") == 0) return abrePorOdbc(argv[2], std::atoi(argv[3]));
    if (argc != 2) return 2;
    const qz::ado::LogBesideFile mira(QString::fromLocal8Bit(argv[1]), 1);
    if (mira.refusal()) std::printf("RECHAZA %d\n", static_cast<int>(mira.refusal()->why));
    else std::printf("ABRE\n");
    return 0;
}
