// What the suite's SQL Server receives from a start, a box load and a save,
// though no such server runs here: the program goes its server road over
// ODBC (the installation's default driver, SQL Server's dialect) and a
// recording engine stands where the driver would be. It keeps every
// statement and every call of the session, in order, and lets a copy of the
// demo database answer. What it kept must be, text for text, the statements
// the program is made to send.
#include "tests/core/StartupFixture.h"
#include "tests/transfer/FormularioRemesa.h"
#include "tests/support/Plazos.h"

#include "db/SessionGlobals.h"
#include "outside/components/DatosEquipo.h"
#include "outside/data/odbc/OdbcEngine.h"
#include "outside/data/sqlite/SqliteEngine.h"

#include <QProcess>
#include <QRegularExpression>

namespace qz {
namespace {

// One line per thing a server receives: "<database>: <statement>", or a
// call of the session in brackets.
class Registro {
public:
    void anota(const QString& base, const QString& que) { lineas_ << base + QStringLiteral(": ") + que; }
    // What arrived since the last call.
    QStringList toma() { return std::exchange(lineas_, {}); }

private:
    QStringList lineas_;
};

// Stands for the driver: records, then lets an embedded copy answer.
class MotorGrabador final : public ado::DataEngine {
public:
    MotorGrabador(const ado::OdbcOpenRequest& pedido, const QString& archivo, Registro& registro)
        : base_(pedido.catalogName), registro_(registro),
          respuesta_(ado::OpenSqliteEngine(archivo, pedido.catalogName, pedido.commandTimeoutSeconds)) {
        anota(QStringLiteral("[conexión] ") + pedido.connectionString);
        for (const QString& sentencia : ado::OdbcSessionStatements(pedido.dialect)) anota(sentencia);
    }

    ado::ExecOutcome execute(const QString& texto, const std::vector<Variant>& parametros) override {
        QString linea = texto;
        for (const Variant& v : parametros) linea += QStringLiteral(" | ") + (v.isNull() ? QStringLiteral("Null") : CStr(v));
        anota(linea);
        return respuesta_->execute(texto, parametros);
    }
    void beginTrans() override {
        anota(QStringLiteral("[BeginTrans]"));
        respuesta_->beginTrans();
    }
    void commitTrans() override {
        anota(QStringLiteral("[CommitTrans]"));
        respuesta_->commitTrans();
    }
    void rollbackTrans() override {
        anota(QStringLiteral("[RollbackTrans]"));
        respuesta_->rollbackTrans();
    }
    bool inTransaction() const override { return respuesta_->inTransaction(); }
    ado::RowSet tables() override {
        anota(QStringLiteral("[SQLTables]"));
        return respuesta_->tables();
    }
    ado::RowSet columns(const QString& tabla) override {
        anota(QStringLiteral("[SQLColumns ") + tabla + u']');
        return respuesta_->columns(tabla);
    }
    QStringList keyColumns(const QString& tabla) override {
        anota(QStringLiteral("[SQLPrimaryKeys ") + tabla + u']');
        return respuesta_->keyColumns(tabla);
    }
    QString catalogName() const override { return respuesta_->catalogName(); }
    // The driver changes the catalog only when it is another one.
    void setCatalog(const QString& nombre) override {
        if (nombre.compare(respuesta_->catalogName(), Qt::CaseInsensitive) != 0)
            anota(QStringLiteral("[catálogo ") + nombre + u']');
        respuesta_->setCatalog(nombre);
    }
    void setCommandTimeout(int segundos) override { respuesta_->setCommandTimeout(segundos); }
    void setIsolationLevel(int nivel) override {
        anota(QStringLiteral("[aislamiento %1]").arg(nivel));
        respuesta_->setIsolationLevel(nivel);
    }
    bool speaksSqlite() const override { return false; }
    void close() override { respuesta_->close(); }

private:
    void anota(const QString& que) const { registro_.anota(base_, que); }

