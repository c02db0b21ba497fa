/*
 * Tests of the ADO-style Recordset and Command over a fresh AdoTestDatabase per test, whose open()
 * hands a shared connection that every Recordset, Command and direct Execute here goes through.
 * The tests check navigation, value types, edits written back to the table, and the error codes
 * that ErrorOf catches. Several tests run a statement text once through cn->Execute so that a
 * later identical text is read through the statement the engine kept. Those reads are then
 * compared with a '?'-parameter Command read at once, or edited and checked with
 * AdoTestDatabase::count.
 */
#include "AdoTestDatabase.h"
#include "tests/support/ErrorOf.h"

#include "base/VbError.h"
#include "outside/data/ado/Command.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace qz::ado {
namespace {

using test::AdoTestDatabase;

// The expectations assume the database starts with exactly two cajas: '   1' first and, second,
// one whose Descripcion is 'Caja sucursal'.
TEST(Recordset, NavigatesWithBofAndEof) {
    AdoTestDatabase db;
    auto cn = db.open();
    Recordset rs;
    rs.Open(QStringLiteral("SELECT IdCajas, Descripcion FROM TA_CAJAS with(nolock) ORDER BY IdCajas"), cn);
    EXPECT_EQ(rs.State(), adStateOpen);
    EXPECT_FALSE(rs.BOF());
    EXPECT_EQ(rs.RecordCount(), 2);
    // The field is found by name regardless of case, since "idcajas" finds IdCajas, and the char
    // value keeps its leading blanks: four characters, matching the defined size 4 checked in the
    // next test.
    EXPECT_EQ(CStr(rs.Fields(QStringLiteral("idcajas")).Value()), QStringLiteral("   1"));
    rs.MoveNext();
    EXPECT_EQ(CStr(rs.Fields(1).Value()), QStringLiteral("Caja sucursal"));
    rs.MoveNext();
    // After the second MoveNext the cursor is past the last row; moving again or reading a field
    // there fails with adErrNoCurrentRecord instead of wrapping around.
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), adErrNoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.Fields(0).Value(); }), adErrNoCurrentRecord);
    // With two rows, MoveLast then MovePrevious lands on row one, and a second MovePrevious goes
    // before it, setting BOF.
    rs.MoveLast();
    rs.MovePrevious();
    EXPECT_EQ(CStr(rs.Fields(0).Value()), QStringLiteral("   1"));
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    EXPECT_EQ(ErrorOf([&] { rs.Fields(QStringLiteral("NoExiste")); }), adErrItemNotFound);
    // Open is refused while the recordset is open; once closed, Close, EOF_ and Fields are all
    // refused with adErrObjectClosed.
    EXPECT_EQ(ErrorOf([&] { rs.Open(QStringLiteral("SELECT 1"), cn); }), adErrObjectOpen);
    rs.Close();
    EXPECT_EQ(ErrorOf([&] { rs.Close(); }), adErrObjectClosed);
    EXPECT_EQ(ErrorOf([&] { rs.EOF_(); }), adErrObjectClosed);
    EXPECT_EQ(ErrorOf([&] { rs.Fields(0); }), adErrObjectClosed);

    // The same Recordset object can be opened again after Close; an empty result sets both BOF and
    // EOF but still lists TA_CAJAS's three columns.
    rs.Open(QStringLiteral("SELECT * FROM TA_CAJAS WHERE IdCajas = 'nada'"), cn);
    EXPECT_TRUE(rs.BOF());
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(rs.Fields().Count(), 3);
}

