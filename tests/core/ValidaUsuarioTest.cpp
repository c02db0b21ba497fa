/*
 * Checks user validation and access logging against a database prepared by StartupTest. The
 * fixture connects, names the running program qzremes and adds three users beside the CAJERO and
 * ADMIN the cases also use: one with a null password, one under another system code and one whose
 * stored password cannot be unscrambled. The tests call ValidaUsuario and RegistraAcceso, then
 * read back the global login state, the Control_Acceso rows and the error log. Most tests also
 * require that no dialog was shown.
 */
#include "core/ValidaUsuario.h"

#include "StartupFixture.h"
#include "base/Cp1252.h"

#include <QFile>

namespace qz {
namespace {

class ValidaUsuarioTest : public StartupTest {
protected:
    // The base fixture must be set up before Conecta. The executable name must be set before any
    // RegistraAcceso call, because an empty process falls back to it, as the first access row
    // shows. O''NEIL doubles its apostrophe so that the stored name is O'NEIL.
    void SetUp() override {
        StartupTest::SetUp();
        Conecta();
        SetExecutableNameForTest(QStringLiteral("qzremes"));
        // Rosa is stored as CodificaTexto gives it, so the OTRO row fails only on its system code
        // and not on its password.
        const QString rosa = FuncionesGenerales().CodificaTexto(QStringLiteral("Rosa"));
        Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, PassWord, Administrador) VALUES "
                               "('O''NEIL', 'ZELO', NULL, 0), ('OTRO', 'ventas', '") + rosa +
                QStringLiteral("', 0), ('ROTA', 'kx000tm', 'QZ1.no-es-de-esta-clave', 1)"));
    }
    // Clears the executable name so later tests do not inherit qzremes.
    void TearDown() override {
        SetExecutableNameForTest({});
        StartupTest::TearDown();
    }
};

TEST_F(ValidaUsuarioTest, UsersAndPasswords) {
    const struct {
        const char* name;
        const char* usuario;
        const char* clave;
        bool valido;
        bool admin;
        const char* logeado;  // gUsuarioLogeado afterwards
    } kCasos[] = {
        {"right password", "CAJERO", "cajero", true, false, "CAJERO"},
        {"password case ignored", "ADMIN", "ADMIN", true, true, "ADMIN"},
        {"blanks around the name", " CAJERO ", "cajero", true, false, " CAJERO "},
        {"wrong password names the user but grants no rights", "ADMIN", "x", false, false, "ADMIN"},
        {"absent user changes nothing", "NADIE", "x", false, false, "antes"},
        {"apostrophe looked up exactly, Null password is empty", "O'NEIL", "", true, false, "O'NEIL"},
        {"other system code does not count", "OTRO", "Rosa", false, false, "antes"},
        {"unreadable stored password matches nothing", "ROTA", "", false, false, "ROTA"},
    };
    // gUsuarioLogeado is reset to "antes" before every call, so each row shows whether
    // ValidaUsuario wrote it. An absent user, or one under another system, leaves "antes". A wrong
    // password still sets the typed name, blanks included, yet clears both admin flags.
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.name);
        gUsuarioLogeado = QStringLiteral("antes");
        EXPECT_EQ(ValidaUsuario(QString::fromUtf8(c.usuario), QString::fromUtf8(c.clave)), c.valido);
        EXPECT_EQ(gEsAdministrador, c.admin);
        EXPECT_EQ(gDB().gEsAdmin, c.admin);
        EXPECT_EQ(gUsuarioLogeado, QString::fromUtf8(c.logeado));
    }
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(ValidaUsuarioTest, AccessRowWithItsTask) {
    // Per the rows, the task comes from a menu entry only when the user has one for the program.
    // An empty logged user falls back to the login, uppercased in Usuario but kept as given in
    // NombreUsuario. Apostrophes are dropped, so O'NEIL is logged as ONEIL and qz'remes as
    // QZREMES. The trailing blank of "CAJERO " survives in NombreUsuario but not in Usuario.
    const struct {
        const char* name;
        const char* logeado;
        const char* login;      // gDB().gUsuario
        const char* proceso;
        const char* usuario;    // Control_Acceso.Usuario
        const char* formulario;
        const char* tarea;
        const char* nombre;     // NombreUsuario
    } kCasos[] = {
        {"task of the user's menu entry", "CAJERO ", "sa", "", "CAJERO", "QZREMES", "REMESAS ENTRE CAJAS", "CAJERO "},
        {"no task and another login", "ADMIN", "sa", "facturas", "ADMIN", "FACTURAS", "", "ADMIN"},
        {"empty user takes the login", "", "sa", "facturas", "SA", "FACTURAS", "", "sa"},
        {"apostrophes stay valid SQL", "O'NEIL", "sa", "qz'remes", "ONEIL", "QZREMES", "", "ONEIL"},
    };
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.name);
        Ejecuta(QStringLiteral("DELETE FROM Control_Acceso"));
        gUsuarioLogeado = QString::fromUtf8(c.logeado);
        gDB().gUsuario = QString::fromUtf8(c.login);
        // nullopt is RegistraAcceso's success result; the table is emptied first so the row read
        // back is the one this call wrote.
        EXPECT_EQ(RegistraAcceso(QString::fromUtf8(c.proceso)), std::nullopt);
        auto rs = Consulta(QStringLiteral("SELECT Usuario, Formulario, Tarea, NombreUsuario, Ingreso, Maquina FROM Control_Acceso"));
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(CStr(rs->Fields(0).Value()), QString::fromUtf8(c.usuario));
        EXPECT_EQ(CStr(rs->Fields(1).Value()), QString::fromUtf8(c.formulario));
        EXPECT_EQ(CStr(rs->Fields(2).Value()), QString::fromUtf8(c.tarea));
        EXPECT_EQ(CStr(rs->Fields(3).Value()), QString::fromUtf8(c.nombre));
        EXPECT_EQ(CStr(rs->Fields(4).Value()).size(), 14);  // dd/mm/yy hh:mm
        // Maquina only needs to be non-empty, since the machine name differs from host to host.
        EXPECT_FALSE(CStr(rs->Fields(5).Value()).isEmpty());
    }
    EXPECT_EQ(dialogos.count(), 0);
}

