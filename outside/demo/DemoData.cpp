/*
 * Builds the INSERT statements that fill a demo database with one fixed business: business units
 * and boxes, ledger accounts and currencies, fiscal years, settings, users and menu tasks, lookup
 * rows, months of ledger entries, voucher books, other numbered movements and bank
 * reconciliations. DemoDataStatements runs the builders in a set order. Ledger numbers entries per
 * period and month, and vouchers per type and letter, as the history writes them. voucherBooks
 * runs after the history so each book's next number follows the vouchers already issued. A
 * fixed-seed Dice draws the amounts, so the same date and scrambler give the same statements.
 */
#include "outside/demo/DemoData.h"

#include "base/Currency.h"
#include "outside/data/dialect/SqlTokenizer.h"

#include <map>
#include <tuple>

namespace qz::demo {
namespace {

// Register type of the business's entries (setting TIPOREGFACTURACION).
const char* const kTipoReg = "AS";
// Voucher type of a transfer between boxes (setting EQU_VTX_Remesas). Four
// characters: the numbering looks books up by the type fitted to four
// characters right-aligned, while entry rows keep the type as typed.
const char* const kRemesa = "RMCJ";
// Proforma collections the point of sale has numbered.
const int kProformaCollections = 4;

QString quoted(const QString& text) { return sql::TextLiteral(text); }

QString dmy(const QDate& date) {
    return quoted(date.toString(QStringLiteral("dd/MM/yyyy")));
}

// The Currency raw value is the cents times 100: 1250 cents becomes raw 125000.
QString money(int64_t cents) {
    return Currency::fromRaw(cents * 100).toPlainString();
}

// Values are joined by bare commas. Table and column names go in as written, bracketed names
// included.
QString insert(const QString& table, const QString& columns, const QStringList& values) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values.join(','));
}

// Deterministic, so that every demo database holds the same business.
class Dice {
public:
    int below(int n) {
        // A linear congruential step on 64 unsigned bits, which wraps on overflow. The high bits
        // (shifted by 33) are reduced modulo n, so n must be positive.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<uint64_t>(n));
    }
    int64_t cents(int minPesos, int maxPesos) {
        // cents(20000, 180000) gives whole pesos from 20000 to 180000, times 100, plus 0, 25, 50
        // or 75 cents.
        return (minPesos + below(maxPesos - minPesos + 1)) * 100LL + below(4) * 25;
    }

private:
    // Every Dice starts from this same state. Each call to below advances it, so adding or
    // reordering a draw changes every amount drawn after it.
    uint64_t state_ = 20240101;
};

// Ledger accounts. Codes are plain numbers: the save writes the account code
// back as a number, dropping leading zeros. Most accounts repeat the main code
// as their optional code; the deferred cheques carry one of their own.
struct Account {
    const char* code;
    const char* description;
    const char* paymentMeans;
    const char* viewType;
    // 1 for a heading row (written to TITULO), 0 for an account that takes entries.
    int heading;
    // 1 for the cash-and-bank accounts (written to CAJAYBANCO).
    int cashAndBank;
    const char* optionalCode = nullptr;  // the main code when null
};

const Account kAccounts[] = {
    {"1", "ACTIVO", "", "", 1, 0},
    {"11", "CAJA Y BANCOS", "", "", 1, 1},
    {"11101", "Caja en pesos", "EF", "", 0, 1},
    {"11102", "Caja en dolares estadounidenses", "EF", "", 0, 1},
    {"11103", "Cheques de terceros en cartera", "CH", "", 0, 1},
    {"11104", "Cupones de tarjetas a cobrar", "TJ", "", 0, 1},
    {"11105", "Debitos bancarios a acreditar", "DB", "", 0, 1},
    {"11106", "Valores a depositar diferidos", "CH", "", 0, 1, "VADIF"},
    {"11201", "Banco de la Nacion Argentina cta. cte.", "CH", "BC", 0, 1},
    {"11301", "Retenciones de Ingresos Brutos sufridas", "RI", "", 0, 0},
    {"11302", "Retenciones de Ganancias sufridas", "RG", "", 0, 0},
    {"2", "PASIVO", "", "", 1, 0},
    {"21101", "Proveedores", "", "", 0, 0},
    {"4", "RESULTADOS POSITIVOS", "", "", 1, 0},
    {"41101", "Ventas", "", "", 0, 0},
    {"5", "RESULTADOS NEGATIVOS", "", "", 1, 0},
    {"51101", "Gastos generales", "", "", 0, 0},
};

