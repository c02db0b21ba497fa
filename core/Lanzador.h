#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace qz {

// The suite's local web service, named in a menu command by this address;
// its host is replaced by the database server's.
inline constexpr const char* kServicioWebLocal = "http://localhost:5055/";

// The help of the program: on this platform an HTML folder opened in the
// browser (the start-up sets it under the program folder).
extern QString gArchivoAyuda;
void MuestraAyuda();

// The parameter string a child program of the suite is started with: the
// current server, database, user, password, additional parameter and box.
// It carries the application password, as the suite's programs expect.
QString ParametrosHijo(const QString& ParametroAdicional);

// Starts a program of the suite ("SHELL:X", "X", "SHELL:<full path>") from
// the program folder with the child parameter string as its argument, never
// through a shell; or opens the suite's web service on the database server's
// host. Resultado: the task id, 1 for an address, left as it was when
// nothing started. Failures go to the error dialog ("MenuExes").
void MenuExes(const QString& Comando, QString& ParametroAdicional, int32_t& Resultado);

// Opens a file or address with the desktop's associated program.
void AbrirDocumento(const QString& Ruta, bool Flag);

// Opens an address; tells the user when it is blank or cannot be opened.
void AbrirURL(const QString& Url);

}  // namespace qz
