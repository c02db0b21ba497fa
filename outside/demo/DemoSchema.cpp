/*
 * Produces the SQL statements that create the demo database's tables, views and indexes, and the
 * statistics database's single table with its one row. The script is written in the server's
 * dialect, as fixed text blocks plus generated pieces: the voucher book table, the lookup tables
 * from kLookupTables with the views of kTableViews, and the two posting tables. schemaScript joins
 * these with "GO" lines between batches. splitAtGo then cuts the script into one statement per
 * batch with comment lines dropped, the form runInto executes one by one. The order of the blocks
 * matters, because indexes, views and synonyms name tables created by earlier blocks.
 */
#include "outside/demo/DemoSchema.h"

#include <QRegularExpression>

namespace qz::demo {
namespace {

// Text columns are declared without a collation: the server's default
// comparison ignores case and trailing blanks, and the layer gives every text
// column of the embedded engine the collation that does the same. The box and
// account columns of the ledger are the exceptions (see the ledger's indexes).
const char* const kLedger = R"SQL(
CREATE TABLE MV_ASIENTOS (
  Fecha DATETIME NOT NULL,
  FechaSubDiario DATETIME NULL,
  MES_OPERATIVO INT NOT NULL,
  [NUMERO ASIENTO] INT NOT NULL,
  Cuenta VARCHAR(20) COLLATE BINARY NOT NULL,
  Secuencia INT NOT NULL,
  CABImporte MONEY NULL,
  [DEBE-HABER] NVARCHAR(1) NOT NULL,
  Importe MONEY NOT NULL,
  Periodo INT NOT NULL,
  TC VARCHAR(4) NULL,
  Sucursal VARCHAR(4) NULL,
  Numero VARCHAR(8) NULL,
  letra VARCHAR(1) NULL,
  Tipo_Reg VARCHAR(10) NOT NULL,
  Detalle VARCHAR(200) NULL,
  Moneda INT NULL,
  Cotizacion MONEY NULL,
  IdCajas VARCHAR(4) COLLATE BINARY NULL,
  UNegocio VARCHAR(4) NULL,
  USUARIO_LOGEADO VARCHAR(50) NULL,
  Fechahora_Grabacion DATETIME NULL,
  Cpte_Origen VARCHAR(50) NULL,
  OrdenDeCompra VARCHAR(20) NULL,
  ESRESUMEN BIT NOT NULL DEFAULT 0,
  CONSTRAINT UQ_MV_ASIENTOS_RENGLON UNIQUE (Periodo, MES_OPERATIVO, Tipo_Reg, [NUMERO ASIENTO], Secuencia)
)
GO
CREATE INDEX IX_MV_ASIENTOS_CPTE ON MV_ASIENTOS (TC, Sucursal, Numero, letra)
GO
-- The origin box's balance load reads a box's rows over a date range, then
-- each account's rows up to a date. Every column those reads use is in the
-- keys of these two indexes, so they are answered from the index alone. Their
-- box and account conditions sit in HAVING; the engine moves such a condition
-- in front of the grouping only when the grouped column compares bytewise,
-- hence the binary collation of the box and the account: the program always
-- stores boxes right-aligned to four characters ("   1") and accounts as plain
-- numbers, so comparing them bytewise loses nothing.
CREATE INDEX IX_MV_ASIENTOS_CAJA_FECHA ON MV_ASIENTOS
  (IdCajas, Fecha, [DEBE-HABER], Cuenta, Moneda, Cotizacion, Importe, TC)
GO
CREATE INDEX IX_MV_ASIENTOS_CAJA_CUENTA ON MV_ASIENTOS
  (IdCajas, Cuenta, Fecha, ESRESUMEN, [DEBE-HABER], Moneda, Cotizacion, Importe, TC)
GO
CREATE TABLE MV_ASIENTOSCCOSTO (
  MES_OPERATIVO INT NOT NULL,
  TIPO_REG VARCHAR(10) NOT NULL,
  PERIODO INT NOT NULL,
  [NUMERO ASIENTO] INT NOT NULL,
  Secuencia INT NULL,
  CCOSTO VARCHAR(4) NULL,
  Importe MONEY NULL
)
GO
CREATE INDEX IX_MV_ASIENTOSCCOSTO_ASIENTO ON MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, TIPO_REG, [NUMERO ASIENTO])
GO
CREATE TABLE MV_EJERCICIOS (
  PERIODO INT NOT NULL PRIMARY KEY,
  [FECHA DESDE] DATETIME NOT NULL,
  [FECHA HASTA] DATETIME NOT NULL,
  DESCRIPCION VARCHAR(50) NULL
)
GO
CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
  TC VARCHAR(4) NOT NULL PRIMARY KEY,
  SUBDIARIO VARCHAR(10) NULL
)
GO
CREATE TABLE MA_CUENTAS (
  CODIGO VARCHAR(20) NOT NULL PRIMARY KEY,
  CodigoOpcional VARCHAR(20) NULL,
  DESCRIPCION VARCHAR(100) NULL,
  MedioDePago VARCHAR(2) NULL,
  TipoVista VARCHAR(2) NULL,
  TITULO BIT NOT NULL DEFAULT 0,
  CAJAYBANCO BIT NOT NULL DEFAULT 0,
  Dada_De_Baja BIT NOT NULL DEFAULT 0
)
GO
CREATE INDEX IX_MA_CUENTAS_OPCIONAL ON MA_CUENTAS (CodigoOpcional)
GO
CREATE TABLE MA_CUENTASADIC (
  Codigo VARCHAR(20) NOT NULL PRIMARY KEY,
  IVA INT NULL
)
GO
CREATE TABLE TA_CUENTASIVA (
  CFI_RETPERC VARCHAR(20) NULL,
  CFI_RETIGAN VARCHAR(20) NULL,
  CFI_RETIBTOS VARCHAR(20) NULL
)
GO
CREATE TABLE TA_MONEDAS (
  CODIGO INT NOT NULL PRIMARY KEY,
  Descripcion VARCHAR(50) NULL,
  Simbolo VARCHAR(5) NULL,
  Cotizacion MONEY NULL
)
GO
)SQL";

