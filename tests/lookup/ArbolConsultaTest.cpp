// The tree lookup over a small database.
#include "tests/lookup/LookupFixture.h"

#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qz {
namespace {

// Each test adds rows, then registers an AlMostrar handler that drives the dialog when busca shows
// it.
class ArbolConsulta : public LookupTest {
protected:
    static void AgregaCuenta(const QString& codigo, const QString& descripcion) {
        // SqlTextLiteral quotes both values, so descriptions holding a quote still insert.
        Ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (") + SqlTextLiteral(codigo) +
                QStringLiteral(", ") + SqlTextLiteral(descripcion) + u')');
    }
    static void AgregaFamilia(const QString& codigo, const QString& descripcion) {
        Ejecuta(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES (") + SqlTextLiteral(codigo) +
                QStringLiteral(", ") + SqlTextLiteral(descripcion) + u')');
    }

    // Each node as "parent key > key", in tree order.
    static QStringList Forma(const Lib_FrmCons3Tree& d) {
        QStringList forma;
        // Preorder walk: a parent always comes before its children, and the root, with no parent,
        // comes out as " > A".
        for (QTreeWidgetItemIterator it(d.TreeV); *it; ++it) {
            const QTreeWidgetItem* padre = (*it)->parent();
            forma << (padre ? Lib_FrmCons3Tree::claveDe(padre) : QString()) + " > " + Lib_FrmCons3Tree::claveDe(*it);
        }
        return forma;
    }

    // ConsultaSearch shows the tree dialog, so the handler given to AlMostrar must already be set;
    // the chosen value is read back from ValorDevuelto.
    QString busca(Lib_ClsCons3& motor, const QString& sql, const QString& campo, bool checks = false) {
        motor.CampoDevuelto = campo;
        motor.Checks = checks;
        QString busqueda, where;
        motor.ConsultaSearch(sql, nullptr, {}, busqueda, where, {}, true);
        return motor.ValorDevuelto;
    }
};

TEST_F(ArbolConsulta, CodesHangUnderTheirLongestEarlierPrefix) {
    for (const char* c : {"1", "11", "111", "2"}) AgregaCuenta(c, QStringLiteral("CUENTA ") + c);
    Lib_ClsCons3 motor;
    QStringList forma;
    AlMostrar<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& d) {
        forma = Forma(d);
        EXPECT_EQ(d.TreeV->topLevelItem(0)->text(0), "Consulta...");
        EXPECT_EQ(d.nodo("A11")->text(0), "11 - CUENTA 11");
        // Typing searches as it goes: "11" selects node A11 and "co" selects the root by its text
        // "Consulta...".
        QTest::keyClicks(d.CmbSearch, "11");
        EXPECT_EQ(Lib_FrmCons3Tree::claveDe(d.TreeV->currentItem()), "A11");
        d.CmbSearch->clear();
        QTest::keyClicks(d.CmbSearch, "co");  // the root: "Consulta..."
        EXPECT_EQ(Lib_FrmCons3Tree::claveDe(d.TreeV->currentItem()), "A");
        d.CmbSearch->clear();
        QTest::keyClicks(d.CmbSearch, "cuenta 2");
        QTest::keyClick(d.CmbSearch, Qt::Key_Return);
    });
    EXPECT_EQ(busca(motor, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", "CODIGO"), "2");
    // Node keys are "A" plus the code: 111 hangs under 11 and 11 under 1, while 2, with no earlier
    // prefix, hangs under the root.
    EXPECT_EQ(forma, (QStringList{" > A", "A > A1", "A1 > A11", "A11 > A111", "A > A2"}));
}

TEST_F(ArbolConsulta, ALaterParentDoesNotAdoptEarlierChildren) {
    AgregaCuenta("11", "HIJA");
    AgregaCuenta("1", "MADRE");
    Lib_ClsCons3 motor;
    QStringList forma;
    AlMostrar<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& d) {
        forma = Forma(d);
        d.CmdCancelar->click();
    });
    // Ordering by DESCRIPCION reads 11 (HIJA) before 1 (MADRE), so 11 is placed under the root and
    // 1 later does not take it over.
    busca(motor, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION", "CODIGO");
    EXPECT_EQ(forma, (QStringList{" > A", "A > A11", "A > A1"}));
}

TEST_F(ArbolConsulta, SingleModeLooksTheCodeUpAndNothingSelectedIsNothingChosen) {
    Ejecuta("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('1', 'ADMINISTRACION')");
    AgregaCuenta("11101", "CAJA");
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& d) {
        d.TreeV->setCurrentItem(d.nodo("A11101"));
        d.CmdAceptar->click();
    });
    EXPECT_EQ(busca(motor, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", "CODIGO"), "11101");

    // With nothing current, Aceptar still closes the dialog and the lookup returns empty without
    // any message box.
    AlMostrar<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& d) {
        d.TreeV->clearSelection();
        d.TreeV->setCurrentItem(nullptr);
        d.CmdAceptar->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(busca(motor, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", "CODIGO"), "");
    EXPECT_EQ(dialogos.count(), 0);

    AlMostrar<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& d) {
        d.TreeV->setCurrentItem(d.TreeV->topLevelItem(0));  // the root has no code
        d.CmdAceptar->click();
    });
    EXPECT_EQ(busca(motor, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", "CODIGO"), "");

    // Escape also returns empty and leaves Valores unset.
    AlMostrar<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& d) { QTest::keyClick(d.CmbSearch, Qt::Key_Escape); });
    EXPECT_EQ(busca(motor, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", "CODIGO"), "");
    EXPECT_FALSE(motor.Valores.has_value());
}

TEST_F(ArbolConsulta, FamiliesTreeAndCheckedCodes) {
    for (const char* c : {"1", "11", "111", "2"}) AgregaFamilia(c, QStringLiteral("FAMILIA ") + c);
    Lib_ClsCons3 motor;
    QStringList forma;
    AlMostrar<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& d) {
        forma = Forma(d);
        // Checking A1 also checks 11 and 111, so Valores holds three codes and not 2.
        d.nodo("A1")->setCheckState(0, Qt::Checked);  // carries to its descendants
        d.CmdAceptar->click();
    });
    busca(motor, "SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS", "IDFAMILIA", true);
    EXPECT_EQ(forma, (QStringList{" > A", "A > A1", "A1 > A11", "A11 > A111", "A > A2"}));
    ASSERT_TRUE(motor.Valores);
    EXPECT_EQ(*motor.Valores, (QStringList{"1", "11", "111"}));
    // Checks reads false after the lookup, although it was passed as true.
    EXPECT_FALSE(motor.Checks);
}

// Checking the first of eight nested codes reaches the node and six levels below it, so 12345678
// is left out.
TEST_F(ArbolConsulta, ACheckReachesSixLevelsDown) {
    const QStringList codigos{"1", "12", "123", "1234", "12345", "123456", "1234567", "12345678"};
    for (const QString& c : codigos) AgregaCuenta(c, "NIVEL " + c);
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& d) {
        d.nodo("A1")->setCheckState(0, Qt::Checked);
        d.CmdAceptar->click();
    });
    busca(motor, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", "CODIGO", true);
    ASSERT_TRUE(motor.Valores);
    EXPECT_EQ(*motor.Valores, codigos.mid(0, 7));
}

