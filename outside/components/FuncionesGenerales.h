#pragma once

#include "base/Currency.h"
#include "base/StepRunner.h"
#include "base/Variant.h"
#include "base/VbError.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace qz {

// The general functions of the component library: conversions, Null-safe
// values, text trimming and fitting, the run-time error dialog, the date
// picker and the password-scrambling pair. Parameters the library took by
// reference to hand back a result are return values here.
class FuncionesGenerales {
public:
    // Numbers are read in the workstation's format (QLocale() unless set).
    FuncionesGenerales();
    explicit FuncionesGenerales(const QLocale& locale);
    void setLocale(const QLocale& locale) { locale_ = locale; }
    const QLocale& locale() const { return locale_; }

    // The amount in a text a person typed, read in the workstation's
    // regional form ("250.000" and "1.500,25" in Argentina): four decimals,
    // half to even; a text that is no number gives 0; VbError 6 beyond the
    // range. The program's own plain texts ("1234.5") have a reader of their
    // own (NumberReading.h), never this one. The Variant form takes numbers
    // as they are and Null as 0.
    Currency ConvierteMoneda(const QString& texto) const;
    Currency ConvierteMoneda(const Variant& valor) const;
    Currency ConvierteMoneda(const char* texto) const { return ConvierteMoneda(QString::fromUtf8(texto)); }
    int32_t ConvierteEntero(const QString& texto) const;
    double ConvierteDoble(const QString& texto) const;
    // True for a number, or a typed text that is wholly one.
    bool EsNumerico(const Variant& valor) const;

    // Null becomes Empty, which reads as "", 0 and False.
    Variant ValorSinNulo(const Variant& valor) const;

    // The text without any occurrence of the given characters (empty ones
    // are skipped); nothing else changes.
    QString QuitaCaracteres(const QString& texto, const QString& car1, const QString& car2 = {},
                            const QString& car3 = {}) const;
    // Every occurrence replaced, case sensitive.
    QString ReemplazaCaracter(const QString& texto, const QString& caracter,
                              const QString& reemplazo) const;
    // Every occurrence replaced, left to right, case ignored (the texts are
    // SQL statements and table names).
    QString ReemplazaTexto(const QString& texto, const QString& buscar, const QString& reemplazo) const;
    // Words separated by blanks, tabs or line ends.
    int CuentaPalabras(const QString& texto) const;
    // Letters and digits only (card and member numbers as swiped or typed).
    QString LimpiaTexto(const QString& texto) const;

    // Exactly `largo` characters: cut, or blanks added on the right.
    QString LargoFijo(const QString& texto, int largo) const;
    // Exactly `ancho` characters: cut, or blanks added on the left.
    QString AjustaAncho(const QString& texto, int ancho) const;
    // The code as the suite's tables store it: trimmed and right-aligned with
    // leading blanks ("   1"). A code longer than the width is returned
    // trimmed and uncut, so that it matches nothing rather than another code.
    QString FormatoCodigo(const QString& codigo, int ancho) const;
    // Without a width the text comes back unchanged.
    QString FormatoCodigo(const QString& codigo) const { return codigo; }
    // The folder ended with one folder separator. On this platform that is
    // "/"; a folder already ending with "/" or "\" is left as it is, and an
    // empty folder stays empty (a bare file name then means the current
    // folder, never the root of the disk).
    QString AgregaBarra(const QString& carpeta) const;

    // True when the value equals an element of the list, case ignored.
    bool EstaEnLista(const QString& valor, const QStringList& lista) const;

    // Forms prepare themselves in their constructors; kept for the callers.
    void PreparaFormulario(QWidget* formulario, bool opcion) const;

    // Asks for a date in a small calendar dialog; nullopt when cancelled.
    std::optional<QDate> PideFecha(const QDate& inicial = {}, QWidget* padre = nullptr) const;

    // The run-time error dialog, through the message-box adapter: the error's
    // number and description and the routine name, with Abort, Retry and
    // Ignore unless other buttons are given. Returns the answer: vbRetry (4)
    // runs the failing step again, vbIgnore (5) goes on, any other leaves.
    int DialogoError(const VbError& error, const QString& rutina = {}) const;
    int DialogoError(const VbError& error, int botones, const QString& rutina) const;
    // The same dialog as the question of the step runner.
    ErrorAnswer PreguntaError(const QString& rutina) const;

    // The scrambling pair for stored passwords (see Scrambler.h).
    // CodificaTexto raises VbError 75 when the installation key cannot be
    // created or read, and when it is missing while the program folder's
    // files hold texts scrambled under it. DecodificaTexto returns "" for a
    // blank text; for a text it cannot unscramble it returns "", sets *ok
    // false and puts the cause, in Spanish, into *motivo.
    QString CodificaTexto(const QString& texto) const;
    QString DecodificaTexto(const QString& texto, bool* ok = nullptr, QString* motivo = nullptr) const;

    // Tests answer the date picker instead of a user.
    using DateAsker = std::function<std::optional<QDate>(const QDate&)>;
    static void SetDateAskerForTest(DateAsker asker);

private:
    QLocale locale_;
};

// The program-wide instance, created on first use.
FuncionesGenerales& gFuncionesGenerales();

} // namespace qz