    QString base_;
    Registro& registro_;
    std::unique_ptr<ado::DataEngine> respuesta_;
};

QString Demo(const QString& sentencia) { return QStringLiteral("DEMO: ") + sentencia; }
QString Estadisticas(const QString& sentencia) { return QStringLiteral("QZ_ESTADISTICAS: ") + sentencia; }

// The statement shapes that come back again and again.
QString Cfg(const char* clave) {
    return QStringLiteral("SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = '%1'").arg(QLatin1String(clave));
}
QString CfgTabla(const char* clave) {  // the settings of the lookup engine name the table in capitals
    return QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = '%1'").arg(QLatin1String(clave));
}
QString ExisteEnTabla(const char* tabla, const char* campo, const char* valor) {
    return QStringLiteral("SELECT TOP 1  * FROM %1 with(nolock)  WHERE LTRIM(RTRIM(%2)) ='%3'")
        .arg(QLatin1String(tabla), QLatin1String(campo), QLatin1String(valor));
}
QString DatosTabla(const char* tabla, const char* campo, const char* valor) {
    return QStringLiteral("SELECT TOP 1 * FROM %1 with(nolock)  WHERE LTRIM(RTRIM(%2)) ='%3' ")
        .arg(QLatin1String(tabla), QLatin1String(campo), QLatin1String(valor));
}
QString TotalesCaja(const char* suma, const char* lado) {
    return QStringLiteral(
               "SELECT MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, MV_ASIENTOS.[DEBE-HABER], "
               "SUM(MV_ASIENTOS.IMPORTE) AS %1, MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
               "FROM MA_CUENTAS INNER JOIN MV_ASIENTOS ON MA_CUENTAS.CODIGO = MV_ASIENTOS.Cuenta "
               "WHERE   MV_ASIENTOS.FECHA >= '{desde}' AND MV_ASIENTOS.FECHA <= '{hoy}' "
               "GROUP BY MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, MV_ASIENTOS.[DEBE-HABER], "
               "MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
               "HAVING (MA_CUENTAS.MedioDePago = 'CH' OR MA_CUENTAS.MedioDePago = 'DB' OR MA_CUENTAS.MedioDePago = 'EF' "
               "OR MA_CUENTAS.MedioDePago = 'TJ') AND MV_ASIENTOS.[DEBE-HABER] = N'%2' AND MV_ASIENTOS.IDCajas = '   2'")
        .arg(QLatin1String(suma), QLatin1String(lado));
}
QString SaldoCuenta(const char* suma, const char* lado, const char* cuenta) {
    return QStringLiteral(
               "SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER], SUM(MV_ASIENTOS.IMPORTE) AS %1, MV_ASIENTOS.IdCajas, "
               "MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION FROM MV_ASIENTOS "
               "WHERE   MV_ASIENTOS.FECHA <= '{hoy}' AND ESRESUMEN = 0 "
               "GROUP BY MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER], MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, "
               "MV_ASIENTOS.COTIZACION HAVING MV_ASIENTOS.[DEBE-HABER] = N'%2' AND MV_ASIENTOS.IDCajas = '   2' "
               "AND MV_ASIENTOS.CUENTA = '%3'")
        .arg(QLatin1String(suma), QLatin1String(lado), QLatin1String(cuenta));
}
// The balances of the accounts a save moves, both sides, in one read.
QString SaldosCuentas(const char* cuentas) {
    return QStringLiteral(
               "SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER] AS DH, SUM(MV_ASIENTOS.IMPORTE) AS Importe "
               "FROM MV_ASIENTOS WHERE   MV_ASIENTOS.FECHA <= '{hoy}' AND ESRESUMEN = 0 AND MV_ASIENTOS.IdCajas = '   2' "
               "AND MV_ASIENTOS.CUENTA IN (%1) GROUP BY MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER]")
        .arg(QLatin1String(cuentas));
}
QString FilaAsiento(int secuencia, const char* lado, const char* caja) {
    return QStringLiteral(
               "INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,[numero asiento],Cuenta,Secuencia,CABImporte,"
               "[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,Detalle,Moneda,Cotizacion,IdCajas,UNegocio,"
               "USUARIO_LOGEADO,Fechahora_Grabacion,Cpte_Origen) VALUES ('{hoy}','{hoy}','{mes}',{asiento},'11101',%1,"
               "1000.5,'%2',1000.5,'{periodo}','RMCJ','0001','{numero}','X','AS','Remesas (2-4)','1',1,'%3','   1',"
               "'CAJERO','{hoy} {hora}','REMESA:')")
        .arg(secuencia)
        .arg(QLatin1String(lado), QLatin1String(caja));
}

// The form proposing a voucher number of the book: `n` stands for {numero}
// or {siguiente}. The check of a number the header holds follows.
QStringList PropuestaDeNumero(const char* n) {
    const QString numero = QString::fromLatin1(n);
    const QString clave = QStringLiteral("TC = 'RMCJ' AND SUCURSAL = '0001' AND NUMERO = '%1' AND LETRA = 'X'").arg(numero);
    return {
        Demo(ExisteEnTabla("V_TA_CPTE", "CODIGO", "RMCJ")),
        Demo(Cfg("NUM_RMCJ")),
        Demo("SELECT * FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND (UNEGOCIO = '   1' OR UNEGOCIO = '' OR UNEGOCIO IS NULL) "
             "ORDER BY UNEGOCIO DESC, TALONARIO"),
        Demo("SELECT TOP 1 Mes_Operativo, [NUMERO ASIENTO] FROM MV_ASIENTOS with(nolock) WHERE " + clave),
        // A control row left by a save that never reached its entry frees the number.
        Demo("DELETE FROM V_MV_CTROL_CPTE WHERE " + clave + " AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS WHERE " + clave + ")"),
        Demo(DatosTabla("ta_comprobantes", "Codigo", "RMCJ")),
    };
}
QStringList ControlDelComprobante(const char* n) {
    const QString clave = QStringLiteral("TC = 'RMCJ' AND SUCURSAL = '0001' AND NUMERO = '%1' AND LETRA = 'X'").arg(QLatin1String(n));
    return {
        // The number is still the form's own proposal: one another workstation
        // took meanwhile would be replaced by the next free one.
        Demo("SELECT TOP 1 Mes_Operativo, [NUMERO ASIENTO] FROM MV_ASIENTOS with(nolock) WHERE " + clave),
        Demo(DatosTabla("V_TA_CPTE", "CODIGO", "RMCJ")),
        Demo(ExisteEnTabla("V_TA_CPTE", "CODIGO", "RMCJ")),
        Demo("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND A_SUC_DEFAULT = 1"),
        Demo(DatosTabla("V_TA_CPTE", "CODIGO", "RMCJ")),
        Demo("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND X_SUC_DEFAULT = 1"),
        Demo("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND Talonario = 1"),
        Demo(DatosTabla("MA_SUBDIARIOSCOMPROBANTES", "TC", "RMCJ")),
        Demo("SELECT TOP 1 * FROM MV_ASIENTOS with(nolock) WHERE TIPO_REG = 'AS' AND " + clave + " AND Fecha = '{hoy}'"),
        Demo("SELECT TOP 1 * FROM MV_ASIENTOS with(nolock) WHERE TIPO_REG = 'AS' AND " + clave),
        Demo(DatosTabla("TA_USUARIOS", "NOMBRE", "CAJERO")),
    };
}

// Connection, settings, user, access row, then the form's own start.
QStringList Inicio() {
    QStringList s{
        Demo("[conexión] DRIVER=FreeTDS;Server=SRVSUITE;Port=1433;ClientCharset=UTF-8;Database=DEMO;"),
        Demo("SET DATEFORMAT dmy"),
        Demo("[aislamiento 4096]"),
        Demo("[SQLTables]"),
        Demo("[SQLTables]"),
        Estadisticas("[conexión] DRIVER=FreeTDS;Server=SRVSUITE;Port=1433;ClientCharset=UTF-8;Database=QZ_ESTADISTICAS;"),
        Estadisticas("SET DATEFORMAT dmy"),
        Estadisticas("[aislamiento 4096]"),
        Demo("[SQLTables]"),
        Estadisticas(CfgTabla("TimeOut")),
        Demo("[aislamiento 256]"),
    };
    for (const char* clave : {"MostrarStockenConsultas", "Stk_Nivel1", "Stk_Nivel2", "Stk_Nivel3", "Stk_Nivel4", "UsaConsultaLike"})
        s << Demo(CfgTabla(clave));
    for (const char* clave : {"MostrarStockenConsultas", "TituloClientes", "TituloProveedores", "EXIGECLAVECONSULTALIKEARTICULOS",
                              "UsaConsultaLike", "CantidadDecimales", "SS_CONFIDENCIALIDAD", "UsaMultilesMonedas",
                              "UsaFacturaProforma", "USACCOSTO", "USA_STK_STOCK_UDKG"})
        s << Demo(Cfg(clave));
    s << Demo("Select * from ta_usuarios  with(nolock)  where Nombre = 'CAJERO'");
    for (const char* clave : {"UNIDADDEMEDIDA_M3", "UNIDADDEMEDIDA_BL", "UNIDADDEMEDIDA_KG", "PERIODO", "RazonSocialPorUneg",
                              "VALIDACODIGOBARRA", "CFondo", "CLetra", "ModuloOrdenDeTrabajo", "V_ModificaCPrecio",
                              "C_ModificaCPrecio", "MADERERA", "MAD_TIRAS", "MAD_P2", "MAD_ML", "MAD_M2", "MAD_HOJAS",
                              "MAD_ML_P2", "MAD_M2_P2", "MAD_ML_M2", "CuentaCtroDist", "MaxDto", "MaxDtoProforma",
                              "PideClave_StockNeg", "PideClave_MarkUpBase", "PideClave_LimiteCredito", "SS_BloqueoActivo",
                              "UTILIZARFECHADIA", "AsignacionAutomaticaDeLoteING", "AsignacionAutomaticaDeLoteINGOP",
                              "CONDIVAEMPRESA"})
        s << Demo(Cfg(clave));
    s << Demo(ExisteEnTabla("v_ta_unidadNegocio", "codigo", "1"));
    for (const char* clave : {"NOMBRE", "cuit", "CONDIVAEMPRESA", "INICIOACTIVIDADES", "NROINGRESOSBRUTOS", "Departamento",
                              "PISO", "NUMERO", "CALLE", "Top_Default"})
        s << Demo(Cfg(clave));
    s << Demo("SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO' AND (SISTEMA = 'kx000tm' OR SISTEMA = 'ZELO')")
      << Demo("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) "
              "INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'CAJERO ') AND "
              "(TA_MENU.Proceso LIKE '%qzremes%')")
      // The access row, in a transaction of its own.
      << Demo("BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) "
              "VALUES ('{equipo}','CAJERO','QZREMES','REMESAS ENTRE CAJAS','{ingreso}','CAJERO')\r")
      << Demo("COMMIT TRANSACTION")
      << Demo(DatosTabla("V_TA_Cajas", "IdCajas", "2")) << Demo(DatosTabla("SS_V_TA_CAJAS", "IdCajas", "2"))
      << Demo("SELECT TOP 1 * FROM MV_ASIENTOS") << Demo("select  getDate() as fecha") << Demo(Cfg("EQU_VTX_Remesas"))
      << Demo(Cfg("TPV_CAJADESTINO")) << Demo(Cfg("TPV_CAJADESTINO")) << Demo(ExisteEnTabla("SS_V_TA_CAJAS", "IdCajas", "4"))
      << Demo(DatosTabla("v_ta_unidadnegocio", "Codigo", "1"));
    s += PropuestaDeNumero("{numero}");
    s += ControlDelComprobante("{numero}");
    s << Demo(DatosTabla("TA_USUARIOS", "NOMBRE", "CAJERO")) << Demo(DatosTabla("v_ta_unidadnegocio", "Codigo", "1"))
      << Demo("select  getDate() as fecha") << Demo(DatosTabla("SS_V_TA_CAJAS", "IdCajas", "2"))
      << Demo("SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO'");
    return s;
}

// Enter on the destination box: its check, the fiscal year, the box's
// totals and each line's current balance.
QStringList Carga() {
    QStringList s{
        Demo(ExisteEnTabla("SS_V_TA_CAJAS", "IdCajas", "4")),
        Demo(DatosTabla("v_ta_unidadnegocio", "Codigo", "1")),
        Demo(DatosTabla("TA_USUARIOS", "NOMBRE", "CAJERO")),
        Demo("SELECT * FROM MV_EJERCICIOS  with(nolock)  WHERE PERIODO = {periodo}"),
        Demo(TotalesCaja("ImporteD", "D")),
        Demo(TotalesCaja("Importeh", "H")),
    };
    for (const char* cuenta : {"11101", "11103", "11104"})
        s << Demo(SaldoCuenta("ImporteD", "D", cuenta)) << Demo(SaldoCuenta("ImporteH", "H", cuenta));
    return s;
}

// F2: the header's checks, the entry's number, the reconciliation lock, the
// batch in one transaction and its commit, then the form made ready for the
// next transfer.
QStringList Grabacion() {
    QStringList s{
        Demo(ExisteEnTabla("SS_V_TA_CAJAS", "IdCajas", "2")), Demo(DatosTabla("v_ta_unidadnegocio", "Codigo", "1")),
        Demo(ExisteEnTabla("SS_V_TA_CAJAS", "IdCajas", "4")), Demo(DatosTabla("v_ta_unidadnegocio", "Codigo", "1")),
    };
    s += ControlDelComprobante("{numero}");
    s << Demo(Cfg("FECHAOPERDESDE")) << Demo(Cfg("FECHAOPERHASTA")) << Demo(Cfg("EQU_VTX_CreditoCaja"))
      << Demo("SELECT TOP 1 Mes_Operativo, [NUMERO ASIENTO] FROM MV_ASIENTOS with(nolock) WHERE TC = 'RMCJ' AND "
              "SUCURSAL = '0001' AND NUMERO = '{numero}' AND LETRA = 'X'")
      << Demo(ExisteEnTabla("V_TA_CPTE", "CODIGO", "RMCJ")) << Demo(Cfg("FECHAOPERDESDE")) << Demo(Cfg("FECHAOPERHASTA"))
      // The balances of the accounts moved, weighed first, before the
      // numbers are read (a server keeps no mark of what changed since the
      // load).
      << Demo(SaldosCuentas("'11101'"))
      << Demo(Cfg("NUM_RMCJ")) << Demo(DatosTabla("V_TA_CPTE", "CODIGO", "RMCJ"))
      << Demo("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND X_SUC_DEFAULT = 1")
      << Demo("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND Talonario = 1")
      << Demo("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND TALONARIO = 1")
      << Demo("SELECT TOP 1 * FROM MV_ASIENTOS")
      << Demo("Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= '{hoy}' and [FECHA HASTA] >= '{hoy}'")
      << Demo(Cfg("TIPOREGFACTURACION"))
      << Demo("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WITH(NOLOCK) WHERE MES_OPERATIVO = {mes} AND "
              "TIPO_REG = 'AS' AND PERIODO = {periodo}")
      << Demo("SELECT [NUMERO ASIENTO] FROM MV_ASIENTOSCCOSTO WITH(NOLOCK) WHERE MES_OPERATIVO = {mes} AND TIPO_REG = 'AS' "
              "AND PERIODO = {periodo} AND [NUMERO ASIENTO] = {asiento}")
      << Demo("SELECT * FROM VT_CUENTAS_CONC with(nolock) WHERE CUENTA = '11101' AND FECHAD <= '{hoy}' AND FECHAH >= '{hoy}'")
      // The counter's advance, which holds every other save of the voucher
      // type until the commit; the balance of each account moved, as the
      // server holds it then; the entry.
      << Demo("BEGIN TRANSACTION \r\r\r UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  {ultimo} WHERE CODIGO = 'RMCJ' AND TALONARIO=1\r\n"
              " INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('RMCJ','0001','{numero}','X')\r\n\r")
      << Demo(SaldosCuentas("'11101'"))
      << Demo(u'\r' + FilaAsiento(1, "D", "   4") + u'\r' + FilaAsiento(2, "H", "   2") + u'\r')
      << Demo("COMMIT TRANSACTION")
      << Demo(Cfg("EQU_VTX_Remesas")) << Demo(Cfg("TPV_CAJADESTINO")) << Demo(Cfg("TPV_CAJADESTINO"))
      << Demo(ExisteEnTabla("SS_V_TA_CAJAS", "IdCajas", "4")) << Demo(DatosTabla("v_ta_unidadnegocio", "Codigo", "1"));
    s += PropuestaDeNumero("{siguiente}");
    s += ControlDelComprobante("{siguiente}");
    s << Demo(DatosTabla("TA_USUARIOS", "NOMBRE", "CAJERO"));
    return s;
}

class SentenciasAlServidor : public FormularioRemesa {
protected:
    void PreparaBase() override {
        SetExecutableNameForTest(QStringLiteral("qzremes"));
        ado::SetOdbcEngineOpenerForTest([this](const ado::OdbcOpenRequest& pedido) -> std::unique_ptr<ado::DataEngine> {
            if (pedido.dialect != ado::OdbcDialect::SqlServer) throw std::logic_error("not the server's dialect");
            return std::make_unique<MotorGrabador>(pedido, carpeta.filePath(pedido.catalogName + QStringLiteral(".db")),
                                                   registro);
        });
    }
    QString Conexion() const override { return QStringLiteral("@Server=SRVSUITE; @DbName=DEMO; "); }
    // The session as a new run finds it: what an earlier test of this
    // program left would change what the start-up asks.
    void Reinicia() override {
        FormularioRemesa::Reinicia();
        ReiniciaSesion();
    }
    void TearDown() override {
        FormularioRemesa::TearDown();
        ado::SetOdbcEngineOpenerForTest({});
        SetExecutableNameForTest({});
    }

