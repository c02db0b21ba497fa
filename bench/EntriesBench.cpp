// The voucher services a save calls, on a ledger of two hundred thousand
// rows: the next entry number, the reconciliation lock of a 40-row batch,
// the voucher book and the key lookups, through the database object, against
// the raw SQLite C API doing the same reads (the same statements, prepared
// once, their values bound, every column of their rows read).

#include "base/ProgramFolder.h"
#include "base/Variant.h"
#include "bench/SharedDatabase.h"
#include "db/DB_Dll.h"
#include "core/StatementBatch.h"
#include "entries/Conciliaciones.h"
#include "entries/NumeroAsiento.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "outside/demo/DemoData.h"
#include "outside/demo/DemoDatabase.h"

#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace qz;

constexpr int kRows = 200'000;
constexpr int kBatchRows = 40;
const QDate kFirstDay(2025, 1, 1);
const QDate kLastDay(2026, 12, 31);

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Entries of two rows over two years, numbered per month as the save numbers
// them, and a finished reconciliation of the bank account for every month.
void fillLedger(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open(qPrintable(path), &db), db, "open");
    sql::RegisterSqliteExtensions(db);
    check(sqlite3_exec(db, "DELETE FROM MV_ASIENTOS; DELETE FROM MV_CONCILIACIONES; PRAGMA journal_mode=OFF; BEGIN",
                       nullptr, nullptr, nullptr),
          db, "begin");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO MV_ASIENTOS (Fecha,MES_OPERATIVO,[NUMERO ASIENTO],Cuenta,Secuencia,"
                             "[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,IdCajas,ESRESUMEN) "
                             "VALUES (?1,?2,?3,?4,?5,?6,100,?7,'FC','0001',?8,'B','AS','   1',0)",
                             -1, &st, nullptr),
          db, "prepare");
    const int days = static_cast<int>(kFirstDay.daysTo(kLastDay)) + 1;
    const int entries = kRows / 2;
    int month = 0, number = 0;
    for (int e = 0; e < entries; ++e) {
        const QDate day = kFirstDay.addDays(static_cast<int64_t>(e) * days / entries);
        if (day.month() != month) {
            month = day.month();
            number = 0;
        }
        ++number;
        const QByteArray iso = day.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const QByteArray voucher = QStringLiteral("%1").arg(e + 1, 8, 10, QLatin1Char('0')).toUtf8();
        for (int side = 0; side < 2; ++side) {
            sqlite3_bind_text(st, 1, iso.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, day.month());
            sqlite3_bind_int(st, 3, number);
            sqlite3_bind_text(st, 4, side == 0 ? "11101" : "41101", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 5, side + 1);
            sqlite3_bind_text(st, 6, side == 0 ? "D" : "H", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 7, demo::DemoPeriodOf(day));
            sqlite3_bind_text(st, 8, voucher.constData(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(st), db, "insert");
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    int id = 0;
    for (QDate start = kFirstDay; start <= kLastDay; start = start.addMonths(1)) {
        const QString sql = QStringLiteral("INSERT INTO MV_CONCILIACIONES (IDCONCILIACION,CUENTA,FECHAD,FECHAH,CERRADA) "
                                           "VALUES (%1,'11201','%2','%3',1)")
                                .arg(++id)
                                .arg(start.toString(QStringLiteral("yyyy-MM-dd")),
                                     start.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
        check(sqlite3_exec(db, qPrintable(sql), nullptr, nullptr, nullptr), db, "reconciliation");
    }
    check(sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// The demo database with its ledger replaced, built once per run in a
// temporary folder.
class EntriesLedger {
public:
    EntriesLedger() {
        path_ = dir_.filePath(QStringLiteral("ENTRIES.db"));
        std::fprintf(stderr, "Generando un mayor de %d renglones en %s...\n", kRows, qPrintable(path_));
        SetProgramFolderForTest(dir_.path());
        demo::CreateDemoDatabase(path_, kLastDay, [](const QString& p) { return p; });
        fillLedger(path_);
    }
    const QString& path() const { return path_; }
    // The shared database object on this ledger, whatever ran before.
    void use() const { bench::UseSharedDatabase(path_, dir_.path()); }

private:
    QTemporaryDir dir_;
    QString path_;
};

const EntriesLedger& ledger() {
    static const EntriesLedger instance;
    return instance;
}

// A transfer of 20 lines between two boxes, of cash and of the bank account,
// in a month whose reconciliation is not finished yet: every row is looked up.
const ListaSentencias& saveBatch() {
    static const ListaSentencias batch = [] {
        ListaSentencias lote = {QStringLiteral(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  2 WHERE CODIGO = 'RMCJ' AND "
                                               "TALONARIO=1\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) "
                                               "VALUES ('RMCJ','0001','00000001','X')\r\n"),
                                QString()};
        for (int row = 1; row <= kBatchRows; ++row) {
            lote.push_back(QStringLiteral(
                               "INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,[numero asiento],Cuenta,"
                               "Secuencia,CABImporte,[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,"
                               "Detalle,Moneda,Cotizacion,IdCajas,UNegocio,USUARIO_LOGEADO,Fechahora_Grabacion,"
                               "Cpte_Origen) VALUES ('15/01/2027','15/01/2027','1',1,'%1',%2,4000,'%3',100,'7','RMCJ',"
                               "'0001','00000001','X','AS','Remesas (1-4)','1',1,'   4','   1','ADMIN',"
                               "'15/01/2027 10:30:00','REMESA:')")
                               .arg(row % 2 ? QStringLiteral("11101") : QStringLiteral("11201"))
                               .arg(row)
                               .arg(row % 4 < 2 ? QStringLiteral("D") : QStringLiteral("H")));
            lote.emplace_back();
        }
        return lote;
    }();
    return batch;
}

void BM_NumeroAsiento_Servicio(benchmark::State& state) {
    ledger().use();
    // The caller holds its values already: what is timed is the call.
    const Variant mes("11"), periodo("6"), tipoReg("AS");
    for (auto _ : state) benchmark::DoNotOptimize(ObtieneNumeroAsiento(mes, periodo, tipoReg));
}
BENCHMARK(BM_NumeroAsiento_Servicio)->Unit(benchmark::kMicrosecond);

// The ledger opened read-only by the raw engine, with its statements prepared.
class RawLedger {
public:
    RawLedger() {
        check(sqlite3_open_v2(qPrintable(ledger().path()), &db_, SQLITE_OPEN_READONLY, nullptr), db_, "open");
        sql::RegisterSqliteExtensions(db_);
    }
    ~RawLedger() {
        for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    RawLedger(const RawLedger&) = delete;
    RawLedger& operator=(const RawLedger&) = delete;

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), db_, "prepare");
        statements_.push_back(st);
        return st;
    }
    void step(sqlite3_stmt* st) { check(sqlite3_step(st), db_, "step"); }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

void BM_NumeroAsiento_Crudo(benchmark::State& state) {
    RawLedger raw;
    sqlite3_stmt* mayor = raw.prepare("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE MES_OPERATIVO = 11 AND "
                                      "TIPO_REG = 'AS' AND PERIODO = 6");
    sqlite3_stmt* costo = raw.prepare("SELECT [NUMERO ASIENTO] FROM MV_ASIENTOSCCOSTO WHERE MES_OPERATIVO = 11 AND "
                                      "TIPO_REG = 'AS' AND PERIODO = 6 AND [NUMERO ASIENTO] = ?1");
    for (auto _ : state) {
        raw.step(mayor);
        const int candidato = sqlite3_column_int(mayor, 0) + 1;
        sqlite3_reset(mayor);
        sqlite3_bind_int(costo, 1, candidato);
        raw.step(costo);
        sqlite3_reset(costo);
        benchmark::DoNotOptimize(candidato);
    }
}
BENCHMARK(BM_NumeroAsiento_Crudo)->Unit(benchmark::kMicrosecond);

void BM_ValidaCuentasConc_Servicio(benchmark::State& state) {
    ledger().use();
    for (auto _ : state) benchmark::DoNotOptimize(ValidaCuentasConc(saveBatch(), true, false));
}
BENCHMARK(BM_ValidaCuentasConc_Servicio)->Unit(benchmark::kMicrosecond);

// The same lock as the save runs it: the rows it built are handed over, so
// what is left are the lock's own reads, one per inserted row.
void BM_ValidaCuentasConc_Conocidos(benchmark::State& state) {
    static const RenglonesConocidos conocidos = [] {
        RenglonesConocidos renglones;
        const ListaSentencias& lote = saveBatch();
        for (int row = 1; row <= kBatchRows; ++row)
            renglones.Agrega(lote[static_cast<size_t>(2 * row)],
                             {{row % 2 ? QStringLiteral("11101") : QStringLiteral("11201"), QStringLiteral("15/01/2027"),
                               QStringLiteral("100"), row % 4 < 2 ? QStringLiteral("D") : QStringLiteral("H")}});
        return renglones;
    }();
    ledger().use();
    for (auto _ : state) benchmark::DoNotOptimize(ValidaCuentasConc(saveBatch(), true, false, conocidos));
}
BENCHMARK(BM_ValidaCuentasConc_Conocidos)->Unit(benchmark::kMicrosecond);

void BM_ValidaCuentasConc_Crudo(benchmark::State& state) {
    RawLedger raw;
    sqlite3_stmt* st = raw.prepare("SELECT * FROM VT_CUENTAS_CONC WHERE CUENTA = ?1 AND FECHAD <= '2027-01-15' AND "
                                   "FECHAH >= '2027-01-15'");
    for (auto _ : state) {
        for (int row = 1; row <= kBatchRows; ++row) {
            sqlite3_bind_text(st, 1, row % 2 ? "11101" : "11201", -1, SQLITE_STATIC);
            raw.step(st);
            sqlite3_reset(st);
        }
    }
}
BENCHMARK(BM_ValidaCuentasConc_Crudo)->Unit(benchmark::kMicrosecond);

// Every column of every row of a prepared statement, as a recordset reads them.
void readAll(RawLedger& raw, sqlite3_stmt* st) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
            case SQLITE_NULL: break;
            default: benchmark::DoNotOptimize(sqlite3_column_text(st, c)); break;
            }
        }
    }
    if (rc != SQLITE_DONE) raw.step(st);  // reports the error
    sqlite3_reset(st);
}