// When the login equals the database name, the task column holds the program name QZREMES instead
// of a menu task, even though the process passed is "otro".
TEST_F(ValidaUsuarioTest, LoginNamedLikeTheDatabaseGetsTheProgramAsTask) {
    gUsuarioLogeado = QStringLiteral("ADMIN");
    gDB().gUsuario = gDB().gDBName;
    RegistraAcceso(QStringLiteral("otro"));
    EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT Tarea FROM Control_Acceso"))), QStringLiteral("QZREMES"));
}

// The start-up decides what a refused row means: nothing is shown here, the
// server's words come back.
TEST_F(ValidaUsuarioTest, ARefusedRowIsReportedNotShown) {
    // The trigger makes every insert into Control_Acceso fail, so RegistraAcceso must return the
    // server's message and leave the table empty.
    Ejecuta(QStringLiteral("CREATE TRIGGER NiUnAcceso BEFORE INSERT ON Control_Acceso "
                           "BEGIN SELECT RAISE(ABORT, 'acceso cerrado'); END"));
    gUsuarioLogeado = QStringLiteral("CAJERO");
    const std::optional<QString> falla = RegistraAcceso(QString());
    ASSERT_TRUE(falla.has_value());
    EXPECT_TRUE(falla->contains(QStringLiteral("acceso cerrado"))) << falla->toStdString();
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), 0);
}

// A stored password this installation's key cannot unscramble: refused as
// any wrong password, and the error log tells the administrator why without
// holding any password.
TEST_F(ValidaUsuarioTest, AnUnreadableStoredPasswordIsLoggedNeverShown) {
    EXPECT_FALSE(ValidaUsuario(QStringLiteral("ROTA"), QStringLiteral("tecleada")));
    // QZERR.LOG sits in the fixture's folder and is written in Windows-1252, hence FromCp1252.
    // Neither the typed password nor the stored scrambled text, which starts with QZ1., may appear
    // in it.
    QFile log(carpeta.filePath(QStringLiteral("QZERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lineas = FromCp1252(log.readAll());
    EXPECT_TRUE(lineas.contains(QStringLiteral("La clave guardada del usuario \"ROTA\" no se puede descifrar: ")))
        << lineas.toStdString();
    EXPECT_FALSE(lineas.contains(QStringLiteral("tecleada")));
    EXPECT_FALSE(lineas.contains(QStringLiteral("QZ1.")));
    EXPECT_EQ(dialogos.count(), 0);
}

// SentenciaTareaAcceso pads the user with one blank inside its quotes and wraps the program in %
// for LIKE; each apostrophe is doubled so the literals stay valid SQL.
TEST(SentenciaTareaAcceso, DoublesApostrophesOfUserAndProgram) {
    EXPECT_EQ(SentenciaTareaAcceso(QStringLiteral("O'NEIL"), QStringLiteral("qz'x")),
              QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM "
                             "TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE "
                             "(TA_TAREAS.USUARIO = 'O''NEIL ') AND (TA_MENU.Proceso LIKE '%qz''x%')"));
}

}  // namespace
}  // namespace qz
