/*
 * Builds a demo SQLite database once for the whole suite, in a temporary program folder, with a
 * fixed day and a callback that scrambles passwords. It then checks what the program relies on
 * there: every object it uses, each of the right kind; duplicate keys that ignore case and report
 * a server error number; boxes that hold balances; logins whose passwords unscramble; an embedded
 * settings procedure; and index use by the balance queries. The last tests build their own
 * databases in fresh folders. They check EnsureDemoDatabase, a failure during CreateDemoDatabase,
 * the places DemoPathFor picks, and refusals that leave the folder exactly as it was.
 */
#include "base/ProgramFolder.h"
#include "base/Variant.h"
#include "base/VbError.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Command.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoData.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/DemoDestination.h"
#include "outside/demo/EmbeddedProcedures.h"
#include "outside/demo/LedgerQueries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace qz::demo {
namespace {

// A fixed day given to CreateDemoDatabase, so the data and the date ranges the tests derive from
// it are the same on every run.
const QDate kToday(2026, 3, 14);

class DemoDatabaseTest : public ::testing::Test {
protected:
    // Runs once before the suite, and every test on the shared database reads the path_ set here.
    static void SetUpTestSuite() {
        // Kept on the heap so the folder lives until TearDownTestSuite deletes it, which removes
        // the database with it.
        folder_ = new QTemporaryDir;
        // The scrambling key lives in the program folder: keep it in the test's.
        SetProgramFolderForTest(folder_->path());
        path_ = folder_->filePath(QStringLiteral("DEMO.db"));
        // Passwords are scrambled with CodificaTexto, which DemoUsersPasswordsUnscramble reverses
        // with DecodificaTexto.
        CreateDemoDatabase(path_, kToday,
                           [](const QString& p) { return FuncionesGenerales().CodificaTexto(p); });
    }
    static void TearDownTestSuite() {
        // The program folder is reset before the temporary one is deleted, so it no longer points
        // at the folder being removed.
        SetProgramFolderForTest({});
        delete folder_;
    }

    // Opens a new connection on each call; a test that needs one connection across several
    // statements keeps the pointer.
    std::shared_ptr<ado::Connection> open() const {
        auto cn = std::make_shared<ado::Connection>();
        cn->Open(EmbeddedConnectionString(path_));
        return cn;
    }