TEST(Recordset, ValuesRoundTripWithTheirTypes) {
    AdoTestDatabase db;
    auto cn = db.open();
    // Two INSERTs separated by CRLF run as one batch; the second leaves Fecha and Importe null,
    // which row 2 reads back below. '31/01/2024' is read day first.
    cn->Execute(QStringLiteral(
        "INSERT INTO MV_MOVS (Id, IdCajas, Fecha, Importe, Cotizacion, Cantidad, Peso, Activo, Nota) "
        "VALUES (1, '   1', '31/01/2024', 1234.5678, 1050.25, 3, 0.5, 1, 'uno')\r\n"
        "INSERT INTO MV_MOVS (Id, IdCajas) VALUES (2, '   2')"));
    Command cmd;
    cmd.setActiveConnection(cn);
    cmd.setCommandText(QStringLiteral("INSERT INTO MV_MOVS (Id, IdCajas, Fecha, Importe) VALUES (?, ?, ?, ?)"));
    long affected = 0;
    cmd.Execute(&affected, {Variant(int32_t{3}), Variant("   1"), Variant(QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30))),
                            Variant(Currency::fromRaw(-1))});
    EXPECT_EQ(affected, 1);

    auto rs = cn->Execute(QStringLiteral("SELECT * FROM MV_MOVS ORDER BY Id"));
    struct Case { const char* field; int type; int size; Variant expected; };
    // Money is read at a scale of four decimals: 1234.5678 becomes raw 12345678, and 1050.25 in
    // the numeric column becomes raw 10502500. Activo stored as 1 reads as true, with size 2.
    const Case first[] = {
        {"Id", adInteger, 4, Variant(int32_t{1})},
        {"IdCajas", adChar, 4, Variant("   1")},
        {"Fecha", adDBTimeStamp, 16, Variant(QDateTime(QDate(2024, 1, 31), QTime(0, 0)))},
        {"Importe", adCurrency, 8, Variant(Currency::fromRaw(12345678))},
        {"Cotizacion", adNumeric, 19, Variant(Currency::fromRaw(10502500))},
        {"Cantidad", adSmallInt, 2, Variant(int16_t{3})},
        {"Peso", adDouble, 8, Variant(0.5)},
        {"Activo", adBoolean, 2, Variant(true)},
        {"Nota", adVarChar, 20, Variant("uno")},
    };
    for (const Case& c : first) {
        SCOPED_TRACE(c.field);
        Field& f = rs->Fields(QString::fromLatin1(c.field));
        EXPECT_EQ(f.Type(), c.type);
        EXPECT_EQ(f.DefinedSize(), c.size);
        EXPECT_EQ(f.Value(), c.expected);
    }
    rs->MoveNext();
    EXPECT_TRUE(rs->Fields(QStringLiteral("Fecha")).Value().isNull());
    EXPECT_TRUE(rs->Fields(QStringLiteral("Importe")).Value().isNull());
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("Fecha")).Value(), Variant(QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30))));
    EXPECT_EQ(rs->Fields(QStringLiteral("Importe")).Value(), Variant(Currency::fromRaw(-1)));

    // MAX over Fecha comes back as a timestamp, not as the text SQLite stores, and COUNT(*) comes
    // back as a 32-bit integer.
    auto extremes = cn->Execute(QStringLiteral("SELECT MAX(Fecha) AS Ultima, COUNT(*) AS Cuantos FROM MV_MOVS"));
    EXPECT_EQ(extremes->Fields(QStringLiteral("Ultima")).Value(),
              Variant(QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30))));
    EXPECT_EQ(extremes->Fields(QStringLiteral("Cuantos")).Value(), Variant(int32_t{3}));
}

// An expression column is typed from what each result holds, however often
// its statement runs: a date, then a text, a number, and a date again.
TEST(Recordset, AnExpressionColumnIsTypedByEachResult) {
    AdoTestDatabase db;
    auto cn = db.open();
    cn->Execute(QStringLiteral("INSERT INTO MV_MOVS (Id, IdCajas, Nota) VALUES (1, '   1', '2024-03-01')\r\n"
                               "INSERT INTO MV_MOVS (Id, IdCajas, Nota) VALUES (2, '   1', 'dos')\r\n"
                               "INSERT INTO MV_MOVS (Id, IdCajas, Cantidad) VALUES (3, '   1', 7)"));
    struct Case { int id; int type; Variant expected; };
    // Ids 1 and 2 repeat, so an identical text runs again after a different type was seen; the
    // type must come from each result. The text '2024-03-01' reads as a date, and for id 3
    // COALESCE falls through the null Nota to Cantidad 7.
    const Case cases[] = {
        {1, adDBTimeStamp, Variant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)))},
        {2, adVarChar, Variant("dos")},
        {3, adInteger, Variant(int32_t{7})},
        {1, adDBTimeStamp, Variant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)))},
        {2, adVarChar, Variant("dos")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Recordset rs;
        rs.Open(QStringLiteral("SELECT MAX(COALESCE(Nota, Cantidad)) AS Mayor FROM MV_MOVS WHERE Id = %1").arg(c.id), cn);
        EXPECT_EQ(rs.Fields(0).Type(), c.type);
        EXPECT_EQ(rs.Fields(0).Value(), c.expected);
    }
}

