#pragma once

#include <QString>

namespace qz {

// Private-profile INI files as the suite's other programs read and write them:
// Windows-1252 text, CR LF line ends, "[Seccion]" headers and "Clave=Valor"
// lines, no escaping. File, section and key names ignore case. A bare file
// name ("kx000tm.ini") lives in the program folder.
class ArchivoIni {
public:
    // The stored text of the key (blanks around it and one pair of enclosing
    // quotes removed, as the platform's reader does); `porDefecto` when the
    // file, the section or the key is missing.
    QString LeeValor(const QString& archivo, const QString& seccion, const QString& clave,
                     const QString& porDefecto = {}) const;

    // Stores one value and keeps every other line of the file as it was.
    // Creates the file or the section when missing. The read, the change and
    // the replacement of the file happen under an advisory lock on it, so
    // programs writing at once lose none of each other's writes. Returns
    // false, writing nothing, when the file cannot be written or when a name
    // or the value holds a line break (it would add lines of its own to the
    // file), a section name holds "]", a key holds "=" or begins with "[" or
    // ";" (it would read as a section or a comment), or a text holds a
    // character Windows-1252 cannot hold.
    bool GrabaValor(const QString& archivo, const QString& seccion, const QString& clave,
                    const QString& valor) const;
};

// The program-wide instance, created on first use.
ArchivoIni& gArchivoIni();

// A value of the installation settings, section [Instalacion] of kx000tm.ini
// (database logins, ODBC drivers, addresses): `porDefecto` when it is missing.
QString LeeInstalacion(const QString& clave, const QString& porDefecto = {});

} // namespace qz
