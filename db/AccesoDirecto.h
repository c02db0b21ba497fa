#pragma once

#include <QString>
#include <QStringList>

namespace qz {

// The suite's launch token: written by every program of the suite after the
// @ParametroAdicional pair of the parameter strings it produces.
inline constexpr char kTokenLanzamiento[] = "zelq@";

// The parameter string a desktop shortcut starts the program with. The boxes
// are taken as they stand; the password is never part of it.
QString ArgumentosAccesoDirecto(const QString& servidor, const QString& baseDatos,
                                const QString& usuario);

// The Exec value of a desktop entry that runs `programa` with `argumentos`
// (each one argument), quoted and escaped by the desktop-entry rules.
QString ExecEntradaEscritorio(const QString& programa, const QStringList& argumentos);

// The shortcut's title: the application title, or the program's file name
// when the title is blank; trimmed either way.
QString TituloAccesoDirecto(const QString& tituloAplicacion, const QString& nombrePrograma);

// The program folder a shortcut must carry: QZREMES_HOME made absolute when
// it is set (the program started from the shortcut would otherwise look in
// its own folder), empty when it is not.
QString CarpetaProgramaDelEntorno();

// Creates "<titulo>.desktop" in `carpetaEscritorio` starting `programa` with
// the shortcut's parameter string, and reports the outcome in the suite's
// message boxes ("Acceso Directo"). With a `carpetaPrograma` the entry starts
// the program with QZREMES_HOME set to it. An existing shortcut is left
// untouched. Returns true when a new shortcut was written.
bool CrearAccesoDirecto(const QString& carpetaEscritorio, const QString& titulo,
                        const QString& programa, const QString& servidor,
                        const QString& baseDatos, const QString& usuario,
                        const QString& carpetaPrograma = {});

} // namespace qz
