#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

namespace qz::test {

// A connection of the SQLite engine itself, beside the program's: with the
// collation and functions of the layer, so the indexes can be checked.
class BaseCruda {
public:
    explicit BaseCruda(const QString& ruta);
    ~BaseCruda();
    BaseCruda(const BaseCruda&) = delete;
    BaseCruda& operator=(const BaseCruda&) = delete;

    // Every row of a query, each column as text (Null as an empty text).
    std::vector<QStringList> filas(const QString& sql) const;
    QString valor(const QString& sql) const;
    void ejecuta(const QString& sql) const;  // throws on failure
    // Closes without copying the log into the file: it stays, as a kill leaves it.
    void dejaSuRegistro() const;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace qz::test