const char* const kCashPesos = "11101";
const char* const kCashDollars = "11102";
const char* const kCheques = "11103";
const char* const kCards = "11104";
const char* const kDebits = "11105";
const char* const kDeferredCheques = "11106";
const char* const kBank = "11201";
const char* const kSales = "41101";
const char* const kExpenses = "51101";

struct Box {
    int code;
    const char* description;
    int unit;
};

const Box kBoxes[] = {
    {1, "CAJA CENTRAL", 1},
    {2, "CAJA MOSTRADOR", 1},
    {3, "CAJA SUCURSAL ROSARIO", 2},
    {4, "TESORERIA", 1},
};
// The treasury sells nothing: history skips it for sales and sends the other boxes' cash and
// cheques to it.
const int kTreasury = 4;

// Rate of the US dollar in each month of the history, oldest first.
int64_t dollarRateCents(int monthIndex) {
    // Month index 0 gives 100000 cents; index 3 gives 107500.
    return (1000 + 25 * monthIndex) * 100LL;
}

// One line of a ledger entry.
struct Line {
    QString account;
    char side;
    int64_t cents;
    int box;
    // Currency 1 is the peso row of TA_MONEDAS. Its rate of 100 cents is written as one.
    int currency = 1;
    int64_t rateCents = 100;
};

// Writes entries into MV_ASIENTOS, numbering them per period, month and
// register type as the program does, and the vouchers they carry. Returns
// the entry's number.
class Ledger {
public:
    explicit Ledger(QStringList& out) : out_(out) {}

    int entry(const QDate& date, const QString& tc, const QString& letter, const QString& detail,
              const std::vector<Line>& lines) {
        const int month = date.month();
        const int period = DemoPeriodOf(date);
        // operator[] starts an unseen period and month at 0, so that month's first entry is 1. The
        // register type is the same for every entry, so it is left out of the key.
        const int number = ++entryNumbers_[{period, month}];
        // Voucher numbers run per type and letter across every period. Sales of letters A and B
        // therefore count apart, and so do transfers.
        const int voucher = ++voucherNumbers_[{tc, letter}];
        // Padded to eight digits: voucher 7 becomes "00000007".
        const QString numero = QStringLiteral("%1").arg(voucher, 8, 10, QLatin1Char('0'));
        int64_t total = 0;
        for (const auto& l : lines)
            total += l.side == 'D' ? l.cents : 0;
        int sequence = 0;
        for (const auto& l : lines) {
            // Each line becomes one row, numbered by Secuencia from 1. Its box goes in IdCajas,
            // and the box's unit in UNegocio.
            out_ << insert(QStringLiteral("MV_ASIENTOS"),
                           QStringLiteral("Fecha,FechaSubDiario,MES_OPERATIVO,[numero asiento],Cuenta,"
                                          "Secuencia,CABImporte,[DEBE-HABER],Importe,Periodo,TC,"
                                          "Sucursal,Numero,letra,Tipo_Reg,Detalle,Moneda,Cotizacion,"
                                          "IdCajas,UNegocio,USUARIO_LOGEADO,Fechahora_Grabacion,"
                                          "Cpte_Origen,ESRESUMEN"),
                           {dmy(date), dmy(date), quoted(QString::number(month)),
                            QString::number(number), quoted(l.account), QString::number(++sequence),
                            money(total), QStringLiteral("N'%1'").arg(QLatin1Char(l.side)),
                            money(l.cents), quoted(QString::number(period)), quoted(tc),
                            quoted(QStringLiteral("0001")), quoted(numero), quoted(letter),
                            quoted(QString::fromLatin1(kTipoReg)), quoted(detail),
                            quoted(QString::number(l.currency)), money(l.rateCents),
                            quoted(BoxCode(l.box)), quoted(BoxCode(unitOf(l.box))),
                            quoted(QStringLiteral("ADMIN")), quoted(date.toString("dd/MM/yyyy") + " 19:30:00"),
                            quoted(tc == QLatin1String(kRemesa) ? QStringLiteral("REMESA:") : QString()),
                            QStringLiteral("0")});
        }
        // A transfer also registers its voucher in V_MV_CTROL_CPTE, once per entry rather than per
        // line.
        if (tc == QLatin1String(kRemesa))
            out_ << insert(QStringLiteral("V_MV_CTROL_CPTE"), QStringLiteral("TC,SUCURSAL,NUMERO,LETRA"),
                           {quoted(tc), quoted(QStringLiteral("0001")), quoted(numero), quoted(letter)});
        // The entry's number, not the voucher's: costCentreRow needs it.
        return number;
    }