// A statement the engine keeps hands its rows as SQLite read them, made
// values only when read; every value reads as the same statement read at once
// gives it (a '?' parameter keeps a text from being kept), and a row so read
// is edited as any other.
TEST(Recordset, RowsReadWhenAskedForGiveTheValuesReadAtOnce) {
    AdoTestDatabase db;
    auto cn = db.open();
    cn->Execute(QString::fromUtf8(
        "INSERT INTO MV_MOVS (Id, IdCajas, Fecha, Importe, Cotizacion, Cantidad, Peso, Activo, Nota) "
        "VALUES (1, '   1', '31/01/2024 10:20:30', 1234.5678, 1050.25, 3, 0.5, 1, 'ñandú')\r\n"
        "INSERT INTO MV_MOVS (Id, IdCajas, Nota) VALUES (2, '   2', '')\r\n"
        "INSERT INTO MV_MOVS (Id, IdCajas, Importe, Peso, Nota) VALUES (3, '   1', -5, 7, 'tres')"));
    // Values SQLite keeps in a class other than their column's, as another
    // program may write them: a fraction in a whole-number column, a text in
    // a number column, a blob in a text column.
    sqlite3* otro = nullptr;
    // A separate raw SQLite handle writes a row the connection's own conversions never saw: 2.5 in
    // the smallint Cantidad, 'pesado' in the double Peso, and a blob in Nota. It is closed before
    // any read.
    ASSERT_EQ(sqlite3_open_v2(db.file().toUtf8().constData(), &otro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(otro,
                           "INSERT INTO MV_MOVS (Id, IdCajas, Cantidad, Peso, Nota) "
                           "VALUES (4, '   1', 2.5, 'pesado', X'00FF41')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(otro);
    const QString text = QStringLiteral("SELECT * FROM MV_MOVS WHERE Id <= 4 ORDER BY Id");
    Command atOnce;
    atOnce.setActiveConnection(cn);
    atOnce.setCommandText(QStringLiteral("SELECT * FROM MV_MOVS WHERE Id <= ? ORDER BY Id"));
    // This Command's '?' parameter keeps the text from being kept, so its rows are the
    // read-at-once reference.
    const auto expected = atOnce.Execute(nullptr, {Variant(int32_t{4})});
    cn->Execute(text);  // planned
    // The Execute just before this one planned the text, so these rows come through the kept
    // statement.
    const auto kept = cn->Execute(text);
    ASSERT_EQ(kept->RecordCount(), 4);
    for (int row = 0; !expected->EOF_(); ++row, expected->MoveNext(), kept->MoveNext()) {
        // Each pass reads Value twice, and columns are walked backwards, so a field turned into a
        // value lazily must give the same result however it is reached. Value, variant type and
        // ADO field type are all compared.
        for (int c = kept->Fields().Count() - 1; c >= 0; --c) {  // out of order, some twice
            SCOPED_TRACE(QStringLiteral("row %1, %2").arg(row).arg(kept->Fields(c).Name()).toStdString());
            EXPECT_EQ(kept->Fields(c).Value(), expected->Fields(c).Value());
            EXPECT_EQ(kept->Fields(c).Value().type(), expected->Fields(c).Value().type());
            EXPECT_EQ(kept->Fields(c).Type(), expected->Fields(c).Type());
        }
    }

    Recordset rs;
    // Opening, closing and opening the same text again makes the second opening read through the
    // kept statement, so the edit below acts on a row read that way.
    rs.Open(QStringLiteral("SELECT * FROM MV_MOVS WHERE Id = 3"), cn, adOpenDynamic, adLockOptimistic);
    rs.Close();
    rs.Open(QStringLiteral("SELECT * FROM MV_MOVS WHERE Id = 3"), cn, adOpenDynamic, adLockOptimistic);
    rs.Fields(QStringLiteral("Nota")) = Variant("editada");
    EXPECT_EQ(rs.Fields(QStringLiteral("Importe")).OriginalValue(), Variant(Currency::fromInt(-5)));
    rs.Update();
    // Peso was inserted as 7 and reads after Update as the double 7.0.
    EXPECT_EQ(rs.Fields(QStringLiteral("Peso")).Value(), Variant(7.0));
    EXPECT_EQ(CStr(cn->Execute(QStringLiteral("SELECT Nota FROM MV_MOVS WHERE Id = 3"))->Fields(0).Value()),
              QStringLiteral("editada"));
}

// On a kept statement's rows, a row edited reads as edited, one whose edit
// was cancelled or that was never edited as the engine read it, however
// often and in whatever order the fields are read.
TEST(Recordset, AnEditedKeptRowReadsItsEditsAndTheOthersAsRead) {
    AdoTestDatabase db;
    auto cn = db.open();
    cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('uno', 1) "
                               "INSERT INTO NOTAS (Texto, Orden) VALUES ('dos', 2) "
                               "INSERT INTO NOTAS (Texto, Orden) VALUES ('tres', 3)"));
    const QString text = QStringLiteral("SELECT Orden, Texto FROM NOTAS ORDER BY Orden");
    // Planning the text first makes the Open below read kept rows.
    cn->Execute(text);  // planned
    Recordset rs;
    rs.Open(text, cn, adOpenDynamic, adLockOptimistic);
    rs.MoveNext();
    rs.Fields(QStringLiteral("Texto")) = Variant("DOS");
    rs.Update();
    rs.MoveNext();
    rs.Fields(QStringLiteral("Texto")) = Variant("no se guarda");
    // CancelUpdate drops 'no se guarda', so row three must still read 'tres'.
    rs.CancelUpdate();
    const char* const expected[] = {"uno", "DOS", "tres"};
    // Two passes show that reading rows again after the edit and the cancel gives the same values
    // each time. OriginalValue after a committed Update is the new value.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        rs.MoveFirst();
        for (int row = 0; row < 3; ++row, rs.MoveNext()) {
            SCOPED_TRACE(QStringLiteral("vuelta %1, row %2").arg(vuelta).arg(row).toStdString());
            EXPECT_EQ(rs.Fields(QStringLiteral("Texto")).Value(), Variant(expected[row]));
            EXPECT_EQ(rs.Fields(QStringLiteral("Orden")).Value(), Variant(int32_t{row + 1}));
            EXPECT_EQ(rs.Fields(QStringLiteral("Texto")).OriginalValue(), Variant(expected[row]));
        }
        EXPECT_TRUE(rs.EOF_());
    }
    // A row deleted stays where it was, and reading it says so.
    rs.MoveFirst();
    // The deleted first row keeps its place: reading it fails with kErrDeletedRow, while
    // RecordCount already counts only the two remaining rows.
    rs.Delete();
    EXPECT_EQ(ErrorOf([&] { rs.Fields(QStringLiteral("Texto")).Value(); }), kErrDeletedRow);
    EXPECT_EQ(rs.RecordCount(), 2);
    // From the deleted row, MoveNext reaches 'DOS', then 'tres', then past the end, where a read
    // fails with adErrNoCurrentRecord.
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(QStringLiteral("Texto")).Value(), Variant("DOS"));
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(ErrorOf([&] { rs.Fields(QStringLiteral("Texto")).Value(); }), adErrNoCurrentRecord);
    rs.Close();
    // The earlier Update and the Delete both reached the table.
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("NOTAS WHERE Texto = 'DOS' AND Orden = 2")), 1);
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("NOTAS")), 2);
}

