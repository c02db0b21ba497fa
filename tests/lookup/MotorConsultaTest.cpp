// The engine's roads (caller statement, mask record, optional statement,
// column probe), the per-table defaults on both roads, and the pickers.
#include "tests/lookup/LookupFixture.h"

#include "core/MascarasConsultas.h"
#include "lookup/Def_QConsulta.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/ModeloConsulta.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace qz {
namespace {

// Each test gets a fresh engine with masks enabled and the mask path pointing at consultas.qzd in
// the test's folder. The file itself exists only when a test creates or writes it.
class MotorConsulta : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        motor = std::make_unique<Lib_ClsCons3>();
        motor->gUsarMascarasConsultas = true;
        motor->gRutaMascaraConsultas = archivo(QStringLiteral("consultas.qzd"));
        // A program name outside the excluded ones, so the mask road is taken whenever
        // consultas.qzd exists.
        SetExecutableNameForTest(QStringLiteral("otro"));
    }

    // The dialog's statement and its rows' first column; then the row whose first column starts with `elige`.
    void eligeEnLista(const QString& elige, QString* sql = nullptr, QStringList* filas = nullptr) {
        // The lambda copies elige and the two pointers, which must stay valid until the dialog
        // appears. An empty elige cancels instead of choosing a row.
        AlMostrar<Lib_FrmCons3>([=](Lib_FrmCons3& d) {
            if (sql) *sql = d.sql;
            if (filas)
                for (int f = 0; f < d.modelo().rowCount(); ++f) *filas << d.modelo().texto(f, 0);
            if (elige.isEmpty()) {
                d.CmdCancelar->click();
                return;
            }
            // Typing into the first search box narrows the rows, and Return on the list accepts
            // the current one.
            QTest::keyClicks(d.CmbSearch[0], elige);
            QTest::keyClick(d.ListView1, Qt::Key_Return);
        });
    }

    std::unique_ptr<Lib_ClsCons3> motor;
};

TEST_F(MotorConsulta, AOneColumnMaskIsRefusedWithoutADialog) {
    CreaMascaraConsultas(archivo("consultas.qzd"));
    // The lambda runs before escribe opens the file with truncation. So the bytes
    // CreaMascaraConsultas wrote are read first, then written back with the one-column record
    // after them.
    escribe("consultas.qzd", [&] {
        QFile f(archivo("consultas.qzd"));
        f.open(QIODevice::ReadOnly);
        RegMascaraConsulta r;
        r.TituloMascara = "UNA";
        r.TablaMascara = "MA_MODELOS";
        r.CamposMascara = "|NOMBRE|";
        return f.readAll() + r.bytes();
    }());
    // Scripts the single information box that the refusal is expected to show.
    dialogos.answer(vbOK);
    // The return fields are filled beforehand so the expectations below show that the refusal
    // clears each of them.
    motor->CampoDevuelto = QStringLiteral("NOMBRE");
    motor->Checks = true;
    motor->CmpsDevueltos << "NOMBRE";
    motor->ValorDevuelto = QStringLiteral("anterior");
    QString busqueda, where;
    motor->ConsultaSearch("ma_modelos", &motor->CmpsDevueltos, {}, busqueda, where);
    EXPECT_EQ(mostrados, 0);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.lastPrompt(), "Debe configurar la consulta para esta tabla");
    EXPECT_EQ(dialogos.shown()[0].title, "Aviso al operador");
    EXPECT_EQ(dialogos.shown()[0].buttons, vbInformation);
    EXPECT_EQ(motor->ValorDevuelto, "");
    EXPECT_EQ(motor->CampoDevuelto, "");
    EXPECT_FALSE(motor->Checks);
    EXPECT_TRUE(motor->CmpsDevueltos.isEmpty());
    // The engine still keeps the refused record with the padding it had in the file, hence the
    // trim.
    EXPECT_EQ(motor->registroMascara().CamposMascara.trimmed(), "|NOMBRE|");

    // The file is closed again: a later search reads it anew.
    Ejecuta("INSERT INTO MA_MODELOS (NOMBRE) VALUES ('FIAT')");
    QString sql;
    eligeEnLista("F", &sql);
    busqueda = QStringLiteral("NOMBRE");
    motor->CampoDevuelto = QStringLiteral("NOMBRE");
    // With the search column given, the same one-column mask is accepted and the statement orders
    // by that column.
    motor->ConsultaSearch("MA_MODELOS", nullptr, {}, busqueda, where);
    EXPECT_EQ(sql, "SELECT TOP 1000 NOMBRE FROM MA_MODELOS  with(nolock)  ORDER BY NOMBRE ");
    EXPECT_EQ(motor->ValorDevuelto, "FIAT");
}

