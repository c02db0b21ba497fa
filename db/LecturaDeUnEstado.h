#pragma once

#include "db/DB_Dll.h"

#include <QtGlobal>

#include <optional>

namespace qz {

// While it lives, the reads of the database object see one state of the
// database: on a SQLite file, on either road, they run in one read
// transaction, a deferred one, which holds no other workstation's save
// (never the immediate transaction the program saves in). It ends when the
// object goes, however the reads end: an error, an answer of the user. On a
// server the reads are left as they are. A transaction that could not be
// opened leaves the reads to tell their own errors.
class LecturaDeUnEstado {
public:
    explicit LecturaDeUnEstado(DB_Dll& db);
    ~LecturaDeUnEstado();
    LecturaDeUnEstado(const LecturaDeUnEstado&) = delete;
    LecturaDeUnEstado& operator=(const LecturaDeUnEstado&) = delete;

private:
    ConnectionPtr conexion_;
    std::optional<quint32> sesion_;
};

}  // namespace qz