// A kept statement that finds nothing, then finds a row, then nothing again:
// each opening shows what that read found, and an empty one takes a new row.
TEST(Recordset, AKeptReadThatFindsNothingOpensEmpty) {
    AdoTestDatabase db;
    auto cn = db.open();
    const QString text = QStringLiteral("SELECT * FROM MV_MOVS WHERE Id = 9");
    Recordset rs;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        // Round 0 finds nothing, round 1 finds the row inserted here, and round 2 finds nothing
        // again after the delete, all with the same kept text.
        if (vuelta == 1) cn->Execute(QStringLiteral("INSERT INTO MV_MOVS (Id, IdCajas, Nota) VALUES (9, '   1', 'nueve')"));
        if (vuelta == 2) cn->Execute(QStringLiteral("DELETE FROM MV_MOVS WHERE Id = 9"));
        rs.Open(text, cn, adOpenDynamic, adLockOptimistic);
        // Even an empty result exposes every MV_MOVS column, so the count is compared with that of
        // a plain SELECT *.
        EXPECT_EQ(rs.Fields().Count(), cn->Execute(QStringLiteral("SELECT * FROM MV_MOVS"))->Fields().Count());
        EXPECT_EQ(rs.RecordCount(), vuelta == 1 ? 1 : 0);
        EXPECT_EQ(rs.EOF_(), vuelta != 1);
        EXPECT_EQ(rs.BOF(), vuelta != 1);
        if (vuelta == 1) EXPECT_EQ(CStr(rs.Fields(QStringLiteral("Nota")).Value()), QStringLiteral("nueve"));
        else EXPECT_EQ(ErrorOf([&] { rs.Fields(QStringLiteral("Nota")).Value(); }), adErrNoCurrentRecord);
        rs.Close();
    }
    // An empty opening still takes AddNew; after Update it holds that one row.
    rs.Open(text, cn, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("Id")) = Variant(int32_t{9});
    rs.Fields(QStringLiteral("IdCajas")) = Variant("   2");
    rs.Fields(QStringLiteral("Nota")) = Variant("otra");
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(CStr(rs.Fields(QStringLiteral("Nota")).Value()), QStringLiteral("otra"));
    rs.Close();
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("MV_MOVS WHERE Id = 9 AND Nota = 'otra'")), 1);
}

