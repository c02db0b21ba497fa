#pragma once

#include "tests/support/Plazos.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace qz::test {

// A program folder holding the demo database, built on this machine's date,
// with the installation key its passwords were scrambled with. The
// statistics database beside it sets the command time-out.
class CarpetaDemo {
public:
    CarpetaDemo();
    // Another folder holding a copy of this one's files.
    explicit CarpetaDemo(const CarpetaDemo& plantilla);
    // How an office carries a folder elsewhere, its files' extended
    // attributes along: `cp -a` into a new folder under `base`, or `mv` of
    // its files (the folder left empty) into one under `base`, which may lie
    // on another file system.
    enum class Llevada { CopiaConAtributos, Mudanza };
    CarpetaDemo(CarpetaDemo& origen, Llevada como, const QString& base);
    CarpetaDemo& operator=(const CarpetaDemo&) = delete;
    QString ruta() const { return dir_.path(); }
    QString base() const { return dir_.filePath(QStringLiteral("DEMO.db")); }
    QString estadisticas() const { return dir_.filePath(QStringLiteral("QZ_ESTADISTICAS.db")); }
    // The command time-out, in seconds, the program reads at start-up.
    void fijaTiempoDeEspera(int segundos) const;

private:
    QTemporaryDir dir_;
};

// One save the helper reported committed.
struct GrabadaInformada {
    QString tc, sucursal, numero, letra;
    QString mes, periodo, tipoReg, asiento;
    int renglones = 0;
    qint64 total = 0;  // ten-thousandths
    QString clave() const { return tc + u' ' + sucursal + u' ' + numero + u' ' + letra; }
    QString asientoClave() const { return periodo + u' ' + mes + u' ' + tipoReg + u' ' + asiento; }
};

// The parameter string of the demo cashier on box 2, on the embedded demo
// database of the helper's program folder.
QStringList ParametrosDemo();
// The same cashier reaching the folder's demo database by its path over the
// server road, which a folder made ready by PreparaCaminoSqliteOdbc
// (tests/support/OdbcDrivers.h) takes through the SQLite ODBC driver.
QStringList ParametrosOdbc(const CarpetaDemo& carpeta);
// The parameter string of the road, the folder made ready for the SQLite
// ODBC driver first when `porOdbc`. Throws std::runtime_error when it cannot be.
QStringList ParametrosDelCamino(const CarpetaDemo& carpeta, bool porOdbc);

// The helper that saves transfers through the form (grabador/), as the
// suite's menu starts the program.
class Grabador {
public:
    explicit Grabador(const CarpetaDemo& carpeta, const QProcessEnvironment& extra = {},
                      const QStringList& parametros = ParametrosDemo());
    ~Grabador();
    Grabador(const Grabador&) = delete;
    Grabador& operator=(const Grabador&) = delete;

    // Started as another user (needs root), with the group of that id.
    void comoUsuario(unsigned id);
    void inicia();
    // Reads what arrived for up to `ms` milliseconds; stops early when a
    // line beginning with `hasta` arrives (none: waits the whole time).
    // True when that line came.
    bool espera(int ms, const QString& hasta = {});
    // The same, for the first line that begins with any of `alguna`: that line.
    std::optional<QString> espera(int ms, const QStringList& alguna);
    void mata();  // SIGKILL, then waits for the end
    bool terminaSolo(int ms);  // waits for the helper to end by itself
    void ordena(const QByteArray& orden);  // a line on its standard input

    const QStringList& lineas() const { return lineas_; }
    int cuenta(const QString& prefijo) const;
    std::vector<GrabadaInformada> grabadas() const;
    QString ultima() const { return lineas_.isEmpty() ? QString() : lineas_.last(); }
    QString salida();  // every line and the standard error, for a failure's message
    QProcess& proceso() { return proceso_; }

private:
    void lee();

    QProcess proceso_;
    QByteArray pendiente_;
    QStringList lineas_;
};

std::vector<GrabadaInformada> LeeGrabadas(const QStringList& lineas);

// An environment variable as a number, or the default.
int EnteroDelEntorno(const char* nombre, int porDefecto);

// Built with AddressSanitizer: processes start and run several times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kConSanitizador = true;
#else
inline constexpr bool kConSanitizador = false;
#endif

}  // namespace qz::test
