// Text as the embedded engine stores it: what a cashier typed comes back as
// typed, whichever road the statement takes to the engine (its literals
// bound from a kept plan, the text translated anew, or '?' parameters). A
// lone UTF-16 surrogate, which is no character, is stored as U+FFFD and does
// not swallow the character after it.
#include "outside/data/ado/Command.h"
#include "outside/data/ado/DataAccessSettings.h"
#include "tests/outside/AdoTestDatabase.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace qz::ado {
namespace {

struct Camino {
    const char* nombre;
    bool preparadas;  // the engine keeps each shape prepared, its literals bound
    bool parametro;   // the text travels as a '?' parameter
};

QString Guardado(Connection& cn, const Camino& camino, const QString& texto) {
    cn.Execute(QStringLiteral("DELETE FROM NOTAS"));
    if (camino.parametro) {
        Command cmd;
        cmd.setActiveConnection(std::shared_ptr<Connection>(&cn, [](Connection*) {}));
        cmd.setCommandText(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES (?, 1)"));
        cmd.Execute(nullptr, {Variant(texto)});
    } else {
        cn.Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('%1', 1)").arg(texto));
    }
    auto rs = cn.Execute(QStringLiteral("SELECT Texto FROM NOTAS"));
    return CStr(rs->Fields(0).Value());
}

// Runs `check` on a connection of each road's settings.
template <typename Check>
void OnEachRoad(std::initializer_list<Camino> caminos, Check check) {
    test::AdoTestDatabase base;
    for (const Camino& camino : caminos) {
        SCOPED_TRACE(camino.nombre);
        DataAccessSettings ajustes = CurrentDataAccessSettings();
        ajustes.preparedStatements = camino.preparadas;
        SetDataAccessSettings(ajustes);
        auto cn = base.open();
        check(*cn, camino);
        cn->Close();
    }
    ResetDataAccessSettings();
}

TEST(StoredText, ALoneSurrogateIsStoredAsTheReplacementCharacterOnEveryRoad) {
    struct Caso {
        const char* nombre;
        QString escrito;
        QString guardado;
    };
    const QChar alta(static_cast<char16_t>(0xD800));
    const QChar baja(static_cast<char16_t>(0xDC00));
    const QChar reemplazo(QChar::ReplacementCharacter);
    const QString par = QString::fromUcs4(U"\U0001F600");
    const Caso casos[] = {
        {"high surrogate before a letter", QString(alta) + u'z', QString(reemplazo) + u'z'},
        {"high surrogate at the end", QStringLiteral("caja") + alta, QStringLiteral("caja") + reemplazo},
        {"low surrogate alone", QString(baja) + u'z', QString(reemplazo) + u'z'},
        {"two high surrogates", QString(alta) + alta + u'z', QString(reemplazo) + reemplazo + u'z'},
        {"a real pair stays", QStringLiteral("a") + par + u'b', QStringLiteral("a") + par + u'b'},
        {"accents stay", QStringLiteral("Remesa Pérez Ñandú"), QStringLiteral("Remesa Pérez Ñandú")},
    };
    OnEachRoad({{"kept plan", true, false}, {"translated anew", false, false}, {"parameter", true, true}},
               [&](Connection& cn, const Camino& camino) {
                   for (const Caso& c : casos) {
                       SCOPED_TRACE(c.nombre);
                       const QString guardado = Guardado(cn, camino, c.escrito);
                       EXPECT_EQ(guardado, c.guardado) << guardado.toStdU16String().size();
                   }
               });
}

// The engine tells plain ASCII texts from the others by their bytes, eight at
// a time: a letter beyond ASCII is found wherever it stands, first, last or
// between two such groups.
TEST(StoredText, ALetterBeyondAsciiComesBackAsTypedWhereverItStands) {
    OnEachRoad({{"kept plan", true, false}, {"translated anew", false, false}}, [](Connection& cn, const Camino& camino) {
        for (const QString& llano : {QString(), QStringLiteral("CAJA"), QStringLiteral("CAJA CENTRAL REMESA 01")}) {
            for (qsizetype lugar = 0; lugar <= llano.size(); ++lugar) {
                for (const QChar letra : {QChar(u'\u00D1'), QChar(u'\u00FF'), QChar(u'\u20AC')}) {
                    const QString escrito = QString(llano).insert(lugar, letra);
                    SCOPED_TRACE(escrito.toStdString());
                    EXPECT_EQ(Guardado(cn, camino, escrito), escrito);
                }
            }
            EXPECT_EQ(Guardado(cn, camino, llano), llano);
        }
    });
}

}  // namespace
}  // namespace qz::ado