TEST(Recordset, EditsGoBackToTheTable) {
    AdoTestDatabase db;
    auto cn = db.open();
    Recordset rs;
    // SQL Server-style text (top, with(nolock), doubled spaces) is accepted and still opens
    // editable.
    rs.Open(QStringLiteral("select  top 1 * from TA_CAJAS  with(nolock) "), cn, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("IdCajas")) = Variant("   3");
    rs.Fields(QStringLiteral("Descripcion")) = Variant("Caja nueva");
    rs.Update();
    EXPECT_EQ(CStr(rs.Fields(QStringLiteral("Descripcion")).Value()), QStringLiteral("Caja nueva"));
    rs.Close();

    rs.Open(QStringLiteral("SELECT * FROM ta_cajas WHERE IdCajas = '   3'"), cn, adOpenDynamic, adLockOptimistic);
    // setValue on a field starts an edit, and Close is refused until Update or CancelUpdate ends
    // it.
    rs.Fields(QStringLiteral("UNegocio")).setValue(Variant("   7"));
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    EXPECT_EQ(ErrorOf([&] { rs.Close(); }), adErrIllegalOperation);
    rs.Update();
    rs.Close();
    auto check = cn->Execute(QStringLiteral("SELECT UNegocio FROM TA_CAJAS WHERE IdCajas = '   3'"));
    EXPECT_EQ(CStr(check->Fields(0).Value()), QStringLiteral("   7"));

    rs.Open(QStringLiteral("SELECT * FROM TA_CAJAS WHERE IdCajas = '   3'"), cn, adOpenDynamic, adLockOptimistic);
    rs.Fields(QStringLiteral("Descripcion")) = Variant("no se guarda");
    rs.CancelUpdate();
    rs.Delete();
    rs.Close();
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("TA_CAJAS WHERE IdCajas = '   3'")), 0);

    // A table without a key: the row is found by every field it holds.
    cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('x', 1) INSERT INTO NOTAS (Texto, Orden) VALUES ('x', 2)"));
    // NOTAS has no key, and both rows hold Texto 'x', so the row is located by all its fields;
    // only the Orden 2 row changes, giving one 'y'.
    rs.Open(QStringLiteral("SELECT * FROM NOTAS WHERE Orden = 2"), cn, adOpenDynamic, adLockOptimistic);
    rs.Fields(QStringLiteral("Texto")) = Variant("y");
    rs.Update();
    rs.Close();
    EXPECT_EQ(AdoTestDatabase::count(*cn, QStringLiteral("NOTAS WHERE Texto = 'y'")), 1);
}