// Boxes and business units are written by the status bar and by quick
// creation, which count the rows affected: they are tables.
const char* const kBoxes = R"SQL(
CREATE TABLE V_TA_Cajas (
  IdCajas VARCHAR(4) NOT NULL PRIMARY KEY CHECK (LEN(IdCajas) <= 4),
  Descripcion VARCHAR(50) NULL,
  UnidadNegocio VARCHAR(4) NULL
)
GO
CREATE TABLE V_TA_UnidadNegocio (
  Codigo VARCHAR(4) NOT NULL PRIMARY KEY CHECK (LEN(Codigo) <= 4),
  Descripcion VARCHAR(50) NULL,
  razon_social VARCHAR(100) NULL,
  Cuit VARCHAR(13) NULL,
  PDV VARCHAR(4) NULL
)
GO
CREATE TABLE V_Mv_CierreCaja (
  IdCierre INT NOT NULL PRIMARY KEY,
  idCaja VARCHAR(4) NOT NULL,
  FechaOperativa DATETIME NOT NULL,
  Usuario VARCHAR(50) NULL
)
GO
)SQL";

// This block indexes V_TA_CPTE and selects from it, so it must follow voucherBooksTable. A voucher
// code has one row per book (TALONARIO), so VT_TA_Cpte and TA_Cpte use DISTINCT to list each
// description and code pair once: two books of code "FC" with the same description appear as one
// row.
const char* const kVouchersTail = R"SQL(
CREATE INDEX IX_V_TA_CPTE_SUCURSAL ON V_TA_CPTE (CODIGO, A_SUC_DEFAULT)
GO
-- The voucher types are the books' own rows; the suite's in-place numbering
-- road that would write here has no caller.
CREATE VIEW TA_COMPROBANTES AS SELECT * FROM V_TA_CPTE
GO
CREATE VIEW VT_TA_Cpte AS SELECT DISTINCT Descripcion, CODIGO AS Codigo FROM V_TA_CPTE
GO
CREATE VIEW TA_Cpte AS SELECT DISTINCT Descripcion AS DESCRIPCION, CODIGO FROM V_TA_CPTE
GO
-- One row per voucher number issued: the key makes a number that another
-- workstation took first fail with a duplicate key.
CREATE TABLE V_MV_CTROL_CPTE (
  TC VARCHAR(4) NOT NULL,
  SUCURSAL VARCHAR(4) NOT NULL,
  NUMERO VARCHAR(8) NOT NULL,
  LETRA VARCHAR(1) NOT NULL,
  CONSTRAINT PK_V_MV_CTROL_CPTE PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA)
)
GO
CREATE TABLE MV_VIAJES (
  TC VARCHAR(4) NOT NULL,
  IDCOMPROBANTE VARCHAR(13) NOT NULL,
  Fecha DATETIME NULL,
  CONSTRAINT PK_MV_VIAJES PRIMARY KEY (TC, IDCOMPROBANTE)
)
GO
CREATE TABLE V_MV_STOCK (
  TC VARCHAR(4) NOT NULL,
  IDCOMPROBANTE VARCHAR(13) NOT NULL,
  Fecha DATETIME NULL,
  CONSTRAINT PK_V_MV_STOCK PRIMARY KEY (TC, IDCOMPROBANTE)
)
GO
CREATE TABLE V_MV_CPTE (
  TC VARCHAR(4) NOT NULL,
  IDCOMPROBANTE VARCHAR(13) NOT NULL,
  Fecha DATETIME NULL,
  CONSTRAINT PK_V_MV_CPTE PRIMARY KEY (TC, IDCOMPROBANTE)
)
GO
CREATE TABLE C_MV_CPTE (
  TC VARCHAR(4) NOT NULL,
  IDCOMPROBANTE VARCHAR(13) NOT NULL,
  SUCURSAL VARCHAR(4) NOT NULL,
  NUMERO VARCHAR(8) NOT NULL,
  LETRA VARCHAR(1) NOT NULL,
  Fecha DATETIME NULL,
  CONSTRAINT PK_C_MV_CPTE PRIMARY KEY (TC, IDCOMPROBANTE)
)
GO
)SQL";