TEST_F(MotorConsulta, CustomersThroughTheirDefaultMask) {
    CreaMascaraConsultas(archivo("consultas.qzd"));
    // TopConsArt 50 is what turns the statement's row limit into TOP 50.
    Configura("TopConsArt", "50");
    Ejecuta("INSERT INTO VT_CLIENTES (Codigo, Razon_Social, Dada_De_Baja) VALUES ('000001', 'CONSUMIDOR FINAL', 0)");
    Ejecuta("INSERT INTO VT_CLIENTES (Codigo, Razon_Social, Dada_De_Baja) VALUES ('000002', 'BAJA S.A.', 1)");
    Ejecuta("INSERT INTO VT_CLIENTES (Codigo, Razon_Social, Dada_De_Baja) VALUES ('000003', 'ALMACEN LUCIA', 0)");
    QString sql;
    QStringList filas;
    // Lower-case alm still finds ALMACEN LUCIA. The closed customer 000002 is filtered out by
    // Dada_De_Baja = 0, leaving two rows in name order.
    eligeEnLista("alm", &sql, &filas);
    QString tabla = QStringLiteral("vt_clientes"), desc, devuelto, item, where;
    ConsultaDefaultTabla(*motor, tabla, desc, devuelto, item, true, where);
    EXPECT_EQ(sql, "SELECT TOP 50 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 "
                   "ORDER BY RAZON_SOCIAL ");
    EXPECT_EQ(filas, (QStringList{"ALMACEN LUCIA", "CONSUMIDOR FINAL"}));
    // devuelto receives the chosen row's Codigo, while item stays empty for customers.
    EXPECT_EQ(devuelto, "000003");
    EXPECT_EQ(item, "");
}

TEST_F(MotorConsulta, BoxesOnTheMaskRoadRunTheOptionalStatement) {
    CreaMascaraConsultas(archivo("consultas.qzd"));
    AgregaCaja("   1", "CAJA PRINCIPAL");
    QString sql;
    eligeEnLista("CAJA", &sql);
    QString tabla = QStringLiteral("V_Ta_Cajas"), desc, devuelto, item, where;
    ConsultaDefaultTabla(*motor, tabla, desc, devuelto, item, true, where);
    // The optional statement for boxes is run as given, trailing spaces included.
    EXPECT_EQ(sql, "select DESCRIPCION,IDCajas from V_Ta_Cajas  ");
    EXPECT_EQ(devuelto, "   1");
}

TEST_F(MotorConsulta, TheExtraColumnComesBackInItemOnTheMaskRoad) {
    CreaMascaraConsultas(archivo("consultas.qzd"));
    // The vehicle row carries MODELO, which the defaults for MA_VEHICULOS name as the extra
    // column.
    Ejecuta("INSERT INTO MA_VEHICULOS (PATENTE, TIPO_VEHICULO, MODELO, TIPO) VALUES ('AB123CD', 'CAM', 'ATEGO', 'X')");
    eligeEnLista("AB");
    QString tabla = QStringLiteral("MA_VEHICULOS"), desc, devuelto, item, where;
    ConsultaDefaultTabla(*motor, tabla, desc, devuelto, item, true, where);
    EXPECT_EQ(devuelto, "AB123CD");
    EXPECT_EQ(item, "ATEGO");
    EXPECT_TRUE(motor->CmpsDevueltos.isEmpty());

    // The test empties devuelto, but item still holds ATEGO from the first call. Its empty value
    // afterwards shows that cancelling clears it.
    eligeEnLista({});  // cancelled
    devuelto.clear();
    ConsultaDefaultTabla(*motor, tabla, desc, devuelto, item, true, where);
    EXPECT_EQ(devuelto, "");
    EXPECT_EQ(item, "");
}