// The save's read of the voucher's book, for its counter.
void BM_Libro_Servicio(benchmark::State& state) {
    ledger().use();
    auto rs = std::make_shared<ado::Recordset>();
    for (auto _ : state) {
        gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'RMCJ' AND TALONARIO = 1"),
                             rs, {}, ado::adOpenDynamic, ado::adLockOptimistic);
        benchmark::DoNotOptimize(rs->EOF_());
        gDB().CierraRecordset(rs);
    }
}
BENCHMARK(BM_Libro_Servicio)->Unit(benchmark::kMicrosecond);

void BM_Libro_Crudo(benchmark::State& state) {
    RawLedger raw;
    sqlite3_stmt* st = raw.prepare("SELECT * FROM V_TA_CPTE WHERE CODIGO = ?1 AND TALONARIO = ?2");
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, "RMCJ", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, 1);
        readAll(raw, st);
    }
}
BENCHMARK(BM_Libro_Crudo)->Unit(benchmark::kMicrosecond);

// A key lookup by a text code, both sides trimmed: a column of the row.
void BM_DatosTabla_Servicio(benchmark::State& state) {
    ledger().use();
    for (auto _ : state)
        benchmark::DoNotOptimize(gDB().DatosTabla(QStringLiteral("V_TA_CPTE"), QStringLiteral("RMCJ"),
                                                  QStringLiteral("EXTERNO"), QStringLiteral("CODIGO")));
}
BENCHMARK(BM_DatosTabla_Servicio)->Unit(benchmark::kMicrosecond);