// TA_CONFIGURACION is keyed on the pair CLAVE and GRUPO, so one key may hold a value in several
// groups, and a row inserted without GRUPO lands in 'DATOS'. TA_USUARIOS.PassWord holds the text
// the PasswordScrambler returns, and IdCaja the right-aligned box code.
const char* const kSettingsAndUsers = R"SQL(
CREATE TABLE TA_CONFIGURACION (
  CLAVE VARCHAR(50) NOT NULL,
  GRUPO VARCHAR(50) NOT NULL DEFAULT 'DATOS',
  VALOR VARCHAR(255) NULL,
  ValorAux VARCHAR(255) NULL,
  PoliticaNegocio BIT NOT NULL DEFAULT 0,
  CONSTRAINT PK_TA_CONFIGURACION PRIMARY KEY (CLAVE, GRUPO)
)
GO
CREATE TABLE TA_USUARIOS (
  NOMBRE VARCHAR(50) NOT NULL PRIMARY KEY,
  SISTEMA VARCHAR(20) NOT NULL DEFAULT 'kx000tm',
  PassWord VARCHAR(255) NULL,
  Administrador INT NOT NULL DEFAULT 0,
  ADMINCENTRAL BIT NOT NULL DEFAULT 0,
  UNegocio VARCHAR(4) NULL,
  verproforma BIT NOT NULL DEFAULT 0,
  clasepusa VARCHAR(50) NULL,
  IdCaja VARCHAR(4) NULL,
  cierreciego BIT NOT NULL DEFAULT 0,
  sucot VARCHAR(4) NULL,
  letot VARCHAR(1) NULL,
  IdVendedor VARCHAR(4) NULL
)
GO
CREATE TABLE TA_MENU (
  Clave VARCHAR(20) NOT NULL PRIMARY KEY,
  Proceso VARCHAR(100) NULL,
  Nombre VARCHAR(100) NULL
)
GO
CREATE TABLE TA_TAREAS (
  USUARIO VARCHAR(50) NOT NULL,
  TAREA VARCHAR(20) NOT NULL,
  CONSTRAINT PK_TA_TAREAS PRIMARY KEY (USUARIO, TAREA)
)
GO
CREATE TABLE Control_Acceso (
  Maquina VARCHAR(50) NULL,
  Usuario VARCHAR(50) NULL,
  Formulario VARCHAR(50) NULL,
  Tarea VARCHAR(100) NULL,
  Ingreso VARCHAR(14) NULL,
  NombreUsuario VARCHAR(50) NULL
)
GO
CREATE TABLE V_MV_CPTEACCIONES (
  TC VARCHAR(4) NULL,
  IdComprobante VARCHAR(13) NULL,
  IdComplemento INT NULL,
  Tipo_accion VARCHAR(2) NULL,
  FECHAHORA DATETIME NULL,
  Usuario VARCHAR(50) NULL,
  PC VARCHAR(50) NULL,
  SYSTEMUSER VARCHAR(255) NULL,
  Proceso VARCHAR(255) NULL,
  ProcesoLote VARCHAR(50) NULL,
  Cuenta VARCHAR(15) NULL
)
GO
CREATE TABLE AUX_ERR (
  Proceso VARCHAR(50) NULL,
  fecha VARCHAR(14) NULL,
  Error INT NULL,
  Descripcion VARCHAR(250) NULL,
  sql TEXT NULL,
  PC VARCHAR(50) NULL,
  Usuario VARCHAR(50) NULL
)
GO
-- Reconciliations of bank accounts; the view lists the finished ones, the
-- only ones that fix an account's movements.
CREATE TABLE MV_CONCILIACIONES (
  IDCONCILIACION INT NOT NULL PRIMARY KEY,
  CUENTA VARCHAR(20) NOT NULL,
  FECHAD DATETIME NOT NULL,
  FECHAH DATETIME NOT NULL,
  CERRADA BIT NOT NULL DEFAULT 0
)
GO
CREATE VIEW VT_CUENTAS_CONC AS
  SELECT IDCONCILIACION, CUENTA, FECHAD, FECHAH FROM MV_CONCILIACIONES WHERE CERRADA = 1
