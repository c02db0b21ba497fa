/*
 * Checks the reading of name=value pairs from a launch parameter text. LeeParametro finds one
 * name, LeeParametros fills a ParametrosLinea from the launcher's child string, and
 * ObtieneNombreServidor cuts a server name down to its host. Each table row runs under its name,
 * so a failing case reports itself.
 */
#include "core/Parametros.h"

#include <gtest/gtest.h>

#include <optional>

namespace qz {
namespace {

using Opt = std::optional<QString>;

// expected is nullopt when the name must be absent, and an empty text when it is present with no
// value.
struct Case {
    const char* name;
    const char* texto;
    const char* parametro;
    Opt expected;
};

// Every case reads one name out of one text.
const Case kCases[] = {
    {"plain pair", "@Server=SQL1;", "@Server", "SQL1"},
    {"names in any case", "@SERVER=A;", "@server", "A"},
    {"blanks around names, = and values", "  @DbName  =  EMPRESA  ;", "@DbName", "EMPRESA"},
    {"missing final semicolon takes the rest", "@Server=A; @Caja=2", "@Caja", "2"},
    {"long additional parameter without semicolon", "@ParametroAdicional=@DESDEPDV|1|2|3|4|5|6|7|8",
     "@ParametroAdicional", "@DESDEPDV|1|2|3|4|5|6|7|8"},
    {"absent name", "@Server=A;", "@Caja", std::nullopt},
    {"empty value is present", "@Caja=;", "@Caja", ""},
    {"blank value is present and empty", "@UsuarioLogeado = ;", "@UsuarioLogeado", ""},
    {"a password keeps its equals signs", "@Usuario=ANA; @Password=a=b==c;", "@Password", "a=b==c"},
    {"a name inside another name is not taken", "@UsuarioLogeado=ANA;", "@Usuario", std::nullopt},
    {"the longer name is found", "@Usuario=JUAN;@UsuarioLogeado=ANA;", "@UsuarioLogeado", "ANA"},
    {"the shorter name is found after the longer", "@UsuarioLogeado=ANA;@Usuario=JUAN;", "@Usuario", "JUAN"},
    {"a name inside a value is not taken", "@ParametroAdicional=X @Caja=9 Y; @Caja=3;", "@Caja", "3"},
    {"first pair of a name counts", "@Caja=1;@Caja=2;", "@Caja", "1"},
    {"launch token and stray text are ignored", " ; @server=S; zelq@ ; @UsuarioLogeado = ANA; @Caja=2;",
     "@UsuarioLogeado", "ANA"},
    {"stray word before a name", "zelq@ @Caja=4;", "@Caja", "4"},
    {"Oracle mark stays in the value", "@Server=#ORA1;", "@Server", "#ORA1"},
};

// Names match in any case and only whole, blanks around them are trimmed, and a value runs to the
// next semicolon or the end, keeping its equals signs. The first pair of a name wins, and a name
// written inside another pair's value is not taken, so @Caja=9 inside the additional parameter
// loses to @Caja=3.
TEST(Parametros, ReadsOnePairByName) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeeParametro(QString::fromUtf8(c.texto), QString::fromUtf8(c.parametro)), c.expected);
    }
}

TEST(Parametros, ReadsTheLaunchersChildString) {
    // As the launcher writes it for the programs it starts.
    const QString texto = QStringLiteral(
        " ; @server=SRV; @dbname=EMPRESA; @usuario=ANA; @Password=se=creta; @ParametroAdicional=@DESDEPDV|1; "
        "zelq@ ; @UsuarioLogeado = ANA; @Caja=2;");
    const ParametrosLinea p = LeeParametros(texto);
    EXPECT_EQ(p.servidor, Opt("SRV"));
    EXPECT_EQ(p.dbName, Opt("EMPRESA"));
    EXPECT_EQ(p.usuario, Opt("ANA"));
    EXPECT_EQ(p.usuarioLogeado, Opt("ANA"));
    EXPECT_EQ(p.password, Opt("se=creta"));
    EXPECT_EQ(p.parametroAdicional, Opt("@DESDEPDV|1"));
    EXPECT_EQ(p.caja, Opt("2"));
    // The launcher's string carries no menu pair, so menu stays empty.
    EXPECT_EQ(p.menu, std::nullopt);
}

// An empty text must leave every one of the eight fields absent.
TEST(Parametros, EmptyTextHasNoPairs) {
    const ParametrosLinea p = LeeParametros(QString());
    EXPECT_FALSE(p.servidor || p.dbName || p.usuario || p.usuarioLogeado || p.password || p.caja ||
                 p.parametroAdicional || p.menu);
}

// Only a slash and a colon cut the name: the host is what follows the first slash, up to a colon.
// So A/B:1 gives B and x/y/z gives y/z, while backslashes and blanks are kept.
TEST(Parametros, ServerNameRules) {
    const struct {
        const char* servidor;
        const char* host;
    } kServers[] = {
        {"SRV", "SRV"}, {"A/B:1", "B"}, {"B\\C", "B\\C"}, {"B:1433", "B"}, {"x/y/z", "y/z"}, {" B ", " B "}, {"", ""},
    };
    for (const auto& s : kServers) {
        SCOPED_TRACE(s.servidor);
        EXPECT_EQ(ObtieneNombreServidor(QString::fromUtf8(s.servidor)), QString::fromUtf8(s.host));
    }
}

}  // namespace
}  // namespace qz