TEST(Recordset, RefusesEditsItCannotMake) {
    AdoTestDatabase db;
    auto cn = db.open();
    Recordset readOnly;
    // Opened with the default cursor and lock, the recordset refuses both AddNew and assigning to
    // a field.
    readOnly.Open(QStringLiteral("SELECT * FROM TA_CAJAS"), cn);
    EXPECT_EQ(ErrorOf([&] { readOnly.AddNew(); }), adErrFeatureNotAvailable);
    EXPECT_EQ(ErrorOf([&] { readOnly.Fields(0) = Variant("x"); }), adErrFeatureNotAvailable);

    Recordset joined;
    joined.Open(QStringLiteral("SELECT c.IdCajas, m.Id FROM TA_CAJAS c JOIN MV_MOVS m ON m.IdCajas = c.IdCajas"), cn,
                adOpenDynamic, adLockOptimistic);
    joined.AddNew();
    joined.Fields(0) = Variant("   4");
    // A join opens editable and takes AddNew and an assignment; only Update refuses it, and
    // CancelUpdate then leaves no edit pending.
    EXPECT_EQ(ErrorOf([&] { joined.Update(); }), adErrFeatureNotAvailable);
    joined.CancelUpdate();

    Recordset tooLong;
    tooLong.Open(QStringLiteral("SELECT * FROM TA_CAJAS"), cn, adOpenDynamic, adLockOptimistic);
    // Five characters exceed IdCajas's defined size of 4, and the assignment itself fails, before
    // any Update.
    EXPECT_EQ(ErrorOf([&] { tooLong.Fields(QStringLiteral("IdCajas")) = Variant("12345"); }), -2147217887);

    tooLong.AddNew();
    tooLong.Fields(QStringLiteral("IdCajas")) = Variant("   1");  // taken
    tooLong.Fields(QStringLiteral("Descripcion")) = Variant("repetida");
    // The duplicate key fails at Update with the native duplicate-key code. CancelUpdate is needed
    // before Close, since Close is refused while an edit is pending.
    EXPECT_EQ(ErrorOf([&] { tooLong.Update(); }), kErrIntegrityViolation);
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), kNativeDuplicateKey);
    tooLong.CancelUpdate();
    tooLong.Close();
}

// Stands in for the stored procedure: runs an equivalent parameterized SELECT, passing only the
// first parameter's value.
std::shared_ptr<Recordset> configurationEmulation(const std::shared_ptr<Connection>& cn, const Parameters& params) {
    Command cmd;
    cmd.setActiveConnection(cn);
    cmd.setCommandText(QStringLiteral("SELECT Descripcion AS Valor, UNegocio AS ValorAux FROM TA_CAJAS WHERE IdCajas = ?"));
    return cmd.Execute(nullptr, {params.Item(0).Value()});
}

TEST(Command, StoredProcedureRunsItsEmulation) {
    AdoTestDatabase db;
    auto cn = db.open();
    // Registered as "sp_PruebaCfg" and reached as "dbo.SP_PRUEBACFG", so lookup drops the dbo
    // prefix and ignores case.
    RegisterProcedureEmulation(QStringLiteral("sp_PruebaCfg"), configurationEmulation);
    Command cmd;
    cmd.setActiveConnection(cn);
    cmd.setCommandType(adCmdStoredProc);
    cmd.setCommandText(QStringLiteral("dbo.SP_PRUEBACFG"));
    cmd.Parameters().Append(Command::CreateParameter(QStringLiteral("@Campo"), adChar, adParamInput, 50, Variant("   1")));
    auto rs = cmd.Execute();
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Valor")).Value()), QStringLiteral("Caja central"));

    cmd.setCommandText(QStringLiteral("sp_NoExiste"));
    // A procedure with no registered emulation fails as a bad command text, with native error 2812
    // in the connection's errors.
    EXPECT_EQ(ErrorOf([&] { cmd.Execute(); }), kErrCommandText);
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), 2812);
}

// An amount no money value can hold fails the read that meets it, whether
// the statement is read at once or kept prepared and read again.
TEST(Recordset, AnAmountBeyondMoneyFailsTheReadThatMeetsIt) {
    AdoTestDatabase db;
    auto cn = db.open();
    cn->Execute(QStringLiteral("INSERT INTO MV_MOVS (Id, IdCajas, Importe) VALUES (1, '   1', 1000000000000000)"));
    Command atOnce;
    atOnce.setActiveConnection(cn);
    atOnce.setCommandText(QStringLiteral("SELECT * FROM MV_MOVS WHERE Id <= ? ORDER BY Id"));
    // The parameterized read meets the oversized Importe and fails with kErrOverflow.
    EXPECT_EQ(ErrorOf([&] { atOnce.Execute(nullptr, {Variant(int32_t{3})}); }), kErrOverflow);
    // The first run plans the text and the second reads the kept statement; both must fail with
    // the same overflow.
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_EQ(ErrorOf([&] { cn->Execute(QStringLiteral("SELECT * FROM MV_MOVS WHERE Id <= 3 ORDER BY Id")); }),
                  kErrOverflow)
            << vez;
}

}  // namespace
}  // namespace qz::ado
