#pragma once

#include "base/VbError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qz {

// One line of BASES.TXT, the workstation's registry of known connections.
struct RegistroBase {
    QString nombre;          // "DATABASE / HOST"
    QString baseDatos;
    QString usuario;         // database login
    QString claveCodificada; // scrambled with CodificaTexto
    QString servidor;
};

// What a read of the registry produced: every whole record up to the first
// damage, and that damage (a record cut short by the end of the file, an
// unclosed quote) when there is one. Records read before it stay usable.
struct LecturaBases {
    QList<RegistroBase> registros;
    std::optional<VbError> falla;
    // The last record's last field runs to the end of the file.
    bool ultimoAbierto = false;
};

// The registry's path: "BASES.TXT" in the program folder, any case.
QString RutaBases();

// Empty lines between records, and the empty field a trailing comma leaves
// at a line's end, begin no record. Whatever this reader accepts, the writer
// below appends to so that every record reads back.
LecturaBases ParseBases(const QByteArray& contenido);
// A missing file reads as an empty registry; an unreadable one as a failure.
LecturaBases LeerBases(const QString& ruta);

// The first record whose trimmed name equals the trimmed `nombre` exactly.
std::optional<RegistroBase> BuscaBase(const LecturaBases& lectura, const QString& nombre);

// "VENTAS / SRV01" for the database " ventas " on the server "srv01:1433".
QString NombreConexion(const QString& baseDatos, const QString& servidor);

// A server text "host:port" split into the upper-cased, trimmed host and the
// port text; a server without ":" is returned unchanged with no port.
struct ServidorYPuerto {
    QString servidor;
    std::optional<QString> puerto;
};
ServidorYPuerto SeparaPuerto(const QString& servidor);

// Appends one connection to the registry at `ruta`, scrambling the password.
// The file is only ever appended to; a damaged file is refused, so that the
// new record cannot be swallowed by the damage. Throws VbError on failure.
void AgregarBaseAlArchivo(const QString& ruta, const QString& nombre, const QString& baseDatos,
                          const QString& usuario, const QString& clave, const QString& servidor,
                          const QString& instancia = {}, bool esOracle = false);

} // namespace qz
