/*
 * Tests ConfiguraBarraEstado, which fills the working form's status bar panels from the
 * connection, the logged-in user, the box and a message. It also tests TextoVersion, which formats
 * the application version. Before each test the fixture opens the demo copy, names the server SRV1
 * and sizes the bar 9240 wide. The tests then check panel texts, tooltips, widths and the rows the
 * call may add to V_TA_Cajas.
 */
#include "core/BarraEstado.h"

#include "StartupFixture.h"
#include "core/StatusBar.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>

namespace qz {
namespace {

// The working form's bar, with the panels the form builds.
class BarraEstadoTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        Conecta();
        gDB().gServidor = QStringLiteral("SRV1");
        AgregaPanelesBarra(barra);
        barra.resize(9240, 20);
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.151"));
    }
    // Returns the text of the panel with the given key; that panel must exist.
    QString texto(const char* key) const { return barra.Panel(QString::fromLatin1(key))->text(); }

    StatusBar barra;
};

TEST_F(BarraEstadoTest, FillsThePanelsAndSharesTheWidth) {
    gUsuarioLogeado = QStringLiteral("CAJERO");
    gCaja = QStringLiteral("2");
    ConfiguraBarraEstado(barra, QStringLiteral("hola"));
    EXPECT_EQ(texto("VERSION"), QStringLiteral("V.1.0.151"));
    EXPECT_EQ(texto("SERVER"), QStringLiteral("Srv: SRV1"));
    EXPECT_EQ(texto("BASEDEDATOS"), QStringLiteral("Db: ") + gDB().gDBName);
    EXPECT_EQ(texto("USUARIO"), QStringLiteral("Uid: CAJERO"));
    EXPECT_EQ(texto("CAJA"), QStringLiteral("2 CAJA MOSTRADOR"));
    EXPECT_EQ(texto("MENSAJE"), QStringLiteral("hola"));
    EXPECT_EQ(barra.Panel(6)->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    for (const char* key : {"SERVER", "USUARIO", "BASEDEDATOS", "CAJA"})
        EXPECT_EQ(barra.Panel(QString::fromLatin1(key))->toolTip(), texto(key)) << key;
    EXPECT_TRUE(barra.Panel(QStringLiteral("VERSION"))->toolTip().isEmpty());
    // The 9240 width is shared out by fixed fractions: 462 is 5%, 1386 is 15%, 924 is 10% and 2772
    // is 30%, which add back up to 9240.
    const int anchos[] = {462, 1386, 1386, 1386, 924, 924, 2772};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(barra.Ancho(i + 1), anchos[i]) << i + 1;
    // Box 2 already has a row, so none is added.
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 4);
}

TEST_F(BarraEstadoTest, MissingBoxGetsItsRowAndAnEmptyUserShowsTheDatabaseLogin) {
    gCaja.clear();
    // Box codes are stored right-aligned in four characters, so box 1 is "   1".
    Ejecuta(QStringLiteral("DELETE FROM V_TA_Cajas WHERE IdCajas = '   1'"));
    gDB().gUsuario = QStringLiteral("sa");
    ConfiguraBarraEstado(barra, QString());
    // An empty box becomes box 1, whose missing row is created as "CAJA 1"; an empty logged-in
    // user shows the database login instead.
    EXPECT_EQ(gCaja, QStringLiteral("1"));
    EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT Descripcion FROM V_TA_Cajas WHERE IdCajas = '   1'"))),
              QStringLiteral("CAJA 1"));
    EXPECT_EQ(texto("CAJA"), QStringLiteral("1 CAJA 1"));
    EXPECT_EQ(texto("USUARIO"), QStringLiteral("Uid: sa"));
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(BarraEstadoTest, BoxWithABlankDescriptionKeepsItsRow) {
    Ejecuta(QStringLiteral("UPDATE V_TA_Cajas SET Descripcion = '' WHERE IdCajas = '   4'"));
    gCaja = QStringLiteral("4");
    ConfiguraBarraEstado(barra, QString());
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("IdCajas = '   4'")), 1);
    // A blank description shows as the code and a space, and the row is neither replaced nor
    // duplicated.
    EXPECT_EQ(texto("CAJA"), QStringLiteral("4 "));
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(BarraEstadoTest, BoxCodeWithAQuoteReachesBothColumns) {
    gCaja = QStringLiteral("9'");
    ConfiguraBarraEstado(barra, QString());
    // The quote is doubled in the SQL literal; the code, padded to four characters, is "  9'".
    EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT Descripcion FROM V_TA_Cajas WHERE IdCajas = '  9'''"))),
              QStringLiteral("CAJA 9'"));
    EXPECT_EQ(texto("CAJA"), QStringLiteral("9' CAJA 9'"));
}

TEST_F(BarraEstadoTest, ASecondCallChangesOnlyTheMessage) {
    ConfiguraBarraEstado(barra, QStringLiteral("uno"));
    gDB().gServidor = QStringLiteral("OTRO");
    barra.resize(1000, 20);
    Ejecuta(QStringLiteral("DELETE FROM V_TA_Cajas WHERE IdCajas = '   1'"));
    ConfiguraBarraEstado(barra, QStringLiteral("dos"));
    // A second call changes only the message: the server text, the widths set from the first size
    // and the box rows stay as they were.
    EXPECT_EQ(texto("MENSAJE"), QStringLiteral("dos"));
    EXPECT_EQ(texto("SERVER"), QStringLiteral("Srv: SRV1"));
    EXPECT_EQ(barra.Ancho(7), 2772);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("IdCajas = '   1'")), 0);
}

TEST(TextoVersion, PlainDecimalNumbers) {
    EXPECT_EQ(TextoVersion(QStringLiteral("1.0.151")), QStringLiteral("V.1.0.151"));
    // Missing parts become 0 and leading zeros are dropped, so "02.3" reads as 2.3.0.
    EXPECT_EQ(TextoVersion(QStringLiteral("02.3")), QStringLiteral("V.2.3.0"));
    EXPECT_EQ(TextoVersion(QString()), QStringLiteral("V.0.0.0"));
}

}  // namespace
}  // namespace qz