GO
)SQL";

// The three article views select every column of MA_ARTICULOS, so all three names read the same
// rows. VT_MP_PAGOS keeps only accounts that carry a payment means: a NULL MedioDePago fails the
// <> comparison. Because comparison ignores trailing blanks, a value of blanks only compares equal
// to '' and is left out too.
const char* const kArticlesAndOthers = R"SQL(
CREATE TABLE MA_ARTICULOS (
  IDARTICULO VARCHAR(25) NOT NULL PRIMARY KEY,
  DESCRIPCION VARCHAR(100) NULL,
  PUNTOPEDIDO MONEY NULL,
  Stock MONEY NULL,
  PRECIO1 MONEY NULL, PRECIO2 MONEY NULL, PRECIO3 MONEY NULL, PRECIO4 MONEY NULL,
  PRECIO5 MONEY NULL, PRECIO6 MONEY NULL, PRECIO7 MONEY NULL, PRECIO8 MONEY NULL,
  SUSPENDIDO BIT NOT NULL DEFAULT 0
)
GO
CREATE VIEW V_MA_ARTICULOS AS SELECT * FROM MA_ARTICULOS
GO
CREATE VIEW VT_MA_ARTICULOS AS SELECT * FROM MA_ARTICULOS
GO
CREATE VIEW STK_MA_ARTICULOS AS SELECT * FROM MA_ARTICULOS
GO
CREATE TABLE v_ma_precios (
  idarticulo VARCHAR(25) NOT NULL,
  idlista VARCHAR(4) NOT NULL,
  Precio MONEY NULL,
  CONSTRAINT PK_v_ma_precios PRIMARY KEY (idarticulo, idlista)
)
GO
CREATE TABLE V_MV_COTIZAR (
  IDARTICULO VARCHAR(25) NOT NULL PRIMARY KEY,
  COT_OBSERVACIONES VARCHAR(200) NULL
)
GO
CREATE TABLE V_MV_FALTANTES (
  FechaHora DATETIME NULL,
  IdArticulo VARCHAR(25) NULL,
  Descripcion VARCHAR(100) NULL,
  Usuario VARCHAR(50) NULL
)
GO
CREATE TABLE VT_CLIENTES (
  Codigo VARCHAR(6) NOT NULL PRIMARY KEY,
  Razon_Social VARCHAR(100) NULL,
  CONTACTO VARCHAR(100) NULL,
  Codigo_sucursal VARCHAR(4) NULL,
  IDVENDEDOR VARCHAR(4) NULL,
  Dada_De_Baja BIT NOT NULL DEFAULT 0
)
GO
CREATE TABLE VT_PROVEEDORES (
  Codigo VARCHAR(6) NOT NULL PRIMARY KEY,
  Razon_Social VARCHAR(100) NULL,
  IDVENDEDOR VARCHAR(4) NULL,
  Dada_De_Baja BIT NOT NULL DEFAULT 0
)
GO
CREATE TABLE MA_CONTACTOS (
  IdContacto VARCHAR(6) NOT NULL PRIMARY KEY,
  Codigo VARCHAR(6) NULL,
  Razon_Social VARCHAR(100) NULL,
  Nombre_y_Apellido VARCHAR(100) NULL,
  Domicilio VARCHAR(100) NULL,
  Localidad VARCHAR(50) NULL,
  Telefono VARCHAR(30) NULL
)
GO
CREATE TABLE MA_MODELOS (NOMBRE VARCHAR(50) NOT NULL PRIMARY KEY)
GO
CREATE TABLE MA_CHOFERES (
  CODIGO VARCHAR(4) NOT NULL PRIMARY KEY,
  APELLIDO VARCHAR(50) NULL,
  NOMBRES VARCHAR(50) NULL
)
GO
CREATE TABLE MA_DESTINATARIOS (
  CODIGO VARCHAR(4) NOT NULL PRIMARY KEY,
  NOMBRE VARCHAR(100) NULL
)
GO
CREATE TABLE MA_VEHICULOS (
  PATENTE VARCHAR(10) NOT NULL PRIMARY KEY,
  TIPO_VEHICULO VARCHAR(4) NULL,
  MARCA VARCHAR(4) NULL,
  MODELO VARCHAR(50) NULL,
  TIPO VARCHAR(20) NULL
)
GO
CREATE TABLE MA_POSICIONES (IDPOSICION VARCHAR(20) NOT NULL PRIMARY KEY)
GO
CREATE TABLE V_TA_FAMILIAS (
  IdFamilia VARCHAR(20) NOT NULL PRIMARY KEY,
  Descripcion VARCHAR(100) NULL
)
GO
CREATE TABLE ta_codigospostales (
  cp VARCHAR(8) NOT NULL PRIMARY KEY,
  LOCALIDAD VARCHAR(100) NULL
)
GO
CREATE TABLE V_TA_STATUS (
  CodigoEstado VARCHAR(4) NOT NULL PRIMARY KEY,
  Descripcion VARCHAR(50) NULL,
  Tipo VARCHAR(20) NULL
)
GO
CREATE TABLE v_mv_mutuales (
  ID INT NOT NULL PRIMARY KEY,
  Descripcion VARCHAR(100) NULL,
  FECHAHORA_MODIFICACION DATETIME NULL
)
GO
CREATE TABLE V_MV_TROPA_STOCK (
  ID INT NOT NULL PRIMARY KEY,
  Descripcion VARCHAR(100) NULL,
  FECHAHORA_GRABACION DATETIME NULL
)
GO
CREATE TABLE AC_CUENTASDIARIO (
  Codigo VARCHAR(20) NOT NULL PRIMARY KEY,
  Descripcion VARCHAR(100) NULL
)
GO
CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
  Codigo VARCHAR(20) NOT NULL,
  CCOSTO VARCHAR(4) NOT NULL,
  Descripcion VARCHAR(100) NULL,
  CONSTRAINT PK_AC_CUENTASDIARIO_CCOSTO PRIMARY KEY (Codigo, CCOSTO)
)
GO
-- The lookups of payment means read the ledger accounts that carry one.
CREATE VIEW VT_MP_PAGOS AS
  SELECT CODIGO AS Codigo, CodigoOpcional, DESCRIPCION AS Descripcion, MedioDePago
  FROM MA_CUENTAS WHERE MedioDePago <> ''