    // Every row's values of a query, by column name.
    std::vector<std::map<QString, Variant>> rows(const QString& sql) const {
        auto rs = std::make_shared<ado::Recordset>();
        rs->Open(sql, open(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        std::vector<std::map<QString, Variant>> out;
        for (; !rs->EOF_(); rs->MoveNext()) {
            std::map<QString, Variant> row;
            // Column names are upper-cased, so tests look values up as "CODIGO" whatever case the
            // schema uses. The recordset is forward-only and read-only, on its own connection.
            for (int i = 0; i < rs->Fields().Count(); ++i)
                row[rs->Fields(i).Name().toUpper()] = rs->Fields(i).Value();
            out.push_back(row);
        }
        rs->Close();
        return out;
    }

    // Shared by all tests of the suite and set in SetUpTestSuite.
    static QTemporaryDir* folder_;
    static QString path_;
};

QTemporaryDir* DemoDatabaseTest::folder_ = nullptr;
QString DemoDatabaseTest::path_;

// Every object the program reads or writes, and what the embedded database
// makes of it: the views the program writes to must be tables.
struct ObjectCase {
    const char* name;
    const char* kind;  // "table", "view", or "" for either
};
// Names keep the program's own spelling and are matched without case. An empty kind accepts either
// a table or a view, and the SS_ names must be views.
const ObjectCase kObjects[] = {
    {"MV_ASIENTOS", "table"}, {"MV_ASIENTOSCCOSTO", "table"}, {"MV_EJERCICIOS", "table"},
    {"MA_SUBDIARIOSCOMPROBANTES", "table"}, {"MA_CUENTAS", "table"}, {"MA_CUENTASADIC", ""},
    {"TA_CUENTASIVA", ""}, {"V_TA_Cajas", "table"}, {"v_ta_unidadNegocio", "table"},
    {"V_TA_CPTE", "table"}, {"TA_COMPROBANTES", ""}, {"VT_TA_Cpte", ""},
    {"V_MV_CTROL_CPTE", "table"}, {"MV_VIAJES", ""}, {"V_MV_STOCK", ""}, {"V_MV_CPTE", ""},
    {"C_MV_CPTE", ""}, {"TA_CONFIGURACION", "table"}, {"TA_USUARIOS", "table"}, {"TA_TAREAS", ""},
    {"TA_MENU", ""}, {"Control_Acceso", "table"}, {"V_MV_CPTEACCIONES", "table"}, {"AUX_ERR", "table"},
    {"VT_CUENTAS_CONC", ""}, {"V_Mv_CierreCaja", ""}, {"TA_MONEDAS", ""}, {"VT_CLIENTES", ""},
    {"VT_PROVEEDORES", ""}, {"V_TA_PERCEPCION", ""}, {"V_TA_RETENCIONES", ""},
    {"V_ta_PoliticaPrecios", ""}, {"V_TA_CATEGORIAARTICULO", ""}, {"V_TA_ORIGEN", "table"},
    {"V_TA_DESTINO", "table"}, {"V_TA_CATEGORIA", "table"}, {"V_TA_CPRA_VTA", "table"},
    {"V_TA_MotivoStock", "table"}, {"V_TA_Rubros", "table"}, {"V_TA_TipoArticulo", "table"},
    {"V_TA_Unidad", "table"}, {"V_TA_Tareas", ""}, {"V_TA_Tecnicos", "table"}, {"V_TA_Deposito", "table"},
    {"V_TA_MotivoCpra", "table"}, {"V_TA_MotivoVta", "table"}, {"V_TA_Bancos", "table"},
    {"P_TA_EstadoCivil", ""}, {"P_TA_Parentesco", ""}, {"P_TA_ESTADOPOSTULANTE", ""}, {"P_TA_TITULOs", ""},
    {"P_TA_IDIOMAS", ""}, {"P_TA_Areas", ""}, {"P_TA_EstadoBusqueda", ""}, {"P_TA_Grupos", ""},
    {"P_TA_MotivoEgreso", ""}, {"P_TA_ObraSocial", ""}, {"P_TA_ZONARESIDENCIA", ""},
    {"P_TA_FormasDePago", ""}, {"P_TA_CentroMedico", ""}, {"P_TA_Categorizacion", ""},
    {"P_TA_CONOCIMIENTOS", ""}, {"P_TA_NIVELESTUDIO", ""}, {"P_MA_Empresas", ""}, {"P_SINDICATOS", ""},
    {"P_TA_Funciones", ""}, {"P_MA_Clientes", ""}, {"TA_Rubros", ""}, {"TA_TipoArticulo", ""},
    {"TA_MotivoStock", ""}, {"TA_Deposito", ""}, {"TA_Categoria", ""}, {"TA_Cpte", ""},
    {"V_MA_MANTENIMIENTOS", "table"}, {"V_TA_VENDEDORES", "table"}, {"V_MA_ARTICULOS", ""},
    {"VT_MA_ARTICULOS", ""}, {"STK_MA_ARTICULOS", ""}, {"V_MV_COTIZAR", ""}, {"MA_ARTICULOS", ""},
    {"MA_MODELOS", ""}, {"MA_CHOFERES", ""}, {"MA_DESTINATARIOS", ""}, {"MA_VEHICULOS", ""},
    {"TA_ESTADOS", "table"}, {"TA_CCOSTO", "table"}, {"TA_CLASIFICACIONES", "table"},
    {"TA_TIPOVEHICULO", "table"}, {"TA_MARCAVEHICULO", "table"}, {"TA_PAISES", "table"},
    {"TA_TIPICOS", "table"}, {"TA_TIPODOCUMENTO", "table"}, {"MA_CONTACTOS", ""}, {"VT_MP_PAGOS", ""},
    {"V_TA_MOTIVOS", ""}, {"V_TA_FAMILIAS", ""}, {"ta_codigospostales", ""}, {"V_TA_STATUS", "table"},
    {"V_TA_TIPOACEITES", "table"}, {"V_TA_Input_Ventas", "table"}, {"V_TA_Input_Compras", "table"},
    {"v_ma_precios", ""}, {"V_MV_FALTANTES", "table"}, {"MA_POSICIONES", ""}, {"v_mv_mutuales", ""},
    {"V_MV_TROPA_STOCK", ""}, {"AC_CUENTASDIARIO", ""}, {"AC_CUENTASDIARIO_CCOSTO", ""},
    {"SS_MA_CUENTAS", "view"}, {"SS_V_TA_DEPOSITO", "view"}, {"SS_MV_ASIENTOS", "view"},
    {"SS_V_TA_FAMILIAS", "view"}, {"SS_V_TA_CAJAS", "view"}, {"SS_AC_CUENTASDIARIO", "view"},
    {"SS_AC_CUENTAS_DIARIO_CCOSTO", "view"},
};

TEST_F(DemoDatabaseTest, SchemaScriptCreatesEveryObject) {
    std::map<QString, QString> kinds;
    // sqlite_master lists each object by name and type. Names are upper-cased to match the
    // kObjects entries whatever their spelling.
    for (const auto& row : rows(QStringLiteral("SELECT name, type FROM sqlite_master")))
        kinds[CStr(row.at(QStringLiteral("NAME"))).toUpper()] = CStr(row.at(QStringLiteral("TYPE")));
    for (const auto& o : kObjects) {
        SCOPED_TRACE(o.name);
        const auto found = kinds.find(QString::fromLatin1(o.name).toUpper());
        // An ASSERT inside the loop ends the whole test at the first missing object.
        ASSERT_NE(found, kinds.end());
        if (*o.kind) {
            EXPECT_EQ(found->second, QString::fromLatin1(o.kind));
        }
    }
    // Each synonym reads the same rows as its object.
    EXPECT_EQ(rows("SELECT * FROM SS_V_TA_CAJAS").size(), rows("SELECT * FROM V_TA_Cajas").size());
}

TEST_F(DemoDatabaseTest, DuplicateVoucherControlRowFailsWithDuplicateKey) {
    auto cn = open();
    const QString insert = QStringLiteral(
        " INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('PGFP','0001','00000123','X')");
    // The first insert succeeds. The same key again must throw VbError and leave an error on the
    // connection whose native number is 2627.
    cn->Execute(insert);
    EXPECT_THROW(cn->Execute(insert), VbError);
    ASSERT_GE(cn->Errors().Count(), 1);
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), 2627);
    // The key ignores case like the server: another spelling is the same row.
    EXPECT_THROW(cn->Execute(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) "
                                            "VALUES ('pgfp','0001','00000123','x')")),
                 VbError);
    // Removes the row so the shared database is as it was for the other tests.
    cn->Execute(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'PGFP'"));
}