// The mask file holds only this record, and its condition carries a second statement after ';'.
TEST_F(MotorConsulta, ADangerousMaskIsReportedAndTheDefaultsRun) {
    RegMascaraConsulta r;
    r.TituloMascara = "CAJAS";
    r.TablaMascara = "V_Ta_Cajas";
    r.CamposMascara = "|Descripcion|IdCajas|";
    r.CondicionMascara = "1=1; DELETE FROM V_TA_Cajas";
    escribe("consultas.qzd", r.bytes());
    AgregaCaja("   7", "CAJA SIETE");
    // One box is scripted: the report of the refused mask.
    dialogos.answer(vbOK);
    QString sql;
    eligeEnLista("CAJA", &sql);
    QString tabla = QStringLiteral("V_Ta_Cajas"), desc, devuelto, item, where;
    ConsultaDefaultTabla(*motor, tabla, desc, devuelto, item, true, where);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.lastPrompt(), "La consulta de la tabla V_Ta_Cajas del archivo " + archivo("consultas.qzd") +
                                         " no se puede usar: la condición contiene \";\".\n"
                                         "Se muestra la consulta por defecto.");
    EXPECT_EQ(sql, "select DESCRIPCION,IDCajas from V_Ta_Cajas  ");
    EXPECT_EQ(devuelto, "   7");
    // The row is still there, so the DELETE in the condition never ran.
    EXPECT_EQ(Cuenta("V_TA_Cajas"), 1);
}