GO
)SQL";

// Synonyms stand for their objects for users who are not administrators.
const char* const kSynonyms = R"SQL(
CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS
GO
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_Deposito
GO
CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS
GO
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS
GO
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_Cajas
GO
CREATE VIEW SS_AC_CUENTASDIARIO AS SELECT * FROM AC_CUENTASDIARIO
GO
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT * FROM AC_CUENTASDIARIO_CCOSTO
GO
)SQL";

// Builds V_TA_CPTE, one row per voucher code and book number, with a group of five numbering
// columns for each of the seven letters. For letter "A" the loop adds A_SUC_DEFAULT, A_ULTIMO_NRO,
// A_NRO_DESDE, A_NRO_HASTA and VenceA. The letters thus add 35 columns to the nine before them,
// and every numbering column defaults to 0.
QString voucherBooksTable() {
    QString sql =
        "CREATE TABLE V_TA_CPTE (\n"
        "  CODIGO VARCHAR(4) NOT NULL,\n"
        "  TALONARIO SMALLINT NOT NULL,\n"
        "  Descripcion VARCHAR(50) NULL,\n"
        "  Sistema VARCHAR(20) NULL,\n"
        "  UNEGOCIO VARCHAR(4) NULL,\n"
        "  Letras VARCHAR(10) NULL,\n"
        "  EXTERNO BIT NOT NULL DEFAULT 0,\n"
        "  Modificanumeracion BIT NOT NULL DEFAULT 0,\n"
        "  fechahora_modificacion DATETIME NULL,\n";
    for (const char* letter : {"A", "B", "C", "E", "R", "X", "M"}) {
        const QString l = QString::fromLatin1(letter);
        // Each generated line ends with a comma because the constraint line always follows the
        // last letter group.
        sql += QStringLiteral("  %1_SUC_DEFAULT INT NOT NULL DEFAULT 0,\n"
                              "  %1_ULTIMO_NRO INT NOT NULL DEFAULT 0,\n"
                              "  %1_NRO_DESDE INT NOT NULL DEFAULT 0,\n"
                              "  %1_NRO_HASTA INT NOT NULL DEFAULT 0,\n"
                              "  Vence%1 DATETIME NULL,\n")
                   .arg(l);
    }
    // The primary key on CODIGO and TALONARIO lets one voucher code have several books, each with
    // its own numbering columns.
    sql += "  CONSTRAINT PK_V_TA_CPTE PRIMARY KEY (CODIGO, TALONARIO)\n)\nGO\n";
    return sql;
}

