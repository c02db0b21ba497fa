// The program's own road to a server over ODBC, tried for real on the one
// driver this machine can reach: SQLite's, named in [Instalacion] of
// kx000tm.ini, on a copy of the demo database that the program opens by
// its path. The start-up, the box load and the save run as on a server.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/InicioQueCierra.h"

#include "tests/support/OdbcDrivers.h"

#include "base/ProgramFolder.h"
#include "base/VbError.h"
#include "outside/data/ado/ConnectionString.h"


namespace qz {
namespace {

class RemesaPorOdbc : public FormularioRemesa {
protected:
    void PreparaBase() override {
        const QString falla = test::PreparaCaminoSqliteOdbc(carpeta.path());
        ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    }
    QString Conexion() const override { return QStringLiteral("@Server=QZODBC; @DbName=") + ruta + QStringLiteral("; "); }
};

TEST_F(RemesaPorOdbc, ConnectsThroughTheDriverTheInstallationNames) {
    EXPECT_EQ(gDB().gConnString, QStringLiteral("PROVIDER=SQLOLEDB;Server=QZODBC;Database =%1;UId=;Pwd=;Connect Timeout=5;")
                                     .arg(ruta));
    const ado::ConnectionTarget destino = ado::ParseConnectionString(gDB().TextToOpen(gDB().gConnString));
    EXPECT_EQ(destino.engine, ado::ConnectionTarget::Engine::Odbc);
    EXPECT_EQ(ado::OdbcConnectionString(destino),
              QStringLiteral("DRIVER=SQLite3;Database=%1;LoadExt=%2;NoCreat=1;FKSupport=1;Timeout=100;")
                  .arg(ruta, carpeta.filePath(QStringLiteral("qzsqlite.so"))));
    // What the driver says of a failure shows whose road it is.
    EXPECT_THROW(gDB().gCnn->Execute(QStringLiteral("SELECT Nada FROM TA_NO_EXISTE")), VbError);
    ASSERT_GE(gDB().gCnn->Errors().Count(), 1);
    EXPECT_EQ(gDB().gCnn->Errors().Item(0).Source(), QStringLiteral("qz.ado ODBC"));
    EXPECT_EQ(gDB().gCnn->Errors().Item(0).NativeError(), 208);
    // The start-up validated the cashier and logged the access through it.
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("CAJERO"));
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso"), QStringLiteral("Usuario = 'CAJERO'")), 1);
}

TEST_F(RemesaPorOdbc, LoadsTheBoxAndSavesOneBalancedEntryWithItsControlRowAndCounter) {
    const QString numero = Texto("NUMERO");
    ASSERT_EQ(numero.size(), 8);
    const int filasAntes = Cuenta(QStringLiteral("MV_ASIENTOS"));
    CargaCajaDestino();
    EscribeImportePrimeraLinea(QStringLiteral("1000,5"));
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    ASSERT_FALSE(moviendo.empty());

    GrabaSinTestigo(numero, moviendo);
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filasAntes + 2 * static_cast<int>(moviendo.size()));
    const auto lado = [&](const char* dh) {
        return CCur(Valor(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND NUMERO = '%1' "
                                         "AND [DEBE-HABER] = '%2'")
                              .arg(numero, QLatin1String(dh))));
    };
    EXPECT_EQ(lado("D"), lado("H"));  // balanced
    EXPECT_GT(lado("D"), Currency());
    EXPECT_EQ(CLng(Valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND TALONARIO = 1"))),
              numero.toInt() + 1);
    EXPECT_EQ(Texto("NUMERO"), QStringLiteral("%1").arg(numero.toInt() + 1, 8, 10, QLatin1Char('0')));
}

// The program itself, started as the suite starts it, on the same road.
TEST(QzremesPorOdbc, StartsAndClosesWithStatusZero) {
    ASSERT_TRUE(test::SqliteOdbcDriverInstalled()) << "libsqliteodbc is not installed: run scripts/install-deps.sh";
    QTemporaryDir home;
    SetProgramFolderForTest(home.path());  // the demo passwords are scrambled with this folder's key
    const QString base = home.filePath(QStringLiteral("DEMO.db"));
    demo::CreateDemoDatabase(base);
    SetProgramFolderForTest({});
    const QString falla = test::PreparaCaminoSqliteOdbc(home.path());
    ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();

    test::IniciaYCierraSolo(home.path(), {QStringLiteral("@Server=QZODBC;"), QStringLiteral("@DbName=%1;").arg(base),
                                          QStringLiteral("@Usuario=CAJERO;"), QStringLiteral("@Password=cajero;"),
                                          QStringLiteral("@Caja=2;")});
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("QZERR.LOG"))));

    // A normal end closes the driver's connection too: the file alone lacks nothing.
    test::ElArchivoSoloLoTieneTodo(base);
    auto conexion = std::make_shared<ado::Connection>();
    conexion->Open(demo::EmbeddedConnectionString(base));
    auto rs = conexion->Execute(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'CAJERO'"));
    EXPECT_EQ(CLng(rs->Fields(0).Value()), 1);
    conexion->Close();
}

}  // namespace
}  // namespace qz