    // The clocks of the access row and of the save are not known beforehand.
    static QStringList SinRelojes(QStringList lineas) {
        static const QRegularExpression ingreso(QStringLiteral("'\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d'"));
        static const QRegularExpression hora(QStringLiteral("(\\d\\d/\\d\\d/\\d{4}) \\d\\d:\\d\\d:\\d\\d'"));
        for (QString& l : lineas)
            l.replace(ingreso, QStringLiteral("'{ingreso}'")).replace(hora, QStringLiteral("\\1 {hora}'"));
        return lineas;
    }

    static QStringList Con(QStringList lineas, const std::map<QString, QString>& valores) {
        for (QString& l : lineas)
            for (const auto& [nombre, valor] : valores) l.replace(nombre, valor);
        return lineas;
    }

    static void Compara(const QStringList& recibidas, const QStringList& esperadas) {
        for (qsizetype i = 0; i < std::max(recibidas.size(), esperadas.size()); ++i) {
            ASSERT_EQ(recibidas.value(i, QStringLiteral("(nothing)")).toStdString(),
                      esperadas.value(i, QStringLiteral("(nothing)")).toStdString())
                << "statement " << i + 1 << " of " << esperadas.size();
        }
    }

    Registro registro;
};

// What a start asks first is what a new process asks: the lookup engine and
// other parts of the program are made on first use. After other tests of
// this program, the check runs in a process of its own.
bool EsLaPrimeraPruebaDelProceso() {
    const ::testing::UnitTest& pruebas = *::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* esta = pruebas.current_test_info();
    for (int i = 0; i < pruebas.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *pruebas.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& otra = *suite.GetTestInfo(j);
            if (&otra != esta && otra.result()->start_timestamp() != 0) return false;
        }
    }
    return true;
}

TEST_F(SentenciasAlServidor, AStartALoadAndASaveSendTheStatementsTheyAreMadeOf) {
    if (!EsLaPrimeraPruebaDelProceso() && !qEnvironmentVariableIsSet("QZ_SENTENCIAS_EN_PROCESO_PROPIO")) {
        QProcess propio;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QZ_SENTENCIAS_EN_PROCESO_PROPIO"), QStringLiteral("1"));
        propio.setProcessEnvironment(entorno);
        propio.setProcessChannelMode(QProcess::MergedChannels);
        propio.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=SentenciasAlServidor.AStartALoadAndASaveSendTheStatementsTheyAreMadeOf")});
        ASSERT_TRUE(propio.waitForFinished(test::kPlazoMs));
        EXPECT_EQ(propio.exitCode(), 0) << propio.readAll().toStdString();
        return;
    }
    std::map<QString, QString> valores;
    const QString hoy = Texto("Fecha");
    const QString numero = Texto("NUMERO");
    valores[QStringLiteral("{hoy}")] = hoy;
    valores[QStringLiteral("{numero}")] = numero;
    valores[QStringLiteral("{siguiente}")] = QStringLiteral("%1").arg(numero.toInt() + 1, 8, 10, QLatin1Char('0'));
    valores[QStringLiteral("{ultimo}")] = QString::number(numero.toInt() + 1);
    valores[QStringLiteral("{mes}")] = QString::number(QDate::fromString(hoy, QStringLiteral("dd/MM/yyyy")).month());
    valores[QStringLiteral("{periodo}")] = QString::number(gPeriodo);
    valores[QStringLiteral("{equipo}")] = DatosEquipo().NombreEquipo().trimmed().toUpper();
    {
        SCOPED_TRACE("start");
        Compara(SinRelojes(registro.toma()), Con(Inicio(), valores));
    }

    CargaCajaDestino();
    valores[QStringLiteral("{desde}")] = Texto("FechaDesde");
    {
        SCOPED_TRACE("load");
        Compara(registro.toma(), Con(Carga(), valores));
    }

    EscribeImportePrimeraLinea(QStringLiteral("1000,5"));
    for (int fila = 2; fila < form().MSFlexGrid2->Rows(); ++fila)
        form().EscribeImporte(form().MSFlexGrid2, fila, kColImporte, Currency(), QStringLiteral("0"));
    registro.toma();
    dialogos.answer(vbNo);
    Tecla(Qt::Key_F2);
    const QStringList grabadas = SinRelojes(registro.toma());
    auto asiento = std::make_shared<ado::Connection>();
    asiento->Open(demo::EmbeddedConnectionString(ruta));
    valores[QStringLiteral("{asiento}")] =
        CStr(asiento->Execute(QStringLiteral("SELECT [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND NUMERO = '%1'")
                                  .arg(numero))
                 ->Fields(0)
                 .Value());
    asiento->Close();
    {
        SCOPED_TRACE("save");
        Compara(grabadas, Con(Grabacion(), valores));
    }
    // Every write of the save went in the one transaction, which the call
    // after the entry committed.
    const auto lote = std::find_if(grabadas.begin(), grabadas.end(), [](const QString& l) {
                          return l.startsWith(QStringLiteral("DEMO: BEGIN TRANSACTION"));
                      }) - grabadas.begin();
    ASSERT_LT(lote, grabadas.size());
    EXPECT_EQ(grabadas.value(lote + 3), QStringLiteral("DEMO: COMMIT TRANSACTION"));
    static const QRegularExpression escribe(QStringLiteral("^DEMO: (INSERT|UPDATE|DELETE|BEGIN)"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = 0; i < lote; ++i) EXPECT_FALSE(escribe.match(grabadas[i]).hasMatch()) << grabadas[i].toStdString();
}

// The server keeps money's whole range: an amount a SQLite file would keep
// as another is taken on its line (a negative amount on a line loaded with
// a positive one has no bound).
TEST_F(SentenciasAlServidor, AnAmountOfMoneysRangeIsTakenOnTheServer) {
    CargaCajaDestino();
    EscribeImportePrimeraLinea(QStringLiteral("-500.000.000.000.000,37"));
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(form().ImporteCelda(form().MSFlexGrid2, 1, kColImporte).toPlainString(),
              QStringLiteral("-500000000000000.37"));
}

}  // namespace
}  // namespace qz
