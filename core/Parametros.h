#pragma once

#include <QString>

#include <optional>

namespace qz {

// The parameter string the suite starts its programs with: pairs of a name,
// "=", a value and ";" (the last ";" may be missing). Names ignore case and
// blanks may stand around names, "=" and values; text belonging to no pair
// is ignored. A value runs from the first "=" of its pair to the pair's end,
// so it may hold "=" but never ";". The first pair of a name counts.
std::optional<QString> LeeParametro(const QString& texto, const QString& nombre);

// The recognised parameters. A missing pair is nullopt; the defaults are
// applied by the start-up road, which knows them.
struct ParametrosLinea {
    std::optional<QString> parametroAdicional;  // @ParametroAdicional
    std::optional<QString> menu;                // @Menu
    std::optional<QString> servidor;            // @Server: "#" for Oracle, "x/" prefix and ":port" allowed
    std::optional<QString> dbName;              // @DbName
    std::optional<QString> usuario;             // @Usuario
    std::optional<QString> usuarioLogeado;      // @UsuarioLogeado
    std::optional<QString> password;            // @Password: never log or show it
    std::optional<QString> caja;                // @Caja
};
ParametrosLinea LeeParametros(const QString& texto);

// The host of a server value: what follows the first "/", cut before
// the first ":". Not trimmed. "A/B:1" gives "B"; "B\C" stays "B\C".
QString ObtieneNombreServidor(const QString& servidor);

}  // namespace qz