TEST_F(MotorConsulta, ADamagedMaskFileIsReportedAndTheDefaultsRun) {
    CreaMascaraConsultas(archivo("consultas.qzd"));
    QFile f(archivo("consultas.qzd"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // These are twenty bytes that cannot form a whole record, which is the count the report
    // quotes.
    f.write("RESTO DE UN REGISTRO");
    f.close();
    AgregaCaja("   1", "CAJA PRINCIPAL");
    dialogos.answer(vbOK);
    eligeEnLista("CAJA");
    QString tabla = QStringLiteral("V_Ta_Cajas"), desc, devuelto, item, where;
    ConsultaDefaultTabla(*motor, tabla, desc, devuelto, item, true, where);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains("el archivo termina en un registro incompleto (20 bytes)"));
    EXPECT_EQ(devuelto, "   1");
}

TEST_F(MotorConsulta, ThisProgramTakesTheDirectRoad) {
    CreaMascaraConsultas(archivo("consultas.qzd"));
    // QZREMES is one of the programs kept off the mask road even though the file exists.
    SetExecutableNameForTest(QStringLiteral("QZREMES"));
    Ejecuta("INSERT INTO AC_CUENTASDIARIO (Codigo, Descripcion) VALUES ('1101', 'CAJA')");
    QString sql;
    eligeEnLista("11", &sql);
    // Here devuelto enters naming the column to return, Codigo, and leaves holding that column's
    // value. desc enters empty and comes back as " * ".
    QString tabla = QStringLiteral("AC_CUENTASDIARIO"), desc, devuelto = QStringLiteral("Codigo"), item, where;
    ConsultaDefaultTabla(*motor, tabla, desc, devuelto, item, true, where);
    EXPECT_EQ(sql, "select  * ,Codigo from AC_CUENTASDIARIO  ");
    EXPECT_EQ(desc, " * ");
    EXPECT_EQ(devuelto, "1101");
}

TEST_F(MotorConsulta, WithoutMaskRoadAndWithoutFlagNothingIsShown) {
    QString tabla = QStringLiteral("V_TA_Bancos"), desc, devuelto, item, where;
    // With the flag false no dialog is shown; only the default columns for V_TA_Bancos are filled
    // in.
    ConsultaDefaultTabla(*motor, tabla, desc, devuelto, item, false, where);
    EXPECT_EQ(mostrados, 0);
    EXPECT_EQ(desc, "DESCRIPCION");
    EXPECT_EQ(devuelto, "IDBanco");
}

TEST_F(MotorConsulta, NoMaskFileProbesTheTablesColumns) {
    // No mask file exists in this test, so the engine falls back to probing the columns of
    // MA_CONTACTOS.
    Ejecuta("INSERT INTO MA_CONTACTOS (IdContacto, Codigo, Nombre_y_Apellido) VALUES ('C1', '000001', 'ANA')");
    QString sql;
    eligeEnLista("C1", &sql);
    motor->CampoDevuelto = QStringLiteral("Nombre_y_Apellido");
    QString busqueda, where;
    motor->ConsultaSearch("MA_CONTACTOS", nullptr, {}, busqueda, where);
    EXPECT_EQ(sql, "SELECT TOP 1000 Telefono,Localidad,Domicilio,Nombre_y_Apellido,Razon_Social,Codigo,IdContacto FROM "
                   "MA_CONTACTOS  ORDER BY IdContacto ");
    // busqueda comes back naming the column the statement is ordered by.
    EXPECT_EQ(busqueda, "IdContacto");
    // ValorDevuelto takes the chosen row's value in CampoDevuelto.
    EXPECT_EQ(motor->ValorDevuelto, "ANA");
}

TEST_F(MotorConsulta, CheckOptionsComeBackInValores) {
    QStringList filas;
    std::vector<bool> marcas;
    bool nuevaVisible = true;
    // A leading 1 or 0 on each option pre-ticks it or not, and that digit is not shown. The New
    // button stays hidden for options.
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        for (int f = 0; f < d.modelo().rowCount(); ++f) {
            filas << d.modelo().texto(f, 0);
            marcas.push_back(d.modelo().marcada(f));
        }
        nuevaVisible = d.CmdNueva->isVisible();
        EXPECT_EQ(d.windowTitle(), "Medios");
        EXPECT_EQ(d.modelo().encabezados(), QStringList{"Medios"});
        d.CmdAceptar->click();
    });
    // Accepting returns an empty string; the ticked texts come back in Valores instead.
    EXPECT_EQ(motor->CheckOpciones("Medios", nullptr, {"1Efectivo", "0Cheques"}), "");
    EXPECT_EQ(filas, (QStringList{"Efectivo", "Cheques"}));
    EXPECT_EQ(marcas, (std::vector<bool>{true, false}));
    EXPECT_FALSE(nuevaVisible);
    ASSERT_TRUE(motor->Valores);
    EXPECT_EQ(*motor->Valores, QStringList{"Efectivo"});

    // Escape on the list cancels, and Valores is left without a value.
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) { QTest::keyClick(d.ListView1, Qt::Key_Escape); });
    motor->CheckOpciones("Medios", nullptr, {"1Efectivo"});
    EXPECT_FALSE(motor->Valores.has_value());
}

TEST_F(MotorConsulta, MenuOptionsReturnTheChosenText) {
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        EXPECT_EQ(d.modelo().rowCount(), 3);
        // One Down from the search box and one more inside the list reach the second option.
        QTest::keyClick(d.CmbSearch[0], Qt::Key_Down);
        QTest::keyClick(d.ListView1, Qt::Key_Down);
        QTest::keyClick(d.ListView1, Qt::Key_Return);
    });
    EXPECT_EQ(motor->MenuOpciones("Elija", {"Uno", "Dos", "Tres"}), "Dos");

    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) { d.CmdCancelar->click(); });
    EXPECT_EQ(motor->MenuOpciones("Elija", {"Uno", "Dos"}), "");

    int filas = -1;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        filas = d.modelo().rowCount();
        d.CmdAceptar->click();
    });
    // An empty list still shows the dialog, with no rows, and returns an empty string.
    EXPECT_EQ(motor->MenuOpciones("Elija", {}), "");
    EXPECT_EQ(filas, 0);

    int ancho = 0;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) { ancho = d.width(); });
    // A 300-character option would need a window wider than the screen. The dialog's width is
    // capped at the primary screen's available width.
    motor->MenuOpciones("Elija", {QString(300, u'x')});
    EXPECT_EQ(ancho, QGuiApplication::primaryScreen()->availableGeometry().width());
}