TEST_F(DemoDatabaseTest, EveryBoxHoldsABalanceThroughTheBalanceLoad) {
    // The load's range runs from the first of January of kToday's year to kToday, both written
    // dd/MM/yyyy as typed: 01/01/2026 to 14/03/2026.
    const QString from = QDate(kToday.year(), 1, 1).toString(QStringLiteral("dd/MM/yyyy"));
    const QString to = kToday.toString(QStringLiteral("dd/MM/yyyy"));
    for (int box = 1; box <= 4; ++box) {
        SCOPED_TRACE(box);
        std::map<QString, Currency> net;
        // For each account and currency, the 'D' totals add IMPORTED and the 'H' totals subtract
        // IMPORTEH. The key is CODIGO/MONEDA, so "11102/2" is account 11102 with MONEDA 2.
        for (const auto& r : rows(BalanceTotalsQuery(BoxCode(box), from, to, 'D')))
            net[CStr(r.at("CODIGO")) + '/' + CStr(r.at("MONEDA"))] += CCur(r.at("IMPORTED"));
        for (const auto& r : rows(BalanceTotalsQuery(BoxCode(box), from, to, 'H')))
            net[CStr(r.at("CODIGO")) + '/' + CStr(r.at("MONEDA"))] -= CCur(r.at("IMPORTEH"));
        int nonZero = 0;
        for (const auto& [key, amount] : net)
            nonZero += amount != Currency() ? 1 : 0;
        // Each of the four boxes must have at least one account left with a non-zero net.
        EXPECT_GT(nonZero, 0);
        if (box == 1) {
            EXPECT_TRUE(net.count(QStringLiteral("11102/2"))) << "dollar cash in the central box";
        }
    }
}