// A code-search or lookup table: a key, a description and, for some, the
// extra columns that quick creation writes or the lookups return.
struct LookupTable {
    // Table name, written as is into CREATE TABLE.
    const char* name;
    // Key column, made the primary key.
    const char* key;
    // Key width in characters, used both for VARCHAR(n) and for the CHECK that LEN(key) <= n: with
    // width 4, a five-character code is refused.
    int keyWidth;
    // Name of the description column, always declared VARCHAR(100) NULL.
    const char* description;
    // Appended verbatim after the description column: either empty or starting with ", " so it
    // continues the column list.
    const char* extraColumns;
};

// Most keys are four characters wide; V_MA_MANTENIMIENTOS takes 25 and P_MA_Clientes 6.
const LookupTable kLookupTables[] = {
    {"V_TA_PERCEPCION", "IDPERCEPCION", 4, "DESCRIPCION", ""},
    {"V_TA_RETENCIONES", "IDRETENCION", 4, "DESCRIPCION", ""},
    {"V_ta_PoliticaPrecios", "codigo", 4, "Descripcion", ""},
    {"V_TA_CATEGORIAARTICULO", "idcategoria", 4, "DESCRIPCION", ""},
    {"V_TA_ORIGEN", "IDORIGEN", 4, "DESCRIPCION", ""},
    {"V_TA_DESTINO", "IDDESTINO", 4, "DESCRIPCION", ""},
    {"V_TA_CATEGORIA", "IDCATEGORIA", 4, "DESCRIPCION", ""},
    {"V_TA_CPRA_VTA", "IDCOND_CPRA_VTA", 4, "DESCRIPCION",
     ", CantidadDias INT NULL, HabilitadoPara VARCHAR(4) NULL, DtoMaximo MONEY NULL,"
     " FechaHora_Grabacion DATETIME NULL"},
    {"V_TA_MotivoStock", "IDMotivoStock", 4, "DESCRIPCION", ""},
    {"V_TA_Rubros", "IDRubro", 4, "DESCRIPCION", ""},
    {"V_TA_TipoArticulo", "IDTIPO", 4, "DESCRIPCION", ""},
    {"V_TA_Unidad", "IDUnidad", 4, "DESCRIPCION", ""},
    {"V_TA_Tareas", "IDTarea", 4, "DESCRIPCION", ""},
    {"V_TA_Tecnicos", "IDTecnico", 4, "NOMBRE", ""},
    {"V_TA_Deposito", "IDDeposito", 4, "DESCRIPCION", ", Unidad VARCHAR(4) NULL"},
    {"V_TA_MotivoCpra", "IDMotivoCpra", 4, "DESCRIPCION", ""},
    {"V_TA_MotivoVta", "IDMotivoVta", 4, "DESCRIPCION", ""},
    {"V_TA_Bancos", "IDBanco", 4, "DESCRIPCION", ""},
    {"V_TA_TIPOACEITES", "IDTIPOACEITE", 4, "DESCRIPCION", ""},
    {"V_MA_MANTENIMIENTOS", "CODIGO", 25, "DESCRIPCION", ", CUENTA VARCHAR(20) NULL"},
    {"V_TA_VENDEDORES", "idvendedor", 4, "NOMBRE", ""},
    {"V_TA_MOTIVOS", "CODIGO", 4, "DESCRIPCION", ""},
    {"P_TA_EstadoCivil", "IDEstadoCivil", 4, "Descripcion", ""},
    {"P_TA_Parentesco", "IDParentesco", 4, "Descripcion", ""},
    {"P_TA_ESTADOPOSTULANTE", "IDESTADOPOSTULANTE", 4, "Descripcion", ""},
    {"P_TA_TITULOs", "IDTITULO", 4, "Descripcion", ""},
    {"P_TA_IDIOMAS", "IDIDIOMA", 4, "Descripcion", ""},
    {"P_TA_Areas", "IDAreas", 4, "Descripcion", ""},
    {"P_TA_EstadoBusqueda", "IDEstadoBusqueda", 4, "Descripcion", ""},
    {"P_TA_Grupos", "IDGrupo", 4, "Descripcion", ""},
    {"P_TA_MotivoEgreso", "IDMotivoEgreso", 4, "Descripcion", ""},
    {"P_TA_ObraSocial", "IDObraSocial", 4, "Descripcion", ""},
    {"P_TA_ZONARESIDENCIA", "IDZONARESIDENCIA", 4, "Descripcion", ""},
    {"P_TA_FormasDePago", "IDFormasDePago", 4, "Descripcion", ""},
    {"P_TA_CentroMedico", "IDCentroMedico", 4, "Descripcion", ""},
    {"P_TA_Categorizacion", "IDCategorizacion", 4, "Descripcion", ""},
    {"P_TA_CONOCIMIENTOS", "IDCONOCIMIENTO", 4, "Descripcion", ""},
    {"P_TA_NIVELESTUDIO", "IDNIVELESTUDIO", 4, "Descripcion", ""},
    {"P_MA_Empresas", "IDEmpresa", 4, "NombreEmpresa", ""},
    {"P_SINDICATOS", "IdSindicato", 4, "Descripcion", ""},
    {"P_TA_Funciones", "IDFunciones", 4, "DESCRIPCION", ""},
    {"P_MA_Clientes", "IDCLIENTE", 6, "RAZON_SOCIAL", ""},
    {"TA_ESTADOS", "CODIGO", 4, "DESCRIPCION", ""},
    {"TA_CCOSTO", "CODIGO", 4, "DESCRIPCION", ""},
    {"TA_CLASIFICACIONES", "CODIGO", 4, "DESCRIPCION", ""},
    {"TA_TIPOVEHICULO", "CODIGO", 4, "DESCRIPCION", ""},
    {"TA_MARCAVEHICULO", "CODIGO", 4, "DESCRIPCION", ""},
    {"TA_PAISES", "CODIGO", 4, "DESCRIPCION", ""},
    {"TA_TIPICOS", "CODIGO", 4, "DESCRIPCION", ""},
    {"TA_TIPODOCUMENTO", "CODIGO", 4, "DESCRIPCION", ""},
};

