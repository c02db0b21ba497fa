#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

namespace qz {

// Facts about the workstation and the ways the program hands work to others.
class DatosEquipo {
public:
    QString NombreEquipo() const;

    // The user whose name the suite's INI sections carry: USERNAME (the name
    // the suite's Windows programs use, so a workstation can set it to match
    // existing sections), else USER, else LOGNAME, else the account's name.
    QString UsuarioEquipo() const;

    // The user's temporary folder, without a trailing separator.
    QString CarpetaTemporal() const;

    // Opens a document, folder or address with the program the desktop
    // associates with it. The owner window, the operation and the show code
    // of the platform's call are accepted and not needed. `archivo` may come
    // enclosed in double quotes (callers quote paths holding blanks). When
    // `parametros` is not blank, `archivo` is a program started with those
    // parameters as its arguments. Returns a value above 32 on success, as
    // the platform's call did; 2 when the file does not exist, 31 otherwise.
    int EjecutaShell(qintptr ventana, const QString& operacion, const QString& archivo,
                     const QString& parametros, const QString& carpeta, int mostrar) const;

    // Starts a program with an argument list, in `carpeta` when not empty.
    // Nothing goes through a shell, so no text can add commands of its own.
    // Returns the process id, 0 when it could not start.
    qint64 EjecutaPrograma(const QString& programa, const QStringList& argumentos,
                           const QString& carpeta = {}) const;

    // Tests observe what would be opened or started instead of starting it.
    using Opener = std::function<bool(const QUrl&)>;
    using Starter = std::function<qint64(const QString&, const QStringList&, const QString&)>;
    static void SetOpenerForTest(Opener opener);
    static void SetStarterForTest(Starter starter);
};

// The program-wide instance, created on first use.
DatosEquipo& gDatosEquipo();

} // namespace qz