TEST_F(MotorConsulta, OptionsFromAFile) {
    // The file uses CRLF line ends and a lone 0xF1 byte that comes back as ñ, so it is read in a
    // single-byte encoding, not UTF-8. The final CRLF adds no empty fourth row.
    escribe("opciones.txt", "primera\r\nsegunda \xF1\r\ntercera\r\n");
    QStringList filas;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        for (int f = 0; f < d.modelo().rowCount(); ++f) filas << d.modelo().texto(f, 0);
        QTest::keyClicks(d.CmbSearch[0], "seg");
        // Return in the search box accepts the narrowed row.
        QTest::keyClick(d.CmbSearch[0], Qt::Key_Return);
    });
    EXPECT_EQ(motor->ConsultaDesdeArchivo("Archivo", archivo("opciones.txt")), QString::fromUtf8("segunda ñ"));
    EXPECT_EQ(filas, (QStringList{"primera", QString::fromUtf8("segunda ñ"), "tercera"}));

    // An empty file still shows the dialog, with zero rows.
    escribe("vacio.txt", "");
    filas.clear();
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        filas << QString::number(d.modelo().rowCount());
        d.CmdCancelar->click();
    });
    EXPECT_EQ(motor->ConsultaDesdeArchivo("Archivo", archivo("vacio.txt")), "");
    EXPECT_EQ(filas, QStringList{"0"});

    // mostrados is reset so the next check counts only the missing-file call. That call must
    // report through a message box without showing the list.
    mostrados = 0;
    dialogos.answer(vbOK);
    EXPECT_EQ(motor->ConsultaDesdeArchivo("Archivo", archivo("falta.txt")), "");
    EXPECT_EQ(mostrados, 0);
    EXPECT_EQ(dialogos.lastPrompt(), "No existe el archivo " + archivo("falta.txt") + " que desea consultar consulta ");
}

TEST_F(MotorConsulta, SettingsAreReadWhenTheEngineIsCreated) {
    Configura("MostrarStockenConsultas", "SI");
    Configura("Stk_Nivel1", "255");
    Configura("Stk_Nivel2", "");
    Configura("UsaConsultaLike", "si");
    // Created after the settings rows exist; the fixture's motor was built before them.
    Lib_ClsCons3 nuevo;
    EXPECT_EQ(nuevo.MuestraStock, "SI");
    // Stk_Nivel1 stays the text 255, a blank Stk_Nivel2 becomes 0, and the absent Stk_Nivel3 reads
    // as a single space.
    EXPECT_EQ(nuevo.StkNivel1, Variant(QStringLiteral("255")));
    EXPECT_EQ(nuevo.StkNivel2, Variant(int32_t{0}));
    EXPECT_EQ(nuevo.StkNivel3, Variant(QStringLiteral(" ")));
    // At creation Valores holds a value and Cantidades does not.
    ASSERT_TRUE(nuevo.Valores);
    EXPECT_FALSE(nuevo.Cantidades.has_value());

    bool usaLike = false;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        usaLike = d.CfgUsaConsultaLIKE;
        d.CmdCancelar->click();
    });
    QString busqueda, where;
    // UsaConsultaLike set to lower-case si still reaches the dialog's flag. The dialog is
    // cancelled because only the flag is checked.
    nuevo.ConsultaSearch("SELECT NOMBRE FROM MA_MODELOS", nullptr, {}, busqueda, where);
    EXPECT_TRUE(usaLike);
}

}  // namespace
}  // namespace qz