TEST_F(DemoDatabaseTest, DemoUsersPasswordsUnscramble) {
    for (const auto& login : DemoLogins()) {
        SCOPED_TRACE(qPrintable(login.name));
        // Each demo login must appear exactly once. Its password must be stored scrambled and
        // decode back with ok set, and its box and administrator flag must be as DemoLogins gives
        // them.
        const auto found = rows(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = '%1'").arg(login.name));
        ASSERT_EQ(found.size(), 1u);
        const QString stored = CStr(found[0].at("PASSWORD"));
        EXPECT_NE(stored, login.password);
        bool ok = false;
        EXPECT_EQ(FuncionesGenerales().DecodificaTexto(stored, &ok), login.password);
        EXPECT_TRUE(ok);
        EXPECT_EQ(CStr(found[0].at("IDCAJA")), login.box);
        EXPECT_EQ(CLng(found[0].at("ADMINISTRADOR")), login.administrator ? 1 : 0);
    }
}

TEST_F(DemoDatabaseTest, SettingsProcedureIsAnsweredOnTheEmbeddedEngine) {
    // The procedure must be registered before the command runs it on the embedded engine.
    ado::RegisterEmbeddedProcedures();
    ado::Command cmd;
    cmd.setActiveConnection(open());
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.setCommandText(QStringLiteral("sp1_getCfg"));
    // @Campo names the setting to fetch; a key that exists returns a row whose Valor is "NO".
    cmd.Parameters().Append(ado::Command::CreateParameter(QStringLiteral("@Campo"), ado::adChar, ado::adParamInput,
                                                          50, Variant("DeshabilitaBusquedaCodigo")));
    auto rs = cmd.Execute();
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Valor")).Value()), QStringLiteral("NO"));

    // The same command runs again with an unknown key and must return no rows.
    cmd.Parameters().Item(0).setValue(Variant("NoExisteEstaClave"));
    EXPECT_TRUE(cmd.Execute()->EOF_());
}

TEST_F(DemoDatabaseTest, OnlyTheClosedReconciliationLocksTheBankAccount) {
    // Exactly one row, for account 11201.
    const auto locks = rows(QStringLiteral("SELECT * FROM VT_CUENTAS_CONC"));
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(CStr(locks[0].at("CUENTA")), QStringLiteral("11201"));
}

// The balance load's reads are answered from the ledger's indexes, seeking
// the box (and account) instead of scanning.
struct PlanCase {
    const char* name;
    QString query;
    const char* expected;
};

TEST_F(DemoDatabaseTest, BalanceLoadReadsAreAnsweredFromTheIndex) {
    // Each query's plan must name the covering index that seeks on the box and on the date or
    // account bounds. The ranges are written dd/MM/yyyy and go through TranslateToSqlite like any
    // program query.
    const PlanCase cases[] = {
        {"totals over a range", BalanceTotalsQuery(BoxCode(1), "01/01/2026", "31/01/2026", 'D'),
         "USING COVERING INDEX IX_MV_ASIENTOS_CAJA_FECHA (IdCajas=? AND Fecha>? AND Fecha<?)"},
        {"current balance", CurrentBalanceQuery(BoxCode(1), "11101", "31/01/2026", 'H'),
         "USING COVERING INDEX IX_MV_ASIENTOS_CAJA_CUENTA (IdCajas=? AND Cuenta=? AND Fecha<?)"},
    };
    sqlite3* db = nullptr;
    // The file is opened directly and read-only, so the plan comes from SQLite itself. The
    // dialect's extensions are registered on this handle before the translated SQL is prepared.
    ASSERT_EQ(sqlite3_open_v2(qPrintable(path_), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sql::RegisterSqliteExtensions(db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray sql = ("EXPLAIN QUERY PLAN " + sql::TranslateToSqlite(c.query)).toUtf8();
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        QString plan;
        // Column 3 of each EXPLAIN QUERY PLAN row is its detail text; the lines are joined and
        // searched for the expected index use.
        while (sqlite3_step(st) == SQLITE_ROW)
            plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + '\n';
        sqlite3_finalize(st);
        EXPECT_TRUE(plan.contains(QLatin1String(c.expected))) << qPrintable(plan);
    }
    sqlite3_close(db);
}

TEST_F(DemoDatabaseTest, EnsureCreatesOnlyWhatIsMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OTRA.db"));
    // The first call builds the database and its statistics file and returns true. The second
    // finds them and returns false without rewriting, so the modification time is unchanged.
    EXPECT_TRUE(EnsureDemoDatabase(path));
    EXPECT_TRUE(QFileInfo::exists(StatisticsPathFor(path)));
    const auto modified = QFileInfo(path).lastModified();
    EXPECT_FALSE(EnsureDemoDatabase(path));
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

TEST_F(DemoDatabaseTest, FailedRecreationLeavesTheExistingDatabaseAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DEMO.db"));
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        // A file with known bytes stands where the new database is to go.
        existing.write("base en uso");
    }
    // The new database cannot even be started where it is built.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("DEMO.db.creating")));
    // With DEMO.db.creating taken by a folder, CreateDemoDatabase must throw. The old file keeps
    // its bytes, and no other file is left in the folder.
    EXPECT_THROW(CreateDemoDatabase(path, kToday, [](const QString& p) { return p; }), VbError);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("base en uso"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("DEMO.db")});
}

// What qzdemo is given: nothing, a folder (there, or still to make), a file.
TEST_F(DemoDatabaseTest, AFolderGetsDemoAndStatisticsInsideIt) {
    QTemporaryDir dir;
    // An empty argument gives the default path, and a file path is kept as given.
    EXPECT_EQ(DemoPathFor(QString()), DefaultDemoPath());
    EXPECT_EQ(DemoPathFor(dir.filePath(QStringLiteral("OTRA.db"))), dir.filePath(QStringLiteral("OTRA.db")));
    const QString nueva = dir.filePath(QStringLiteral("nueva"));
    // An existing folder, and a folder still to make written with a trailing slash, each get
    // DEMO.db and QZ_ESTADISTICAS.db inside. No other file, hidden ones included, may be there.
    for (const QString& carpeta : {dir.path(), nueva + u'/'}) {
        SCOPED_TRACE(carpeta.toStdString());
        CreateDemoDatabase(DemoPathFor(carpeta), kToday, [](const QString& p) { return p; });
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{QStringLiteral("DEMO.db"), QStringLiteral("QZ_ESTADISTICAS.db")}));
    }
}

