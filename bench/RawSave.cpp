/*
 * Provides raw-engine pieces for a transfer's save. Prepared wraps one statement with chained
 * binds; run() is for statements that return no rows and read() is for queries. RawWrites writes
 * one voucher in a single transaction. RawSaveReads performs the lookups that precede a save and
 * returns the entry number that save() takes. Every statement is prepared once in a constructor
 * and reset after each use, so the same objects serve every iteration. SavedRows opens its own
 * connection to count a voucher's rows.
 */
#include "bench/RawSave.h"

#include "bench/BenchLedger.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSet>

namespace qz::bench {

// Pads to eight digits: 42 becomes "00000042".
QString VoucherText(int voucher) { return QStringLiteral("%1").arg(voucher, 8, 10, QLatin1Char('0')); }

int SavedRows(const QString& path, const QString& voucher) {
    sqlite3* db = OpenRaw(path);
    int rows = 0;
    {
        Prepared count(db, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND Numero = ?1");
        // COUNT yields one row, and read() returns its first column.
        rows = static_cast<int>(count.text(1, voucher.toUtf8()).read());
    }
    sqlite3_close(db);
    return rows;
}

Prepared::Prepared(sqlite3* db, const char* sql) : db_(db) { Check(sqlite3_prepare_v2(db, sql, -1, &st_, nullptr), db, sql); }

Prepared::~Prepared() { sqlite3_finalize(st_); }

Prepared& Prepared::text(int i, const QByteArray& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporary arrays such as the converted
    // literals are safe to pass.
    sqlite3_bind_text(st_, i, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Prepared& Prepared::integer(int i, int64_t value) {
    sqlite3_bind_int64(st_, i, value);
    return *this;
}

Prepared& Prepared::real(int i, double value) {
    sqlite3_bind_double(st_, i, value);
    return *this;
}

void Prepared::run() {
    Check(sqlite3_step(st_), db_, "step");
    // Resetting keeps the bindings, so any parameter a caller does not rebind keeps its previous
    // value.
    sqlite3_reset(st_);
}

// Steps every row and touches each column by its type. It returns column 0 of the last row, or 0
// when there is no row or the value is NULL.
int64_t Prepared::read() {
    int64_t first = 0;
    int rc;
    while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
        for (int c = 0, n = sqlite3_column_count(st_); c < n; ++c) {
            switch (sqlite3_column_type(st_, c)) {
            case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st_, c)); break;
            case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st_, c)); break;
            case SQLITE_NULL: break;
            default: benchmark::DoNotOptimize(sqlite3_column_text(st_, c)); break;
            }
        }
        first = sqlite3_column_int64(st_, 0);
    }
    // After a clean loop, rc is the code that ended stepping.
    Check(rc, db_, "read");
    sqlite3_reset(st_);
    return first;
}

RawWrites::RawWrites(sqlite3* db)
    : db_(db),
      counter_(db, "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = ?1 WHERE CODIGO = ?2 AND TALONARIO = ?3"),
      control_(db, "INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (?1,?2,?3,?4)"),
      row_(db,
           "INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,\"numero asiento\",Cuenta,Secuencia,"
           "CABImporte,\"DEBE-HABER\",Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,Detalle,Moneda,"
           "Cotizacion,IdCajas,UNegocio,USUARIO_LOGEADO,Fechahora_Grabacion,Cpte_Origen) VALUES "
           "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23)") {}