    // The next number each voucher type and letter would issue.
    int nextVoucher(const QString& tc, const QString& letter) const {
        const auto it = voucherNumbers_.find({tc, letter});
        // 1 for a type and letter no entry used yet.
        return it == voucherNumbers_.end() ? 1 : it->second + 1;
    }

    static int unitOf(int box) {
        for (const auto& b : kBoxes)
            if (b.code == box)
                return b.unit;
        // A box not in kBoxes is taken to belong to unit 1.
        return 1;
    }

private:
    QStringList& out_;
    std::map<std::pair<int, int>, int> entryNumbers_;
    std::map<std::pair<QString, QString>, int> voucherNumbers_;
};

void businessUnitsAndBoxes(QStringList& out) {
    // BoxCode right-aligns unit codes in four characters, as it does box codes.
    out << insert("V_TA_UnidadNegocio", "Codigo,Descripcion,razon_social,Cuit,PDV",
                  {quoted(BoxCode(1)), quoted("CASA CENTRAL"), quoted("DISTRIBUIDORA DEL PLATA S.R.L."),
                   quoted(""), quoted("0001")});
    out << insert("V_TA_UnidadNegocio", "Codigo,Descripcion,razon_social,Cuit,PDV",
                  {quoted(BoxCode(2)), quoted("SUCURSAL ROSARIO"), quoted("DISTRIBUIDORA DEL PLATA S.R.L."),
                   quoted("30-71234567-9"), quoted("0002")});
    // Each box row names its unit through the same four-character code.
    for (const auto& b : kBoxes)
        out << insert("V_TA_Cajas", "IdCajas,Descripcion,UnidadNegocio",
                      {quoted(BoxCode(b.code)), quoted(b.description), quoted(BoxCode(b.unit))});
}

void accountsAndCurrencies(QStringList& out, int64_t lastRateCents) {
    for (const auto& a : kAccounts) {
        out << insert("MA_CUENTAS",
                      "CODIGO,CodigoOpcional,DESCRIPCION,MedioDePago,TipoVista,TITULO,CAJAYBANCO,Dada_De_Baja",
                      {quoted(a.code), quoted(a.optionalCode ? a.optionalCode : a.code), quoted(a.description),
                       quoted(a.paymentMeans), quoted(a.viewType), QString::number(a.heading),
                       QString::number(a.cashAndBank), "0"});
    }
    // Marks the sales account with IVA = 1 in MA_CUENTASADIC.
    out << insert("MA_CUENTASADIC", "Codigo,IVA", {quoted(kSales), "1"});
    // The perception and gross-income retention columns both name 11301; the income-tax retention
    // column names 11302.
    out << insert("TA_CUENTASIVA", "CFI_RETPERC,CFI_RETIGAN,CFI_RETIBTOS",
                  {quoted("11301"), quoted("11302"), quoted("11301")});
    out << insert("TA_MONEDAS", "CODIGO,Descripcion,Simbolo,Cotizacion",
                  {"1", quoted("PESOS"), quoted("$"), "1"});
    // The dollar is written at its rate for the history's last month, the same rate the last
    // dollar sales use.
    out << insert("TA_MONEDAS", "CODIGO,Descripcion,Simbolo,Cotizacion",
                  {"2", quoted("DOLARES ESTADOUNIDENSES"), quoted("U$S"), money(lastRateCents)});
}

void fiscalYears(QStringList& out, int year) {
    // Four years: two before today's year, that year and the next, each numbered by DemoPeriodOf.
    for (int y = year - 2; y <= year + 1; ++y)
        out << insert("MV_EJERCICIOS", "PERIODO,[FECHA DESDE],[FECHA HASTA],DESCRIPCION",
                      {QString::number(DemoPeriodOf(QDate(y, 1, 1))), dmy(QDate(y, 1, 1)),
                       dmy(QDate(y, 12, 31)), quoted(QStringLiteral("EJERCICIO %1").arg(y))});
}

QString setting(const QString& key, const QString& value) {
    // Keys are stored in upper case, so "cuit" lands as "CUIT". Every setting goes in group DATOS
    // with an empty ValorAux.
    return insert("TA_CONFIGURACION", "CLAVE,GRUPO,VALOR,ValorAux,PoliticaNegocio",
                  {quoted(key.toUpper()), quoted("DATOS"), quoted(value), quoted(""), "0"});
}

