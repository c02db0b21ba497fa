#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include "tests/outside/PdfText.h"

#include <sqlite3.h>

namespace qz::test {

// Where a password was found in clear: "file <path>" or
// "row <database> <table>.<column>", and which password.
struct ClaveHallada {
    QString donde;
    QString clave;
};

// The ways a text can be stored: UTF-8 (Windows-1252 is the same for the
// ASCII passwords the tests use) and UTF-16, as typed and in upper case
// (the program upper-cases some of what it writes).
inline QList<QByteArray> FormasGuardadas(const QString& clave) {
    QList<QByteArray> formas;
    for (const QString& texto : {clave, clave.toUpper()}) {
        formas << texto.toUtf8();
        formas << QByteArray(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
    }
    return formas;
}

inline bool ContieneClave(const QByteArray& bytes, const QString& clave) {
    for (const QByteArray& forma : FormasGuardadas(clave))
        if (bytes.contains(forma)) return true;
    return false;
}

// Every place under `carpetas` (files of any kind, read whole: text files,
// logs, desktop entries, database files with their journals; PDFs also as
// their text) and every
// text of every row of the SQLite databases `bases` where one of `claves`
// appears in clear.
inline QList<ClaveHallada> ClavesEnClaro(const QStringList& carpetas, const QStringList& bases,
                                         const QStringList& claves) {
    QList<ClaveHallada> halladas;
    for (const QString& carpeta : carpetas) {
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            QFile archivo(ruta);
            if (!archivo.open(QIODevice::ReadOnly)) {
                halladas.append({QStringLiteral("file that cannot be read ") + ruta, QString()});
                continue;
            }
            QByteArray bytes = archivo.readAll();
            // A PDF keeps its text compressed: what poppler reads from it counts.
            if (ruta.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) bytes += PdfText(ruta).toUtf8();
            for (const QString& clave : claves)
                if (ContieneClave(bytes, clave)) halladas.append({QStringLiteral("file ") + ruta, clave});
        }
    }
    for (const QString& base : bases) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            halladas.append({QStringLiteral("database that cannot be opened ") + base, QString()});
            sqlite3_close(db);
            continue;
        }
        QStringList tablas;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tablas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString& tabla : tablas) {
            const QByteArray sql = "SELECT * FROM \"" + tabla.toUtf8() + "\"";
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) continue;
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const auto* valor = static_cast<const char*>(sqlite3_column_blob(st, c));
                    const QByteArray bytes(valor, sqlite3_column_bytes(st, c));
                    for (const QString& clave : claves)
                        if (ContieneClave(bytes, clave))
                            halladas.append({QStringLiteral("row %1 %2.%3")
                                                 .arg(base, tabla, QString::fromUtf8(sqlite3_column_name(st, c))),
                                             clave});
                }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    return halladas;
}

}  // namespace qz::test