void RawWrites::save(int voucher, int64_t entry, const RawTransfer& t, const std::function<void()>& beforeRows) {
    const QByteArray number = VoucherText(voucher).toUtf8();
    const QByteArray month = QByteArray::number(t.month);
    double total = 0;
    // Sums the signed amounts, so lines of 100 and -30 give 70; this total is written as
    // CABImporte on every row.
    for (const RawLine& line : t.lines) total += line.amount;
    // IMMEDIATE takes the write lock at BEGIN rather than at the first write.
    Check(sqlite3_exec(db_, "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr), db_, "begin");
    counter_.integer(1, voucher + 1).text(2, "RMCJ").integer(3, 1).run();
    control_.text(1, "RMCJ").text(2, "0001").text(3, number).text(4, "X").run();
    // The hook runs inside the transaction, after the counter update and control insert and before
    // any entry row.
    if (beforeRows) beforeRows();
    int sequence = 0;
    for (const RawLine& line : t.lines) {
        // Each line writes a D row and an H row with a positive Importe, and sequence counts rows:
        // two lines give 1 to 4. The destination side, D for a positive amount and H for a
        // negative one, gets box "   4"; the other side gets t.origin. For -30, the D row gets the
        // origin, the H row gets "   4", and both have Importe 30.
        const bool back = line.amount < 0;
        for (const char* side : {"D", "H"}) {
            const bool destination = *side == (back ? 'H' : 'D');
            row_.text(1, t.day).text(2, t.day).text(3, month).integer(4, entry).text(5, line.account);
            row_.integer(6, ++sequence).real(7, total).text(8, side).real(9, back ? -line.amount : line.amount);
            row_.text(10, "6").text(11, "RMCJ").text(12, "0001").text(13, number).text(14, "X").text(15, "AS");
            row_.text(16, t.detail).text(17, line.currency).real(18, line.rate);
            row_.text(19, destination ? QByteArray("   4") : t.origin).text(20, "   1").text(21, "ADMIN");
            row_.text(22, t.day + " 18:30:00").text(23, "REMESA:").run();
        }
    }
    Check(sqlite3_exec(db_, "COMMIT TRANSACTION", nullptr, nullptr, nullptr), db_, "commit");
}

RawSaveReads::RawSaveReads(sqlite3* db)
    : setting_(db, "SELECT VALOR, valoraux FROM TA_CONFIGURACION WHERE CLAVE = ?1"),
      voucherType_(db, "SELECT * FROM V_TA_CPTE WHERE LTRIM(RTRIM(CODIGO)) COLLATE QZTEXT = ?1 LIMIT 1"),
      defaultBranch_(db, "SELECT * FROM V_TA_CPTE WHERE CODIGO = ?1 AND X_SUC_DEFAULT = ?2"),
      book_(db, "SELECT * FROM V_TA_CPTE WHERE CODIGO = ?1 AND TALONARIO = ?2"),
      entryShape_(db, "SELECT * FROM MV_ASIENTOS LIMIT 1"),
      period_(db, "SELECT * FROM MV_EJERCICIOS WHERE \"FECHA DESDE\" <= ?1 AND \"FECHA HASTA\" >= ?1"),
      lastEntry_(db, "SELECT MAX(\"NUMERO ASIENTO\") FROM MV_ASIENTOS WHERE MES_OPERATIVO = ?1 AND TIPO_REG = ?2 "
                     "AND PERIODO = ?3"),
      costCentre_(db, "SELECT \"NUMERO ASIENTO\" FROM MV_ASIENTOSCCOSTO WHERE MES_OPERATIVO = ?1 AND "
                      "TIPO_REG = ?2 AND PERIODO = ?3 AND \"NUMERO ASIENTO\" = ?4"),
      lock_(db, "SELECT * FROM VT_CUENTAS_CONC WHERE CUENTA = ?1 AND FECHAD <= ?2 AND FECHAH >= ?2") {}

int64_t RawSaveReads::run(const RawTransfer& t) {
    // The lookups run in a fixed order and their rows are discarded; only the entry number is
    // kept. The book query runs twice.
    setting_.text(1, "NUM_RMCJ").read();
    voucherType_.text(1, "RMCJ").read();
    defaultBranch_.text(1, "RMCJ").integer(2, 1).read();
    book_.text(1, "RMCJ").integer(2, 1).read();
    book_.text(1, "RMCJ").integer(2, 1).read();
    entryShape_.read();
    period_.text(1, t.day).read();
    setting_.text(1, "TIPOREGFACTURACION").read();
    // MAX over no rows gives NULL, which read() returns as 0, so the first entry is 1.
    const int64_t entry = lastEntry_.integer(1, t.month).text(2, "AS").integer(3, 6).read() + 1;
    costCentre_.integer(1, t.month).text(2, "AS").integer(3, 6).integer(4, entry).read();
    // Each account's lock is queried once, however many lines name it.
    QSet<QByteArray> locked;
    for (const RawLine& line : t.lines)
        if (!locked.contains(line.account)) {
            locked.insert(line.account);
            lock_.text(1, line.account).text(2, t.day).read();
        }
    return entry;
}

}  // namespace qz::bench