void settings(QStringList& out, const QDate& today) {
    const int year = today.year();
    // The operating window runs from the first day of last year to the last day of next year, so
    // it takes in the whole history.
    const std::pair<const char*, QString> values[] = {
        {"EQU_VTX_Remesas", kRemesa},
        {"EQU_VTX_CreditoCaja", kRemesa},
        {"TPV_CAJADESTINO", QString::number(kTreasury)},
        {"TIPOREGFACTURACION", kTipoReg},
        {"FECHAOPERDESDE", QDate(year - 1, 1, 1).toString("dd/MM/yyyy")},
        {"FECHAOPERHASTA", QDate(year + 1, 12, 31).toString("dd/MM/yyyy")},
        {"NOMBRE", "DISTRIBUIDORA DEL PLATA S.R.L."},
        {"CantidadDecimales", "2"},
        {"SS_CONFIDENCIALIDAD", "NO"},
        {"UsaFacturaProforma", "SI"},
        {"PERIODO", QString::number(DemoPeriodOf(today))},
        {"CFondo", "16774118"},
        {"CLetra", "0"},
        {"UTILIZARFECHADIA", "NO"},
        {"CONDIVAEMPRESA", "1"},
        {"cuit", "30-71234567-9"},
        {"INICIOACTIVIDADES", "01/03/2015"},
        {"NROINGRESOSBRUTOS", "901-123456-7"},
        {"CALLE", "AV. CORRIENTES"},
        {"NUMERO", "1234"},
        {"PISO", "2"},
        {"Departamento", "B"},
        {"Top_Default", "1000"},
        {"TopConsArt", "1000"},
        {"MostrarStockenConsultas", "NO"},
        {"UsaConsultaLike", "NO"},
        {"DeshabilitaBusquedaCodigo", "NO"},
        {"DeshabilitaBusquedaCodigoArt", "NO"},
        {"NOM_PCLASE1", "LISTA 1"},
        {"NOM_PCLASE2", "LISTA 2"},
        {"INICIO_ACTIVIDADES_UN_2", "01/06/2019"},
        {"INGRESOS_BRUTOS_UN_2", "921-654321-0"},
        {"CONDICIONIVA_UN_2", "1"},
        {"DOMICILIO_UN_2", "CORDOBA 950 ROSARIO"},
    };
    for (const auto& [key, value] : values)
        out << setting(QString::fromLatin1(key), value);
}

// The columns of one letter of a voucher book.
struct LetterRange {
    const char* letter;
    int branch;
    int next;
    int from = 1;
    int to = 99999999;
};

// One row of V_TA_CPTE: a book of a voucher type.
struct VoucherBook {
    const char* code;
    int book;
    const char* description;
    const char* letters;
    bool modifiable;
    const char* unit;  // NULL: every unit
    std::vector<LetterRange> ranges;
};

void voucherBook(QStringList& out, const VoucherBook& b) {
    // Every book is written with Sistema "Contable" and EXTERNO 0.
    QString columns = "CODIGO,TALONARIO,Descripcion,Sistema,UNEGOCIO,Letras,EXTERNO,Modificanumeracion";
    QStringList values = {quoted(b.code), QString::number(b.book), quoted(b.description), quoted("Contable"),
                          b.unit ? quoted(b.unit) : QStringLiteral("NULL"), quoted(b.letters), "0",
                          b.modifiable ? "1" : "0"};
    bool letterA = false;
    for (const auto& r : b.ranges) {
        // Each letter adds four columns named after it: letters A and B add A_SUC_DEFAULT,
        // A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA, then the same four for B.
        columns += QStringLiteral(",%1_SUC_DEFAULT,%1_ULTIMO_NRO,%1_NRO_DESDE,%1_NRO_HASTA")
                       .arg(QLatin1String(r.letter));
        values << QString::number(r.branch) << QString::number(r.next) << QString::number(r.from)
               << QString::number(r.to);
        letterA = letterA || QLatin1String(r.letter) == QLatin1String("A");
    }
    // The suite keeps a book's branch in the group of letter A whatever
    // letters it issues: the branch check of a voucher reads it there.
    if (!letterA) {
        columns += QStringLiteral(",A_SUC_DEFAULT");
        // This needs at least one range; every book in voucherBooks has one.
        values << QString::number(b.ranges.front().branch);
    }
    out << insert("V_TA_CPTE", columns, values);
}

