/*
 * Holds, as constant tables and builder functions, the SQL texts the program sends and what the
 * demo database must answer to each, so the tests can loop over them. Read cases pair a statement
 * with a row count and, optionally, one column's text in the first row. Write cases pair a
 * statement with an affected count, or a refusal and its native error, plus a count query that
 * must give 1 afterwards. ClosingStamp and SaveBatch build texts that carry several statements,
 * the way the program's form sends them. Every table is inline const and each builder returns a
 * fresh value, so nothing here is shared mutable state.
 */
#pragma once

#include <QString>
#include <QStringList>

// The program's own statements, written as its procedures send them (SQL
// Server's dialect, dates as dd/mm/yyyy), for the demo database: the reads
// and writes the data layer must run, shared by the tests that run them.
namespace qz::demo {

// Sentinel for ReadCase::rows: any count above zero passes. It cannot clash with an exact count,
// because the rows walked are never negative.
inline constexpr long kSome = -1;  // at least one row

// One read. The test runs sql; then, when field is non-empty and rows is not 0, it reads field
// from the first row. When firstValue is also non-empty, it compares that field's text. An empty
// field or firstValue skips the check, so "" means no check here, not an empty value.
struct ReadCase {
    const char* name;
    const char* sql;
    // Compared with the number of rows walked from the first row to end of file; kSome turns the
    // equality into a greater-than-zero check.
    long rows;               // exact count, or kSome
    // Looked up by this name. If the set is empty while a field is named and rows is not 0, the
    // read test fails only this case with "no row".
    const char* field;       // optional: a column of the first row...
    // Compared after CStr, so numbers and booleans are written as their text, e.g. "1", "52" or
    // "True".
    const char* firstValue;  // ...and its text
};

// Grouped by the procedure that sends them. The texts keep the dialect as sent: with(nolock)
// hints, TOP, bracketed names with spaces or dashes, N'' literals, getDate(), + concatenation,
// dd/mm/yyyy date strings, and codes padded with leading spaces such as '   1'. Expected counts
// and values are what the demo holds: for example, book 1 of RMCJ has X_ULTIMO_NRO 52, and the
// largest RMCJ entry voucher number is 00000051.
inline const ReadCase kReads[] = {
    // Voucher books and the number proposal.
    {"book choice by branch", "SELECT * FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND A_SUC_DEFAULT = 1", 1, "TALONARIO",
     "1"},
    {"book choice by letter", "SELECT * FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND Letras LIKE '%x%' ORDER BY TALONARIO",
     1, "X_SUC_DEFAULT", "1"},
    {"book choice of a unit",
     "SELECT * FROM V_TA_CPTE WHERE CODIGO = 'RMCJ' AND (UNEGOCIO = '   1' OR UNEGOCIO = '' OR UNEGOCIO IS NULL) "
     "ORDER BY UNEGOCIO DESC, TALONARIO",
     1, "Modificanumeracion", "True"},
    {"user defaults", "SELECT TOP 1 * FROM TA_Usuarios with(nolock)  WHERE LTRIM(RTRIM(Nombre)) ='CAJERO'", 1,
     "sucot", ""},
    {"type mapping", "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'NUM_RMCJ'", 0, "",
     ""},
    {"used travel number", "SELECT * FROM MV_VIAJES with(nolock) WHERE TC = 'VJ' AND IDCOMPROBANTE = '000100000001X'",
     0, "", ""},
    {"largest travel number",
     "SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM MV_VIAJES with(nolock) WHERE TC = 'VJ' "
     "AND SUBSTRING(IDCOMPROBANTE,1,4) = '0001' AND SUBSTRING(IDCOMPROBANTE,13,1) = 'X'",
     1, "", ""},
    {"largest stock number",
     "SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM V_MV_STOCK with(nolock) WHERE TC = 'AJP' "
     "AND LEFT(IDCOMPROBANTE,4) = '0001' AND RIGHT(IDCOMPROBANTE,1) = 'X'",
     1, "", ""},
    {"largest entry voucher number",
     "SELECT MAX(NUMERO) AS ULTIMO FROM MV_ASIENTOS with(nolock) WHERE TC = 'RMCJ' AND SUCURSAL = '0001' "
     "AND LETRA = 'X'",
     1, "ULTIMO", "00000051"},
    {"largest purchase number",
     "SELECT MAX(NUMERO) AS ULTIMO FROM C_MV_CPTE with(nolock) WHERE TC = 'OC' AND SUCURSAL = '0001' "
     "AND LETRA = 'X' AND NUMERO < '99999999'",
     1, "", ""},
    {"branch check, external", "SELECT TOP 1 * FROM V_TA_CPTE with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='RMCJ'", 1,
     "EXTERNO", "False"},
    {"branch check, unit",
     "SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND A_SUC_DEFAULT = 1 "
     "AND (UNEGOCIO = '   1' OR UNEGOCIO IS NULL)",
     1, "", ""},
    {"entry-row search",
     "SELECT * FROM MV_ASIENTOS with(nolock) WHERE TC = 'RMCJ' AND SUCURSAL = '0001' AND NUMERO = '00000001' "
     "AND LETRA = 'X' AND CUENTA = '11101'",
     kSome, "NUMERO ASIENTO", ""},
    // Number checks and counters.
    {"books of a branch", "SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND X_SUC_DEFAULT = 1", 1,
     "X_NRO_HASTA", "99999999"},
    {"book by number", "SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND Talonario = 1", 1,
     "X_ULTIMO_NRO", "52"},
    {"sub-journal", "SELECT TOP 1 * FROM MA_SUBDIARIOSCOMPROBANTES with(nolock)  WHERE LTRIM(RTRIM(TC)) ='RMCJ'", 1,
     "SUBDIARIO", "AS"},
    {"duplicate voucher on its date",
     "SELECT * FROM MV_ASIENTOS with(nolock) WHERE TIPO_REG = 'AS' AND TC = 'RMCJ' AND SUCURSAL = '0001' "
     "AND NUMERO = '00000001' AND LETRA = 'X' AND Fecha = '15/11/2025'",
     kSome, "Mes_Operativo", "11"},
    {"duplicate voucher on another date",
     "SELECT * FROM MV_ASIENTOS with(nolock) WHERE TIPO_REG = 'AS' AND TC = 'RMCJ' AND SUCURSAL = '0001' "
     "AND NUMERO = '00000001' AND LETRA = 'X' AND Fecha = '16/11/2025'",
     0, "", ""},
    {"type's numbering", "SELECT TOP 1 * FROM TA_COMPROBANTES with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='RMCJ'", 1,
     "ModificaNumeracion", "True"},
    {"counter, second road",
     "SELECT * FROM TA_COMPROBANTES WHERE CODIGO = 'RMCJ' AND SISTEMA = 'CONTABLE' AND TALONARIO = 1", 1, "", ""},
    // Entry numbers and payment means.
    {"next entry number",
     "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WITH(NOLOCK) WHERE MES_OPERATIVO = 3 "
     "AND PERIODO = 6 AND TIPO_REG = 'AS'",
     1, "Nro_Asiento", ""},
    {"next entry number, default register",
     "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WITH(NOLOCK) WHERE MES_OPERATIVO = 3 "
     "AND PERIODO = 6 AND (TIPO_REG = '\xC3\xBFRS' OR TIPO_REG = '')",
     1, "Nro_Asiento", ""},
    {"cost-centre entry",
     "SELECT * FROM MV_ASIENTOSCCOSTO WITH(NOLOCK) WHERE MES_OPERATIVO = 3 AND TIPO_REG = 'AS' AND PERIODO = 6 "
     "AND [NUMERO ASIENTO] = 42",
     0, "", ""},
    {"account by code", "SELECT TOP 1  * FROM ma_cuentas with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='11201'", 1,
     "TipoVista", "BC"},
    {"account by optional code", "SELECT * FROM MA_CUENTAS  with(nolock)  WHERE CodigoOpcional =  '11103'", 1,
     "MedioDePago", "CH"},
    // Reconciliation lock.
    {"reconciled day",
     "SELECT * FROM VT_CUENTAS_CONC with(nolock) WHERE CUENTA = '11201' AND FECHAD <= '31/12/2025' "
     "AND FECHAH >= '31/12/2025'",
     1, "IDCONCILIACION", "1"},
    {"day after the reconciliation",
     "SELECT * FROM VT_CUENTAS_CONC with(nolock) WHERE CUENTA = '11201' AND FECHAD <= '01/01/2026' "
     "AND FECHAH >= '01/01/2026'",
     0, "", ""},
    {"removed rows of a deletion",
     "SELECT * FROM MV_ASIENTOS with(nolock) WHERE TC = 'RMCJ' AND NUMERO = '00000001'", kSome, "Debe-Haber", "D"},
    // The origin box's balance load.
    {"debit totals, proforma",
     "SELECT MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, MV_ASIENTOS.[DEBE-HABER], "
     "SUM(MV_ASIENTOS.IMPORTE) AS ImporteD, MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
     "FROM MA_CUENTAS INNER JOIN MV_ASIENTOS ON MA_CUENTAS.CODIGO = MV_ASIENTOS.Cuenta "
     "WHERE  (tc = 'CBFP' OR tc = 'PGFP') AND  MV_ASIENTOS.FECHA >= '01/01/2026' AND MV_ASIENTOS.FECHA <= '14/03/2026' "
     "GROUP BY MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, MV_ASIENTOS.[DEBE-HABER], "
     "MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
     "HAVING (MA_CUENTAS.MedioDePago = 'CH' OR MA_CUENTAS.MedioDePago = 'DB' OR MA_CUENTAS.MedioDePago = 'EF' "
     "OR MA_CUENTAS.MedioDePago = 'TJ') AND MV_ASIENTOS.[DEBE-HABER] = N'D' AND MV_ASIENTOS.IDCajas = '   1'",
     0, "", ""},
    {"credit totals, not proforma, empty lower bound",
     "SELECT MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, MV_ASIENTOS.[DEBE-HABER], "
     "SUM(MV_ASIENTOS.IMPORTE) AS Importeh, MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
     "FROM MA_CUENTAS INNER JOIN MV_ASIENTOS ON MA_CUENTAS.CODIGO = MV_ASIENTOS.Cuenta "
     "WHERE  (tc <> 'CBFP' AND tc <> 'PGFP') AND  MV_ASIENTOS.FECHA >= '' AND MV_ASIENTOS.FECHA <= '14/03/2026' "
     "GROUP BY MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, MV_ASIENTOS.[DEBE-HABER], "
     "MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
     "HAVING (MA_CUENTAS.MedioDePago = 'CH' OR MA_CUENTAS.MedioDePago = 'DB' OR MA_CUENTAS.MedioDePago = 'EF' "
     "OR MA_CUENTAS.MedioDePago = 'TJ') AND MV_ASIENTOS.[DEBE-HABER] = N'H' AND MV_ASIENTOS.IDCajas = '   2'",
     2, "ImporteH", ""},
    {"debit totals of point-of-sale vouchers",
     "SELECT MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, MV_ASIENTOS.[DEBE-HABER], "
     "SUM(MV_ASIENTOS.IMPORTE) AS ImporteD, MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
     "FROM MA_CUENTAS INNER JOIN MV_ASIENTOS ON MA_CUENTAS.CODIGO = MV_ASIENTOS.Cuenta "
     "WHERE    MV_ASIENTOS.FECHA >= '01/11/2025' AND MV_ASIENTOS.FECHA <= '14/03/2026' "
     "AND (MV_ASIENTOS.TC + '-' + MV_ASIENTOS.SUCURSAL + MV_ASIENTOS.NUMERO + MV_ASIENTOS.LETRA = "
     "'RMCJ-000100000001X' OR MV_ASIENTOS.TC + '-' + MV_ASIENTOS.SUCURSAL + MV_ASIENTOS.NUMERO + "
     "MV_ASIENTOS.LETRA = '') "
     "GROUP BY MA_CUENTAS.CODIGO, MA_CUENTAS.DESCRIPCION, MA_CUENTAS.MedioDePago, MV_ASIENTOS.[DEBE-HABER], "
     "MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION "
     "HAVING (MA_CUENTAS.MedioDePago = 'CH' OR MA_CUENTAS.MedioDePago = 'DB' OR MA_CUENTAS.MedioDePago = 'EF' "
     "OR MA_CUENTAS.MedioDePago = 'TJ') AND MV_ASIENTOS.[DEBE-HABER] = N'D' AND MV_ASIENTOS.IDCajas = '   4'",
     kSome, "CODIGO", "11101"},
    {"closing lookup", "SELECT * FROM V_Mv_CierreCaja WHERE idCaja = '   2' AND FechaOperativa = '13/03/2026'", 1,
     "IdCierre", "1"},
    {"current balance, debit",
     "SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER], SUM(MV_ASIENTOS.IMPORTE) AS ImporteD, "
     "MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, MV_ASIENTOS.COTIZACION FROM MV_ASIENTOS "
     "WHERE  (tc <> 'CBFP' AND tc <> 'PGFP') AND  MV_ASIENTOS.FECHA <= '14/03/2026' AND ESRESUMEN = 0 "
     "GROUP BY MV_ASIENTOS.CUENTA, MV_ASIENTOS.[DEBE-HABER], MV_ASIENTOS.IdCajas, MV_ASIENTOS.MONEDA, "
     "MV_ASIENTOS.COTIZACION HAVING MV_ASIENTOS.[DEBE-HABER] = N'D' AND MV_ASIENTOS.IDCajas = '   1' "
     "AND MV_ASIENTOS.CUENTA = '11102'",
     kSome, "", ""},
    // The save.
    {"working read of the save", "SELECT TOP 1 * FROM MV_ASIENTOS", 1, "", ""},
    // Settings, users, fiscal years and the server date.
    {"setting", "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'TIPOREGFACTURACION'", 1,
     "VALOR", "AS"},
    {"setting in any case", "SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'CFondo'", 1, "VALOR",
     "16774118"},
    {"fiscal year", "SELECT * FROM MV_EJERCICIOS  with(nolock)  WHERE PERIODO = 6", 1, "DESCRIPCION",
     "EJERCICIO 2026"},
    {"period of a date",
     "SELECT * FROM MV_EJERCICIOS with(nolock)  WHERE [FECHA DESDE] <= '31/12/2026' AND [FECHA HASTA] >= '31/12/2026'",
     1, "PERIODO", "6"},
    {"server date", "select  getDate() as fecha", 1, "", ""},
    {"task lookup",
     "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) "
     "INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'cajero ') "
     "AND TA_MENU.Proceso LIKE '%qzremes%'",
     1, "Nombre", "REMESAS ENTRE CAJAS"},
    {"largest code", "SELECT MAX(Secuencia) AS MAYOR FROM MV_ASIENTOS WHERE TC = 'RMCJ'", 1, "", ""},
    {"smallest code", "SELECT MIN(Secuencia) AS MENOR FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'RMCJ'", 1, "MENOR",
     "1"},
    // Code search, lookups and quick creation.
    {"code search of boxes",
     "SELECT TOP 100 DESCRIPCION, IDCajas FROM V_Ta_Cajas WHERE (DESCRIPCION LIKE '%caja%cen%' OR IDCajas LIKE "
     "'%caja%cen%') ORDER BY DESCRIPCION",
     1, "IDCajas", "   1"},
    {"code search, cash and bank accounts",
     "SELECT TOP 100 Descripcion, CodigoOpcional FROM MA_CUENTAS WHERE (Descripcion LIKE '%caja%' OR CodigoOpcional "
     "LIKE '%caja%') and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1 ORDER BY "
     "Descripcion",
     0, "", ""},
    {"code search, postable accounts",
     "SELECT TOP 100 Descripcion, Codigo FROM MA_CUENTAS WHERE (Descripcion LIKE '%reten%' OR Codigo LIKE "
     "'%reten%') and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR "
     "MEDIODEPAGO = 'RI' OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0  "
     "ORDER BY Descripcion",
     2, "", ""},
    {"code search, customers of a seller",
     "SELECT TOP 100 Razon_Social, Codigo FROM VT_CLIENTES WHERE (Razon_Social LIKE '%final%' OR Codigo LIKE "
     "'%final%') and Dada_De_Baja = 0 and IDVENDEDOR = '   1' ORDER BY Razon_Social",
     1, "", ""},
    {"code search, price list",
     "SELECT TOP 100 DESCRIPCION, v_ma_articulos.IDarticulo FROM v_ma_articulos INNER JOIN v_ma_precios ON "
     "v_ma_articulos.idarticulo = v_ma_precios.idarticulo AND v_ma_precios.idlista = '   1' WHERE "
     "(v_ma_articulos.idarticulo LIKE '%yerba%' OR Descripcion LIKE '%yerba%') and SUSPENDIDO = 0 ORDER BY "
     "DESCRIPCION",
     0, "", ""},
    {"code search, models", "SELECT DISTINCT TOP 100 NOMBRE, NOMBRE FROM MA_MODELOS WHERE (NOMBRE LIKE '%a%')", 0, "",
     ""},
    {"code search, payment means",
     "SELECT TOP 100 Descripcion, CodigoOpcional FROM VT_MP_PAGOS WHERE (Descripcion LIKE '%cheque%' OR "
     "CodigoOpcional LIKE '%cheque%') ORDER BY Descripcion",
     1, "", ""},
    {"seller of a user", "SELECT * FROM ta_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) = 'admin'", 1, "IdVendedor", ""},
    {"next code of quick creation",
     "SELECT MAX(IDCajas) as IDCajas FROM V_TA_Cajas where (left(IDCajas,1) = ' ' or left(IDCajas,1) = '9') ", 1,
     "IDCajas", "   4"},
    {"posting template", "SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc", 0, "", ""},
    {"box lookup", "select DESCRIPCION,IDCajas from V_Ta_Cajas ", 4, "", ""},
    {"voucher type lookup", "select Descripcion,Codigo from VT_TA_Cpte ", 5, "", ""},
    {"lookup through a mask",
     "SELECT TOP 1000 DESCRIPCION,IDCajas FROM V_Ta_Cajas  with(nolock)  WHERE DESCRIPCION LIKE 'caja%' ORDER BY "
     "DESCRIPCION",
     3, "", ""},
    {"lookup fallback", "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad  ORDER BY IdUnidad", 1, "", ""},
    {"probe of a table", "select top 1 * from V_TA_DEPOSITO", 1, "Unidad", ""},
    {"synonym of the accounts",
     "SELECT CODIGO, DESCRIPCION FROM SS_MA_CUENTAS WHERE (MEDIODEPAGO = '' OR  MEDIODEPAGO IS NULL) AND TITULO = 0 ",
     3, "", ""},
    {"families tree",
     "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   "
     " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTRIM(b.IdFamilia))))  "
     " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
     1, "relative", ""},
    {"currencies", "SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO", 2, "Descripcion", "PESOS"},
    {"error trace", "select  top 1 * from AUX_ERR  with(nolock) ", 0, "", ""},
};

// The closing stamp of the balance load: three statements in one text.
inline QString ClosingStamp() {
    // Three statements with no separator between them: disable triggers, an UPDATE, enable
    // triggers. The layer must therefore split one text on its own. The UPDATE marks the rows of
    // box '   1' whose TC-branch-number-letter key is either of the two listed vouchers; the
    // writes test expects four rows, a debit and a credit for each voucher.
    return QStringLiteral(
        "ALTER TABLE MV_ASIENTOS DISABLE TRIGGER ALL UPDATE MV_ASIENTOS SET OrdenDeCompra = '1' WHERE IDCajas = "
        "'   1' AND (MV_ASIENTOS.TC + '-' + MV_ASIENTOS.SUCURSAL + MV_ASIENTOS.NUMERO + MV_ASIENTOS.LETRA = "
        "'FC-000100000001B' OR MV_ASIENTOS.TC + '-' + MV_ASIENTOS.SUCURSAL + MV_ASIENTOS.NUMERO + "
        "MV_ASIENTOS.LETRA = 'FC-000100000002B') ALTER TABLE MV_ASIENTOS ENABLE TRIGGER ALL ");
}

// A save of two rows as the form builds it: counter statements, entry rows.
inline QStringList SaveBatch(const QString& numero, int entry) {
    // Next counter value from the voucher number: "00000052" gives 52 + 1 = 53, written without
    // leading zeros. Text that is not a number makes toInt() return 0, so next becomes "1".
    const QString next = QString::number(numero.toInt() + 1);
    // Column list shared by both entry rows. It is concatenated with a values tuple rather than
    // passed through arg(), so nothing in it is treated as a placeholder.
    const QString head = QStringLiteral(
        "INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,[numero asiento],Cuenta,Secuencia,CABImporte,"
        "[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,Detalle,Moneda,Cotizacion,IdCajas,UNegocio,"
        "USUARIO_LOGEADO,Fechahora_Grabacion,Cpte_Origen) VALUES ");
    // Values tuple with five placeholders: %1 entry number, %2 sequence, %3 debit or credit flag,
    // %4 voucher number, %5 box. Dates and the save stamp are dd/mm/yyyy text, and the amount
    // 1500.5 appears both as the header amount and as the row amount.
    const QString row = QStringLiteral(
        "('14/03/2026','14/03/2026','3',%1,'11102',%2,1500.5,'%3',1500.5,'6','RMCJ','0001','%4','X','AS',"
        "'Remesa de dolares','2',1075,'%5','   1','ADMIN','14/03/2026 18:05:09','REMESA:')");
    // Six items. The first is one text holding two statements separated by CR LF: it moves book
    // 1's last number to next, then inserts numero into the control table. Next come the debit row
    // on box '   4', sequence 1, and the credit row on box '   1', sequence 2, each followed by an
    // empty string. Each arg() fills the lowest remaining placeholder, so
    // .arg(entry).arg(1).arg('D') fills %1 to %3 and the two-string arg fills %4 and %5. With
    // "00000052" and 90, both rows carry NUMERO 00000052 and entry 90.
    return {QStringLiteral(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  %1 WHERE CODIGO = 'RMCJ' AND TALONARIO=1\r\n"
                           " INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('RMCJ','0001','%2','X')\r\n")
                .arg(next, numero),
            QString(),
            head + row.arg(entry).arg(1).arg(QLatin1Char('D')).arg(numero, QStringLiteral("   4")),
            QString(),
            head + row.arg(entry).arg(2).arg(QLatin1Char('H')).arg(numero, QStringLiteral("   1")),
            QString()};
}

// One write run through Connection::Execute. The test records the reported affected count, or -1
// when Execute raises. If check is non-empty, it then expects that query to return 1.
struct WriteCase {
    const char* name;
    const char* sql;
    // -1 marks a statement that must raise; any other value is the exact count Execute must
    // report.
    long affected;    // -1: refused
    // Compared with the first error's native number only when the statement raised, hence 0 in
    // accepted cases.
    int nativeError;  // when refused
    // Empty to skip. The query's first column must be 1, so an absence is phrased as COUNT(*) + 1,
    // as in the control-row deletion.
    const char* check;  // a count that must be 1 afterwards
};

// Run in order on one copy of the database, so a later case sees the effects of earlier ones. Some
// checks also expect the engine's comparisons to ignore case and trailing spaces. The shortage
// report finds 'YERBA1KG' stored with trailing spaces through 'yerba1kg'. The unit check trims '
// 3' to '3'. The refused cases expect the listed native numbers as the server would report them.
inline const WriteCase kWrites[] = {
    {"status bar adds the workstation's box", "INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES ('   7','CAJA 7')",
     1, 0, "SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas = '   7' AND UnidadNegocio IS NULL"},
    {"quick creation past the code's width", "INSERT INTO V_TA_Cajas (IDCajas,DESCRIPCION) VALUES ('10000','NUEVA')",
     -1, 547, ""},
    {"number request drops its control row",
     "DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'RMCJ' AND SUCURSAL = '0001' AND NUMERO = '00000051' AND LETRA = 'X'", 1,
     0, "SELECT COUNT(*) + 1 FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000051'"},
    {"access log keeps its text stamp",
     "INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES ('PC1','CAJERO',"
     "'QZREMES','REMESAS ENTRE CAJAS','14/03/26 10:15','cajero')",
     1, 0, "SELECT COUNT(*) FROM Control_Acceso WHERE Ingreso = '14/03/26 10:15'"},
    {"voucher action audit",
     " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER,"
     "Proceso,ProcesoLote,Cuenta) VALUES ('    ','',0,'ER','14/03/2026 10:15:00','CAJERO','PC1',"
     "'Intento de inicio de sesion fallido','QZREMES ','','')",
     1, 0, "SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE FECHAHORA = '14/03/2026 10:15:00'"},
    {"shortage report",
     "INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) VALUES ('14/03/2026 10:15:00',"
     "'YERBA1KG                 ','YERBA MATE 1 KG','ADMIN')",
     1, 0, "SELECT COUNT(*) FROM V_MV_FALTANTES WHERE IdArticulo = 'yerba1kg'"},
    {"quick creation of a unit", "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('   3','CORDOBA')", 1, 0,
     "SELECT COUNT(*) FROM v_ta_unidadNegocio WHERE LTRIM(RTRIM(codigo)) = '3'"},
    {"missing value", "INSERT INTO MV_EJERCICIOS (PERIODO) VALUES (9)", -1, 515, ""},
};

}  // namespace qz::demo