// The raw twin of a key lookup: the row of a trimmed text code.
void crudoPorClave(benchmark::State& state, const char* sql, const char* clave) {
    RawLedger raw;
    sqlite3_stmt* st = raw.prepare(sql);
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, clave, -1, SQLITE_STATIC);
        readAll(raw, st);
    }
}

void BM_DatosTabla_Crudo(benchmark::State& state) {
    crudoPorClave(state, "SELECT * FROM V_TA_CPTE WHERE LTRIM(RTRIM(CODIGO)) COLLATE QZTEXT = ?1 LIMIT 1", "RMCJ");
}
BENCHMARK(BM_DatosTabla_Crudo)->Unit(benchmark::kMicrosecond);

// Whether an account exists.
void BM_ExisteEnTabla_Servicio(benchmark::State& state) {
    ledger().use();
    for (auto _ : state)
        benchmark::DoNotOptimize(gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("11101")));
}
BENCHMARK(BM_ExisteEnTabla_Servicio)->Unit(benchmark::kMicrosecond);

void BM_ExisteEnTabla_Crudo(benchmark::State& state) {
    crudoPorClave(state, "SELECT * FROM MA_CUENTAS WHERE LTRIM(RTRIM(Codigo)) COLLATE QZTEXT = ?1 LIMIT 1", "11101");
}
BENCHMARK(BM_ExisteEnTabla_Crudo)->Unit(benchmark::kMicrosecond);

}  // namespace