// The books of each voucher type, and the sub-journal of its entries. The
// proforma transfers' first book is used up (its next number is its upper
// one), so their numbers come from the second; the sales of the Rosario unit
// have a book of their own.
void voucherBooks(QStringList& out, const Ledger& ledger) {
    // These calls to nextVoucher read the counts the history left, so this must run after history
    // and deferredChequeSale. The first PGFP book stands at 50 of 1 to 50, and the second starts
    // at 51.
    const VoucherBook books[] = {
        {kRemesa, 1, "REMESA ENTRE CAJAS", "X", true, nullptr, {{"X", 1, ledger.nextVoucher(kRemesa, "X")}}},
        {"PGFP", 1, "REMESA PROFORMA", "X", true, nullptr, {{"X", 1, 50, 1, 50}}},
        {"PGFP", 2, "REMESA PROFORMA", "X", true, nullptr, {{"X", 1, 51, 51}}},
        {"CBFP", 1, "COBRANZA PROFORMA", "X", true, nullptr, {{"X", 1, kProformaCollections + 1}}},
        {"FC", 1, "FACTURA DE VENTA", "AB", false, nullptr,
         {{"A", 1, ledger.nextVoucher("FC", "A")}, {"B", 1, ledger.nextVoucher("FC", "B")}}},
        {"FC", 2, "FACTURA DE VENTA", "AB", false, "   2", {{"A", 2, 1}, {"B", 2, 1}}},
        {"PG", 1, "PAGO DE GASTOS", "X", true, nullptr, {{"X", 1, ledger.nextVoucher("PG", "X")}}},
    };
    for (const auto& b : books) {
        voucherBook(out, b);
        // Only book 1 adds the sub-journal row, so each voucher type gets one row, not one per
        // book.
        if (b.book == 1)
            out << insert("MA_SUBDIARIOSCOMPROBANTES", "TC,SUBDIARIO", {quoted(b.code), quoted(kTipoReg)});
    }
}