// Every file and folder under a folder, with each file's contents.
std::map<QString, QByteArray> contentsOf(const QString& folder) {
    std::map<QString, QByteArray> found;
    // Hidden entries and subfolders are included, so any file left behind shows up.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A folder, or a file that cannot be opened, is recorded as "<dir>". Any change of
        // contents, or any new entry, makes the maps differ.
        found[path] = it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<dir>");
    }
    return found;
}

// A place the demo cannot be built in is refused, with the reason, before
// anything is touched or made.
TEST_F(DemoDatabaseTest, ARefusalSaysWhyAndTouchesNothing) {
    const struct {
        const char* name;
        const char* folder;    // made before the attempt; nullptr for none
        const char* file;      // made before the attempt, holding "en uso"
        const char* argument;  // under the test's folder
        const char* reason;    // after "No se puede crear la base de datos "<path>": "
        // Defaults to nullptr, so only the link cases need to set it.
        const char* link = nullptr;  // made before the attempt: a link to "{dir}/falta", which is not there
    } kCases[] = {
        {"the database's name is a folder's", "DEMO.db", nullptr, "",
         "\"{dir}/DEMO.db\" es una carpeta, no un archivo"},
        {"the statistics' name is a folder's", "QZ_ESTADISTICAS.db", "DEMO.db", "",
         "\"{dir}/QZ_ESTADISTICAS.db\" es una carpeta, no un archivo"},
        {"a file where the folder goes", nullptr, "datos", "datos/nueva/DEMO.db", "\"{dir}/datos\" no es una carpeta"},
        {"a link to nothing where the folder goes", nullptr, nullptr, "datos/nueva/",
         "\"{dir}/datos\" es un enlace a \"{dir}/falta\", que no existe: cree esa carpeta o indique otra ruta",
         "datos"},
        {"the folder given is a link to nothing", nullptr, nullptr, "datos/",
         "\"{dir}/datos\" es un enlace a \"{dir}/falta\", que no existe: cree esa carpeta o indique otra ruta",
         "datos"},
        {"a log that may hold changes beside the database", nullptr, "DEMO.db-wal", "",
         "junto a \"{dir}/DEMO.db\" está su registro de cambios \"{dir}/DEMO.db-wal\", que puede guardar cambios "
         "que no están en el archivo: cierre los programas que la usan (si uno se cerró sin terminar, inícielo una vez "
         "con esa base de datos y ciérrelo) y vuelva a intentarlo"},
    };
    // Each case gets a fresh folder, set up with the folder, file and link it names before the
    // attempt.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (c.folder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(c.folder)));
        }
        if (c.file) {
            QFile existing(dir.filePath(QString::fromUtf8(c.file)));
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write("en uso");
        }
        if (c.link) {
            // A link to "falta", which is never made, so the link leads nowhere.
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("falta")), dir.filePath(QString::fromUtf8(c.link))));
        }
        // A record of every entry and every file's contents, compared after the refusal.
        const auto before = contentsOf(dir.path());
        // The argument is turned into the database path by DemoPathFor, as in the test above.
        const QString path = DemoPathFor(dir.filePath(QString::fromUtf8(c.argument)));
        try {
            // The scrambling callback must not run, because the refusal comes before anything is
            // made.
            CreateDemoDatabase(path, kToday, [](const QString& p) {
                ADD_FAILURE() << "the passwords were scrambled";  // the key is made then
                return p;
            });
            ADD_FAILURE() << "built at " << path.toStdString();
        } catch (const VbError& e) {
            // {dir} in the expected reason is replaced with this case's folder path.
            const QString reason = QString::fromUtf8(c.reason).replace(QStringLiteral("{dir}"), dir.path());
            // The message names the resolved path, then gives the reason, and ends with a period.
            EXPECT_EQ(e.description, QStringLiteral("No se puede crear la base de datos \"%1\": %2.").arg(path, reason));
        }
        // The refusal must leave every entry, and every file's bytes, exactly as before.
        EXPECT_EQ(contentsOf(dir.path()), before);
    }
}

}  // namespace
}  // namespace qz::demo