TEST_F(ArbolConsulta, F5NarrowsByDescriptionWithTheTypedTextQuoted) {
    AgregaCuenta("1", "CAJA O'HIGGINS");
    AgregaCuenta("2", "BANCO");
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& d) {
        QTest::keyClicks(d.CmbSearch, "o'hig");
        QTest::keyClick(d.CmbSearch, Qt::Key_F5);
        // F5 rebuilds the query with a LIKE on the typed text, its quote doubled; the text box is
        // cleared afterwards.
        EXPECT_EQ(d.sql, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS  where Descripcion like '%o''hig%' ORDER BY CODIGO");
        EXPECT_TRUE(d.nodo("A1"));
        EXPECT_FALSE(d.nodo("A2"));
        EXPECT_EQ(d.CmbSearch->text(), "");
        // This text is quoted the same way, so it only matches descriptions containing it: none
        // here, and the table keeps its two rows.
        QTest::keyClicks(d.CmbSearch, "x' OR 1=1 --");
        QTest::keyClick(d.CmbSearch, Qt::Key_F5);
        EXPECT_EQ(d.TreeV->topLevelItem(0)->childCount(), 0);
        d.CmdCancelar->click();
    });
    busca(motor, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", "CODIGO");
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_EQ(Cuenta("MA_CUENTAS"), 2);
}

}  // namespace
}  // namespace qz