// Vouchers other movements numbered: collections of the point of sale, trips,
// stock adjustments and purchase orders. Identifiers are branch, number and
// letter written together.
void numberedMovements(QStringList& out, const QDate& today) {
    const auto id = [](int branch, int number, const char* letter) {
        // id(1, 3, "X") gives "000100000003X": a four-digit branch, an eight-digit number and the
        // letter.
        return QStringLiteral("%1%2%3").arg(branch, 4, 10, QLatin1Char('0')).arg(number, 8, 10, QLatin1Char('0'))
            .arg(QLatin1String(letter));
    };
    // The CBFP collections 1 to 4 are dated 1 to 4 days ago. Their book's next number,
    // kProformaCollections + 1, follows them.
    for (int n = 1; n <= kProformaCollections; ++n)
        out << insert("V_MV_CPTE", "TC,IDCOMPROBANTE,Fecha", {quoted("CBFP"), quoted(id(1, n, "X")), dmy(today.addDays(-n))});
    for (int n = 1; n <= 2; ++n) {
        out << insert("MV_VIAJES", "TC,IDCOMPROBANTE,Fecha", {quoted("VJ"), quoted(id(2, n, "X")), dmy(today.addDays(-n))});
        out << insert("V_MV_STOCK", "TC,IDCOMPROBANTE,Fecha", {quoted("AJP"), quoted(id(1, n, "X")), dmy(today.addDays(-n))});
        out << insert("C_MV_CPTE", "TC,IDCOMPROBANTE,SUCURSAL,NUMERO,LETRA,Fecha",
                      {quoted("OC"), quoted(id(1, n, "X")), quoted("0001"), quoted(QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'))), quoted("X"),
                       dmy(today.addDays(-n))});
    }
}

void usersAndTasks(QStringList& out, const PasswordScrambler& scramble) {
    for (const auto& u : DemoLogins()) {
        out << insert("TA_USUARIOS",
                      "NOMBRE,SISTEMA,PassWord,Administrador,ADMINCENTRAL,UNegocio,verproforma,clasepusa,"
                      "IdCaja,cierreciego,sucot,letot,IdVendedor",
                      {quoted(u.name), quoted("kx000tm"), quoted(scramble(u.password)),
                       u.administrator ? "1" : "0", u.administrator ? "1" : "0", quoted(BoxCode(1)),
                       u.administrator ? "1" : "0", quoted("1,2"), quoted(u.box), "0", quoted(""),
                       quoted(""), quoted("")});
    }
    const std::tuple<const char*, const char*, const char*> menu[] = {
        {"D020105", "QZREMES", "REMESAS ENTRE CAJAS"},
        {"D010301", "TABLAS", "TABLAS GENERALES"},
        {"D010180", "MANTENIMIENTOS", "MANTENIMIENTOS"},
        {"D010160", "VENDEDORES", "VENDEDORES"},
    };
    for (const auto& [key, process, name] : menu) {
        out << insert("TA_MENU", "Clave,Proceso,Nombre", {quoted(key), quoted(process), quoted(name)});
        // ADMIN gets a task row for every menu entry; CAJERO, just below, gets only the transfers
        // entry.
        out << insert("TA_TAREAS", "USUARIO,TAREA", {quoted("ADMIN"), quoted(key)});
    }
    out << insert("TA_TAREAS", "USUARIO,TAREA", {quoted("CAJERO"), quoted("D020105")});
}

void lookupRows(QStringList& out) {
    // Codes are right-aligned in four characters, as BoxCode writes box codes.
    const std::tuple<const char*, const char*, const char*, const char*, const char*> rows[] = {
        {"V_TA_Bancos", "IDBanco", "DESCRIPCION", "  11", "BANCO DE LA NACION ARGENTINA"},
        {"V_TA_Bancos", "IDBanco", "DESCRIPCION", "   7", "BANCO DE GALICIA"},
        {"V_TA_Bancos", "IDBanco", "DESCRIPCION", "  72", "BANCO SANTANDER"},
        {"V_TA_Deposito", "IDDeposito", "DESCRIPCION", "   1", "DEPOSITO CENTRAL"},
        {"V_TA_Rubros", "IDRubro", "DESCRIPCION", "   1", "ALMACEN"},
        {"V_TA_Unidad", "IDUnidad", "DESCRIPCION", "   1", "UNIDAD"},
        {"V_TA_VENDEDORES", "idvendedor", "NOMBRE", "   1", "MOSTRADOR"},
        {"TA_CCOSTO", "CODIGO", "DESCRIPCION", "   1", "ADMINISTRACION"},
        {"TA_PAISES", "CODIGO", "DESCRIPCION", "   1", "ARGENTINA"},
        {"TA_TIPODOCUMENTO", "CODIGO", "DESCRIPCION", "  80", "CUIT"},
    };
    for (const auto& [table, key, description, code, text] : rows)
        out << insert(table, QStringLiteral("%1,%2").arg(key, description), {quoted(code), quoted(text)});
    out << insert("VT_CLIENTES", "Codigo,Razon_Social,CONTACTO,Codigo_sucursal,IDVENDEDOR,Dada_De_Baja",
                  {quoted("000001"), quoted("CONSUMIDOR FINAL"), quoted(""), quoted("   1"), quoted("   1"), "0"});
    out << insert("VT_PROVEEDORES", "Codigo,Razon_Social,IDVENDEDOR,Dada_De_Baja",
                  {quoted("000001"), quoted("MAYORISTA DEL LITORAL S.A."), quoted(""), "0"});
    out << insert("MA_ARTICULOS", "IDARTICULO,DESCRIPCION,PUNTOPEDIDO,Stock,PRECIO1,PRECIO2,SUSPENDIDO",
                  {quoted("YERBA1KG"), quoted("YERBA MATE 1 KG"), "10", "48", "3500", "3300", "0"});
    out << insert("V_TA_FAMILIAS", "IdFamilia,Descripcion", {quoted("01"), quoted("ALMACEN")});
}

// The expenses of the history's first month are distributed to the
// administration's cost centre, under their entries' numbers.
void costCentreRow(QStringList& out, const QDate& date, int entryNumber, int64_t cents) {
    // The expense's line is the first of its PG entry, hence Secuencia 1. The cost centre code is
    // written through BoxCode(1).
    out << insert("MV_ASIENTOSCCOSTO", "MES_OPERATIVO,TIPO_REG,PERIODO,[NUMERO ASIENTO],Secuencia,CCOSTO,Importe",
                  {QString::number(date.month()), quoted(kTipoReg), QString::number(DemoPeriodOf(date)),
                   QString::number(entryNumber), "1", quoted(BoxCode(1)), money(cents)});
}

// A sale the Rosario box took in a deferred cheque, days ago: its line can
// only move to another box whole.
void deferredChequeSale(Ledger& ledger, const QDate& today) {
    QDate day = today.addDays(-5);
    // history writes nothing on Sundays, so a Sunday moves back to the Saturday.
    if (day.dayOfWeek() == Qt::Sunday)
        day = day.addDays(-1);
    // 185000.00 pesos, a sale of box 3, which belongs to unit 2.
    const int64_t cents = 18500000;
    ledger.entry(day, "FC", "A", "VENTA CON VALOR DIFERIDO",
                 {{kDeferredCheques, 'D', cents, 3}, {kSales, 'H', cents, 3}});
}

// Months of trading ending on `today`: sales by every payment means, a few
// expenses, weekly transfers of each box's cash and cheques to the treasury,
// and the treasury's deposits in the bank.
void history(QStringList& out, Ledger& ledger, const QDate& today, int months) {
    Dice dice;
    // With months 4, the history starts the day after the same day four months back and ends on
    // today.
    const QDate first = today.addMonths(-months).addDays(1);
    std::map<int, int64_t> cash, cheques;
    for (QDate d = first; d <= today; d = d.addDays(1)) {
        if (d.dayOfWeek() == Qt::Sunday)
            continue;
        // Counts calendar months back from today: today's month gives months - 1, and each month
        // earlier gives one less.
        const int monthIndex = months - 1 - ((today.year() - d.year()) * 12 + today.month() - d.month());
        for (const auto& b : kBoxes) {
            if (b.code == kTreasury)
                continue;
            // Each selling box makes one cash sale every trading day, before any other draw for
            // that box.
            const int64_t c = dice.cents(20000, 180000);
            ledger.entry(d, "FC", "B", "VENTAS DEL DIA",
                         {{kCashPesos, 'D', c, b.code}, {kSales, 'H', c, b.code}});
            cash[b.code] += c;
            // Each check of the form below(k) == 0 passes on one draw in k on average. Every check
            // draws, even on days when it fails.
            if (dice.below(3) == 0) {
                const int64_t ch = dice.cents(50000, 400000);
                ledger.entry(d, "FC", "A", "VENTA CON CHEQUE DE TERCEROS",
                             {{kCheques, 'D', ch, b.code}, {kSales, 'H', ch, b.code}});
                cheques[b.code] += ch;
            }
            if (dice.below(2) == 0) {
                const int64_t tj = dice.cents(10000, 150000);
                ledger.entry(d, "FC", "B", "VENTAS CON TARJETA",
                             {{kCards, 'D', tj, b.code}, {kSales, 'H', tj, b.code}});
            }
            // Only box 1 takes bank debits and dollars.
            if (b.code == 1 && dice.below(4) == 0) {
                const int64_t db = dice.cents(30000, 200000);
                ledger.entry(d, "FC", "A", "COBRO POR DEBITO BANCARIO",
                             {{kDebits, 'D', db, b.code}, {kSales, 'H', db, b.code}});
            }
            if (b.code == 1 && dice.below(5) == 0) {
                const int64_t rate = dollarRateCents(monthIndex);
                const int64_t dollars = (100 + dice.below(400)) * 100LL;
                // The rate is in cents per dollar: 15000 dollar cents at a rate of 100000 give
                // 15000000 peso cents.
                const int64_t pesos = dollars * rate / 100;
                ledger.entry(d, "FC", "B", "VENTA EN DOLARES",
                             {{kCashDollars, 'D', pesos, b.code, 2, rate}, {kSales, 'H', pesos, b.code, 2, rate}});
            }
            if (dice.below(6) == 0) {
                const int64_t g = dice.cents(2000, 15000);
                const int number = ledger.entry(d, "PG", "X", "GASTOS MENORES DE CAJA",
                                                {{kExpenses, 'D', g, b.code}, {kCashPesos, 'H', g, b.code}});
                // Only expenses of the history's first calendar month get a cost-centre row.
                if (d.year() == first.year() && d.month() == first.month())
                    costCentreRow(out, d, number, g);
                // Cheque sales go to cheques, and card and debit sales to neither running total.
                // Expenses paid in cash come off the box's cash.
                cash[b.code] -= g;
            }
        }
        // Saturday transfers stop more than three days before today, so the boxes hold what they
        // sold in the last days.
        if (d.dayOfWeek() == Qt::Saturday && d < today.addDays(-3)) {
            for (const auto& b : kBoxes) {
                if (b.code == kTreasury)
                    continue;
                // Each box keeps a fifth of its cash as change.
                const int64_t sent = cash[b.code] * 4 / 5;
                if (sent <= 0)
                    continue;
                // The treasury is debited and the box credited. The box's cheques then move whole,
                // in a pair of lines of their own.
                std::vector<Line> lines = {{kCashPesos, 'D', sent, kTreasury}, {kCashPesos, 'H', sent, b.code}};
                if (cheques[b.code] > 0) {
                    lines.push_back({kCheques, 'D', cheques[b.code], kTreasury});
                    lines.push_back({kCheques, 'H', cheques[b.code], b.code});
                }
                // Detail such as "Remesas (1-4)": the sending box, then the treasury.
                ledger.entry(d, kRemesa, "X", QStringLiteral("Remesas (%1-%2)").arg(b.code).arg(kTreasury),
                             lines);
                cash[b.code] -= sent;
                cash[kTreasury] += sent;
                cheques[b.code] = 0;
            }
            // The treasury deposits nine tenths of its cash in the bank.
            const int64_t deposit = cash[kTreasury] * 9 / 10;
            ledger.entry(d, "PG", "X", "DEPOSITO EN BANCO",
                         {{kBank, 'D', deposit, kTreasury}, {kCashPesos, 'H', deposit, kTreasury}});
            cash[kTreasury] -= deposit;
        }
    }
    // Whatever the dice said since its last remittance, every box holds
    // third-party cheques at the end: a cheque line, which moves whole, is
    // always there to see.
    const QDate last = today.dayOfWeek() == Qt::Sunday ? today.addDays(-1) : today;
    for (const auto& b : kBoxes) {
        if (b.code == kTreasury || cheques[b.code] > 0)
            continue;
        const int64_t ch = dice.cents(50000, 400000);
        ledger.entry(last, "FC", "A", "VENTA CON CHEQUE DE TERCEROS",
                     {{kCheques, 'D', ch, b.code}, {kSales, 'H', ch, b.code}});
        cheques[b.code] += ch;
    }
}

// The bank account's first month is reconciled and closed; the next one is
// still open, so only the first fixes the account's movements.
void reconciliations(QStringList& out, const QDate& today, int months) {
    // With months 4, this is three months before today's month: the first whole month of the
    // history.
    const QDate first = today.addMonths(-months + 1);
    const QDate start(first.year(), first.month(), 1);
    const QDate end = start.addMonths(1).addDays(-1);
    // Reconciliation 1 covers that month and is closed (CERRADA 1); reconciliation 2 starts the
    // next day and stays open.
    out << insert("MV_CONCILIACIONES", "IDCONCILIACION,CUENTA,FECHAD,FECHAH,CERRADA",
                  {"1", quoted(kBank), dmy(start), dmy(end), "1"});
    out << insert("MV_CONCILIACIONES", "IDCONCILIACION,CUENTA,FECHAD,FECHAH,CERRADA",
                  {"2", quoted(kBank), dmy(end.addDays(1)), dmy(end.addMonths(1)), "0"});
    // One cash closing: box 2's by CAJERO, dated yesterday.
    out << insert("V_Mv_CierreCaja", "IdCierre,idCaja,FechaOperativa,Usuario",
                  {"1", quoted(BoxCode(2)), dmy(today.addDays(-1)), quoted("CAJERO")});
}

}  // namespace

