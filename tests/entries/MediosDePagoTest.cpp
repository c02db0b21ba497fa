/*
 * Tests the account classifiers EsCuentaEfectivoORetencion, EsCuentaCheque and
 * EsCuentaChequePropio against MA_CUENTAS rows seeded in SetUp. Each one finds the account by its
 * optional code or its main code, returns whether it has the payment means being tested, and
 * writes the account's description into an out parameter; the cases check both results. Further
 * tests cover the one-argument forms the grid uses and calls with blank codes after the table has
 * been dropped.
 */
#include "tests/entries/EntriesFixture.h"

#include "entries/MediosDePago.h"

namespace qz {
namespace {

class MediosDePago : public EntriesTest {
protected:
    // Descriptions are stored with blanks around them (' %3 ') and expected without, which shows
    // the functions trim them. The payment means are stored in mixed case and with blanks ("EF", "
    // ef ", "ch") to show that comparison ignores both. Account 11201 carries view type "bc" and
    // is the only one that counts as own cheques.
    void SetUp() override {
        EntriesTest::SetUp();
        const char* const cuentas[][5] = {
            // code, optional code, description, payment means, view type
            {"11101", "11101", "Caja en pesos", "EF", ""},
            {"11102", "CAJAUSD", "Caja en dolares", " ef ", ""},
            {"11103", "CHT", "Cheques de terceros", "CH", ""},
            {"11201", "11201", "Banco cta. cte.", "ch", "bc"},
            {"11301", "RIB", "Retenciones IIBB", "RI", ""},
            {"21101", "21101", "Proveedores", "", ""},
        };
        for (const auto& c : cuentas)
            Ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago, TipoVista) "
                                   "VALUES ('%1', '%2', ' %3 ', '%4', '%5')")
                        .arg(c[0], c[1], c[2], c[3], c[4]));
    }
};

TEST_F(MediosDePago, ClasificaLaCuenta) {
    enum Prueba { Efectivo, Cheque, ChequePropio };
    struct Caso {
        const char* nombre;
        Prueba prueba;
        QString codigoOpcional;
        QString codigo;
        bool esperado;
        QString descripcion;
    };
    // EF and RI count as cash or withholding, and CH counts as cheques. An optional-code argument
    // that is really a main code still finds the account. An unknown account leaves the
    // description as "previa".
    const Caso casos[] = {
        {"cash by main code", Efectivo, "", "11101", true, "Caja en pesos"},
        {"cash written with blanks and lower case", Efectivo, "", "11102", true, "Caja en dolares"},
        {"cash by optional code", Efectivo, "CAJAUSD", "", true, "Caja en dolares"},
        {"cash: the optional road falls back to the main code", Efectivo, "11102", "", true, "Caja en dolares"},
        {"a withholding", Efectivo, "RIB", "", true, "Retenciones IIBB"},
        {"an account without means", Efectivo, "", "21101", false, "Proveedores"},
        {"cheques by main code", Cheque, "", "11103", true, "Cheques de terceros"},
        {"cheques by optional code", Cheque, "CHT", "", true, "Cheques de terceros"},
        {"the line's own code, whatever its optional code", Cheque, "11103", "", true, "Cheques de terceros"},
        {"a bank account is cheques too", Cheque, "11201", "", true, "Banco cta. cte."},
        {"cash is no cheque", Cheque, "11101", "", false, "Caja en pesos"},
        {"an unknown account", Cheque, "99999", "", false, "previa"},
        {"own cheques: a bank account", ChequePropio, "11201", "", true, "Banco cta. cte."},
        {"third-party cheques are not own", ChequePropio, "11103", "", false, "Cheques de terceros"},
        {"own cheques by main code", ChequePropio, "", "11201", true, "Banco cta. cte."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The description is preset to "previa" so the test can tell whether a function wrote to
        // it.
        QString descripcion = "previa";
        // A copy is made because EsCuentaChequePropio takes the code as a non-const out parameter.
        QString codigo = c.codigo;
        switch (c.prueba) {
        case Efectivo: EXPECT_EQ(EsCuentaEfectivoORetencion(c.codigoOpcional, descripcion, c.codigo), c.esperado); break;
        case Cheque: EXPECT_EQ(EsCuentaCheque(c.codigoOpcional, descripcion, c.codigo), c.esperado); break;
        case ChequePropio:
            EXPECT_EQ(EsCuentaChequePropio(c.codigoOpcional, codigo, QString(), descripcion), c.esperado);
            break;
        }
        EXPECT_EQ(descripcion, c.descripcion);
    }
}

// When the account is found by optional code "BNA", its main code 11201 is written back into
// codigo.
TEST_F(MediosDePago, ChequePropioDevuelveElCodigoPrincipal) {
    Ejecuta("UPDATE MA_CUENTAS SET CodigoOpcional = 'BNA' WHERE CODIGO = '11201'");
    QString codigo, descripcion;
    EXPECT_TRUE(EsCuentaChequePropio("BNA", codigo, QString(), descripcion));
    EXPECT_EQ(codigo, "11201");
}

// The grid refuses the amount of a line whose account holds cheques that are
// not own cheques, whatever optional code the account carries.
TEST_F(MediosDePago, ComoPreguntaLaGrilla) {
    struct Caso {
        const char* cuenta;
        bool bloqueada;
    };
    const Caso casos[] = {{"11101", false}, {"11103", true}, {"11201", false}, {"21101", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        // The expression the grid evaluates. Only 11103 is blocked, because 11201 holds cheques
        // but they are own cheques.
        EXPECT_EQ(EsCuentaCheque(c.cuenta) && !EsCuentaChequePropio(c.cuenta), c.bloqueada);
    }
}

// The views are dropped before the table they read. With blank or empty codes every function
// returns false, and no error dialog appears.
TEST_F(MediosDePago, SinCodigosNoConsulta) {
    Ejecuta("DROP VIEW VT_MP_PAGOS");
    Ejecuta("DROP VIEW SS_MA_CUENTAS");
    Ejecuta("DROP TABLE MA_CUENTAS");
    QString descripcion, codigo;
    EXPECT_FALSE(EsCuentaEfectivoORetencion(" ", descripcion, QString()));
    EXPECT_FALSE(EsCuentaCheque(" ", descripcion, QString()));
    EXPECT_FALSE(EsCuentaChequePropio(QString(), codigo, QString(), descripcion));
    EXPECT_EQ(dialogos.count(), 0);
}

}  // namespace
}  // namespace qz