// Tables of the suite that are the same rows as a view the search writes to.
struct ViewOfTable {
    // Name of the view created.
    const char* name;
    // Table the view selects every column from; it must be one of the names in kLookupTables.
    const char* table;
};

// For example, the entry {"TA_Deposito", "V_TA_Deposito"} yields "CREATE VIEW TA_Deposito AS
// SELECT * FROM V_TA_Deposito".
const ViewOfTable kTableViews[] = {
    {"TA_Rubros", "V_TA_Rubros"},         {"TA_TipoArticulo", "V_TA_TipoArticulo"},
    {"TA_MotivoStock", "V_TA_MotivoStock"}, {"TA_Deposito", "V_TA_Deposito"},
    {"TA_Categoria", "V_TA_CATEGORIA"},
};

// Writes every lookup table first and only then the views, since each view selects from a table
// made in the first loop.
QString lookupTables() {
    QString sql;
    for (const auto& t : kLookupTables) {
        // The placeholders are filled in three calls. The first replaces %1 and %2; the int call
        // then takes the lowest marker left, %3, in both places; the last fills %4 and %5. For
        // example, the V_TA_Deposito entry gives "CREATE TABLE V_TA_Deposito ( IDDeposito
        // VARCHAR(4) NOT NULL PRIMARY KEY CHECK (LEN(IDDeposito) <= 4), DESCRIPCION VARCHAR(100)
        // NULL, Unidad VARCHAR(4) NULL )".
        sql += QStringLiteral("CREATE TABLE %1 (\n  %2 VARCHAR(%3) NOT NULL PRIMARY KEY"
                              " CHECK (LEN(%2) <= %3),\n  %4 VARCHAR(100) NULL%5\n)\nGO\n")
                   .arg(QString::fromLatin1(t.name), QString::fromLatin1(t.key))
                   .arg(t.keyWidth)
                   .arg(QString::fromLatin1(t.description), QString::fromLatin1(t.extraColumns));
    }
    for (const auto& v : kTableViews)
        sql += QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2\nGO\n")
                   .arg(QString::fromLatin1(v.name), QString::fromLatin1(v.table));
    return sql;
}

// The 25 columns that both posting tables start with, the purchases table included; each table
// then adds its own tail.
const char* const kSalesPostingColumns[] = {
    "Repuestos", "Servicios", "Otros", "V_DFI_CTAVTA", "V_DFI_IMPINT", "V_DFI_PERCIB",
    "V_DFI_PERCIVA", "V_DFI_PERCGAN", "V_DFI_DESCUENTO", "C_CFI_CTACPRA", "C_CFI_IMPINT",
    "C_CFI_PERCIB", "C_CFI_PERCIVA", "C_CFI_PERCGAN", "C_CFI_DESCUENTO", "PG_DESCUENTO",
    "PG_RETGAN", "PG_RETIB", "PG_RETIVA", "PG_ANTICIPOS", "CB_DESCUENTO", "CB_RETGAN",
    "CB_RETIB", "CB_RETIVA", "CB_ANTICIPOS"};

