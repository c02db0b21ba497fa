#pragma once

#include "outside/data/ado/Connection.h"

#include <QString>

#include <memory>

namespace qz::ado {

// The two roads that reach a SQLite file: the embedded engine and SQLite's
// ODBC driver, as the connection strings of the tests name them.
struct Camino {
    const char* nombre;
    QString (*conexion)(const QString& archivo);
};
inline const Camino kCaminos[] = {
    {"embedded engine", [](const QString& a) { return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(a); }},
    {"SQLite ODBC driver", [](const QString& a) { return QStringLiteral("DRIVER={SQLite3};Database=%1").arg(a); }},
};

inline std::shared_ptr<Connection> Abre(const Camino& camino, const QString& archivo) {
    auto cn = std::make_shared<Connection>();
    cn->Open(camino.conexion(archivo));
    return cn;
}

}  // namespace qz::ado