const std::vector<DemoLogin>& DemoLogins() {
    // Built once, on the first call. ADMIN works at box 1 and CAJERO at box 2, the boxes named in
    // the usersAndTasks rows.
    static const std::vector<DemoLogin> logins = {
        {QStringLiteral("ADMIN"), QStringLiteral("admin"), BoxCode(1), true},
        {QStringLiteral("CAJERO"), QStringLiteral("cajero"), BoxCode(2), false},
    };
    return logins;
}

int DemoPeriodOf(const QDate& date) {
    // Periods count from 2020: a date in 2024 falls in period 4.
    return date.year() - 2020;
}

QString BoxCode(int box) {
    // Right-aligned in four characters: box 3 becomes "   3".
    return QStringLiteral("%1").arg(box, 4);
}

// The order matters. history must come before deferredChequeSale and voucherBooks, so that the
// books' next numbers follow every voucher already issued.
QStringList DemoDataStatements(const QDate& today, const PasswordScrambler& scramble) {
    const int months = 4;
    QStringList out;
    businessUnitsAndBoxes(out);
    // The dollar's rate comes from the last month of the history, index months - 1.
    accountsAndCurrencies(out, dollarRateCents(months - 1));
    fiscalYears(out, today.year());
    settings(out, today);
    usersAndTasks(out, scramble);
    lookupRows(out);
    Ledger ledger(out);
    history(out, ledger, today, months);
    deferredChequeSale(ledger, today);
    voucherBooks(out, ledger);
    numberedMovements(out, today);
    reconciliations(out, today, months);
    return out;
}

}  // namespace qz::demo