// Posting rows of a motive, one per VAT condition, written by quick creation.
QString postingTable(const QString& name, const QString& key, const QStringList& tail) {
    // Every posting column is VARCHAR(20) NULL, the width of MA_CUENTAS.CODIGO. The key pairs the
    // motive with CondIva, giving one row per motive and VAT condition.
    QString sql = QStringLiteral("CREATE TABLE %1 (\n  %2 VARCHAR(4) NOT NULL,\n"
                                 "  CondIva VARCHAR(4) NOT NULL,\n")
                      .arg(name, key);
    QStringList columns;
    for (const char* c : kSalesPostingColumns)
        columns << QString::fromLatin1(c);
    // The tail goes after the shared columns, so in V_TA_Input_Ventas DFI_IVARI is column 28: two
    // key columns, then 25 shared ones, then the tail.
    columns += tail;
    for (const auto& c : columns)
        sql += QStringLiteral("  %1 VARCHAR(20) NULL,\n").arg(c);
    sql += QStringLiteral("  CONSTRAINT PK_%1 PRIMARY KEY (%2, CondIva)\n)\nGO\n").arg(name, key);
    return sql;
}

QString postingTables() {
    // V_TA_Input_Ventas ends up with 31 columns (2 + 25 + 4) and V_TA_Input_Compras with 32 (2 +
    // 25 + 5); neither references the other, so their order is free.
    return postingTable("V_TA_Input_Ventas", "IdMotivoVta",
                        {"DFI_IVARI", "DFI_IVARNI", "COSTO_MERCADERIA", "V_DFI_IMPITC"}) +
           postingTable("V_TA_Input_Compras", "IdMotivoCpra",
                        {"CFI_IVARI", "CFI_IVARNI", "C_CFI_IMPITC", "CFI_IVARI1", "CFI_IVARI2"});
}

// Cuts a script at lines holding only "GO" (any case), dropping empty batches.
QStringList splitAtGo(const QString& script) {
    // The expression is static, so it is compiled once. MultilineOption makes ^ and $ match at
    // every line, so only a line holding GO alone, in any case and with spaces or tabs around it,
    // separates batches; "GO;" or a word GO inside a statement does not.
    static const QRegularExpression goLine(QStringLiteral("^[ \\t]*GO[ \\t]*$"),
                                           QRegularExpression::MultilineOption |
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    // split drops the GO line itself but leaves the line breaks around it, which the trimming
    // below removes.
    for (const auto& part : script.split(goLine)) {
        QStringList lines;
        for (const auto& line : part.split('\n')) {
            // Lines whose first non-blank characters are "--" are dropped whole, so the script's
            // comment blocks never reach the engine; a "--" after code on the same line stays in
            // the statement.
            if (!line.trimmed().startsWith(QLatin1String("--")))
                lines << line;
        }
        const QString statement = lines.join('\n').trimmed();
        // Empty parts are skipped: a script ending in "GO\n" leaves a last part of "\n", which
        // trims to nothing. A batch made only of comment lines is skipped the same way.
        if (!statement.isEmpty())
            statements << statement;
    }
    return statements;
}

// The whole script with its batches separated by "GO" lines, as SQL Server tools expect.
QString schemaScript() {
    // V_TA_CPTE comes before kVouchersTail, which indexes it and selects from it. lookupTables
    // comes before kSynonyms, whose SS_V_TA_DEPOSITO selects from V_TA_Deposito. Every piece ends
    // with a GO line, so neighbouring pieces never merge into one batch.
    return QString::fromUtf8(kLedger) + QString::fromUtf8(kBoxes) + voucherBooksTable() +
           QString::fromUtf8(kVouchersTail) + QString::fromUtf8(kSettingsAndUsers) +
           QString::fromUtf8(kArticlesAndOthers) + lookupTables() + postingTables() +
           QString::fromUtf8(kSynonyms);
}

}  // namespace

// CreateDemoDatabase puts these before DemoDataStatements in the same list, so the data statements
// find every table made here.
QStringList DemoSchemaStatements() {
    return splitAtGo(schemaScript());
}

QStringList StatisticsSchemaStatements() {
    // The statistics database holds only its own TA_CONFIGURACION, whose GRUPO defaults to
    // 'BaseDeDatos' rather than 'DATOS', plus one TIMEOUT row; the script yields two statements.
    return splitAtGo(QStringLiteral(R"SQL(
CREATE TABLE TA_CONFIGURACION (
  CLAVE VARCHAR(50) NOT NULL,
  GRUPO VARCHAR(50) NOT NULL DEFAULT 'BaseDeDatos',
  VALOR VARCHAR(255) NULL,
  ValorAux VARCHAR(255) NULL,
  PoliticaNegocio BIT NOT NULL DEFAULT 0,
  CONSTRAINT PK_TA_CONFIGURACION PRIMARY KEY (CLAVE, GRUPO)
)
GO
INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux, PoliticaNegocio)
  VALUES ('TIMEOUT', 'BaseDeDatos', '45', '', 0)
GO
)SQL"));
}

}  // namespace qz::demo
