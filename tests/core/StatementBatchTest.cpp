/*
 * Tests the text builders of a statement batch and the batch runner GActualizarDatoScript.
 * AgregaCampoValor adds column/literal pairs to the global gCampos list, and a true last argument
 * starts a new list. ArmaSentencia and ArmaInsertValores turn that list into INSERT or UPDATE
 * texts, TextoLote joins the non-blank statements after a BEGIN TRANSACTION header, and
 * TextoListaErrores formats the driver's errors. BatchTest runs batches on a copy of the demo
 * database and reads the outcome from the out arguments, the AUX_ERR table, row counts and the
 * scripted dialogs. The failures it covers are a repeated key (2627), a foreign key (547), a
 * failed commit, a closed connection and a list too long to run.
 */
#include "CoreFixture.h"

#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/StatementBatch.h"
#include "tests/support/ErrorOf.h"

#include <sqlite3.h>

#include <map>

namespace qz {
namespace {

// ---- Statement texts -------------------------------------------------------

TEST(StatementBatchText, BuildsInsertsAndUpdatesFromTheFieldList) {
    QString maquina = QStringLiteral("PC1");
    // A true last argument starts the list. The "'" quote strips embedded apostrophes, so D'ANGELO
    // becomes 'DANGELO'.
    AgregaCampoValor(QStringLiteral("Maquina"), maquina, QStringLiteral("'"), true);
    AgregaCampoValor(QStringLiteral("Usuario"), QStringLiteral("D'ANGELO"), QStringLiteral("'"), false);
    // A "@" numeric with an empty value becomes 0, and "nUlL" in any case becomes an unquoted
    // Null.
    AgregaCampoValor(QStringLiteral("Importe"), QStringLiteral(""), QStringLiteral("@"), false);
    AgregaCampoValor(QStringLiteral("Obs"), QStringLiteral("nUlL"), QStringLiteral("'"), false);
    ListaSentencias sentencias;
    // Appends the INSERT and an empty separator element, then leaves gCampos holding a single
    // empty pair rather than emptying it.
    ArmaSentencia(gCampos, sentencias, QStringLiteral("Control_Acceso"));
    ASSERT_EQ(sentencias.size(), 2u);
    EXPECT_EQ(sentencias[0],
              QStringLiteral("INSERT INTO Control_Acceso (Maquina,Usuario,Importe,Obs) VALUES ('PC1','DANGELO',0,Null)"));
    EXPECT_TRUE(sentencias[1].isEmpty());
    ASSERT_EQ(gCampos.size(), 1u);
    EXPECT_TRUE(gCampos[0].Campo.isEmpty());

    AgregaCampoValor(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("@"), true);
    AgregaCampoValor(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("'"), false);
    QString condicion = QStringLiteral("Id = 5");
    // The UPDATE form rewrites condicion in place to " WHERE Id = 5". The separator space before
    // that leading space gives the two spaces after 'x'.
    ArmaSentencia(gCampos, sentencias, QStringLiteral("T"), true, condicion, false);
    EXPECT_EQ(sentencias[2], QStringLiteral("UPDATE T SET A = 1,B = 'x'  WHERE Id = 5"));
    EXPECT_EQ(condicion, QStringLiteral(" WHERE Id = 5"));

    QString sql = QStringLiteral(" INSERT INTO V ");
    AgregaCampoValor(QStringLiteral("C"), QStringLiteral("2.5"), QStringLiteral("@"), true);
    // Unlike ArmaSentencia, this appends the column and value lists straight after the existing
    // text and empties gCampos completely.
    ArmaInsertValores(sql, gCampos, true);
    EXPECT_EQ(sql, QStringLiteral(" INSERT INTO V (C) VALUES (2.5)"));
    EXPECT_TRUE(gCampos.empty());
}

// A text's literal is written once and known again by its characters'
// address: the same object sent again, a text changed in place after it
// was sent, and a text that loses its apostrophes each give their own.
TEST(StatementBatchText, ATextSentAgainGivesItsLiteralAsItIsNow) {
    // Trace: A and B share dia's literal; D sees the changed "16/01/2027"; G reads "REMESA:" as a
    // number and gets 0, yet H still quotes it. After the forty numbers push older texts out, J
    // gives dia as it stands now.
    QString dia = QStringLiteral("15/01/2027");
    QString dicho = QStringLiteral("D'ANGELO");
    const QString fijo = QStringLiteral("REMESA:");
    AgregaCampoValor(QStringLiteral("A"), dia, QStringLiteral("'"), true);
    AgregaCampoValor(QStringLiteral("B"), dia, QStringLiteral("'"), false);
    AgregaCampoValor(QStringLiteral("C"), fijo, QStringLiteral("'"), false);
    dia[1] = u'6';
    AgregaCampoValor(QStringLiteral("D"), dia, QStringLiteral("'"), false);
    // dicho is changed in place, so it reads "DANGELO" afterwards, as the last check shows.
    AgregaCampoValor(QStringLiteral("E"), dicho, QStringLiteral("'"), false);
    AgregaCampoValor(QStringLiteral("F"), dicho, QStringLiteral("'"), false);
    AgregaCampoValor(QStringLiteral("G"), fijo, QStringLiteral("@"), false);
    AgregaCampoValor(QStringLiteral("H"), fijo, QStringLiteral("'"), false);
    for (int i = 0; i < 40; ++i)  // more texts than are kept
        AgregaCampoValor(QStringLiteral("I"), QString::number(i), QStringLiteral("'"), false);
    AgregaCampoValor(QStringLiteral("J"), dia, QStringLiteral("'"), false);
    // 8 named pairs plus 40 numbers plus J make 49; index 8 is the first number and 47 the last.
    ASSERT_EQ(gCampos.size(), 49u);
    const QStringList esperados = {QStringLiteral("'15/01/2027'"), QStringLiteral("'15/01/2027'"),
                                   QStringLiteral("'REMESA:'"),    QStringLiteral("'16/01/2027'"),
                                   QStringLiteral("'DANGELO'"),    QStringLiteral("'DANGELO'"),
                                   QStringLiteral("0"),            QStringLiteral("'REMESA:'")};
    for (qsizetype i = 0; i < esperados.size(); ++i) EXPECT_EQ(gCampos[static_cast<size_t>(i)].Valor, esperados[i]) << i;
    EXPECT_EQ(gCampos[8].Valor, QStringLiteral("'0'"));
    EXPECT_EQ(gCampos[47].Valor, QStringLiteral("'39'"));
    EXPECT_EQ(gCampos.back().Valor, QStringLiteral("'16/01/2027'"));
    EXPECT_EQ(dicho, QStringLiteral("DANGELO"));
    // gCampos is global; clearing it keeps this list out of the next test.
    gCampos.clear();
}

// Appending without a true first call on an empty list throws VbError number 9.
TEST(StatementBatchText, AppendingToAListNeverStartedIsASubscriptError) {
    gCampos.clear();
    try {
        AgregaCampoValor(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("@"), false);
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, 9);
    }
}

// A list that names no column builds no statement: "INSERT INTO T () VALUES
// ()" would reach the server. The list and the statements stay as they were.
TEST(StatementBatchText, BuildingFromAListWithoutColumnsIsASubscriptError) {
    // Both an empty list and one holding only the empty pair make all three builders throw 9
    // without touching the statements, the SQL text or the list.
    struct Caso {
        const char* nombre;
        ListaCampos campos;
    };
    const Caso casos[] = {
        {"never started or emptied", {}},
        {"the empty pair a statement leaves", {TCampoValor{}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ListaCampos campos = c.campos;
        ListaSentencias sentencias{QStringLiteral("UPDATE X SET A = 1")};
        QString condicion;
        QString sql = QStringLiteral("INSERT INTO V ");
        EXPECT_EQ(ErrorOf([&] { ArmaSentencia(campos, sentencias, QStringLiteral("T")); }), 9);
        EXPECT_EQ(ErrorOf([&] { ArmaSentencia(campos, sentencias, QStringLiteral("T"), true, condicion, false); }), 9);
        EXPECT_EQ(ErrorOf([&] { ArmaInsertValores(sql, campos, true); }), 9);
        EXPECT_EQ(sentencias, ListaSentencias{QStringLiteral("UPDATE X SET A = 1")});
        EXPECT_EQ(sql, QStringLiteral("INSERT INTO V "));
        EXPECT_EQ(campos.size(), c.campos.size());
    }
}

TEST(StatementBatchText, BatchTextSkipsBlankElements) {
    struct Case {
        const char* name;
        ListaSentencias sentencias;
        QString esperado;
    };
    // Each kept statement is followed by "\r" after the header; blank or all-space elements are
    // dropped, and a batch with nothing left gives an empty text.
    const Case kCases[] = {
        {"nothing to send", {QString(), QStringLiteral("   ")}, QString()},
        {"blank elements between statements",
         {QString(), QStringLiteral("INSERT A"), QString(), QStringLiteral(" UPDATE B "), QStringLiteral(" ")},
         QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT A\r UPDATE B \r")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextoLote(c.sentencias), c.esperado);
    }
}

TEST(StatementBatchText, ErrorListLeavesOutTheLastOfSeveral) {
    struct Case {
        const char* name;
        int errores;
        const char* esperado;
    };
    // Each error is written as "native : description\r\n". With more than one, the last is left
    // out, so two errors list one and three list two.
    const Case kCases[] = {
        {"one error", 1, "2627 : e0\r\n"},
        {"two errors", 2, "2627 : e0\r\n"},
        {"three errors", 3, "2627 : e0\r\n-1 : e1\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ado::Errors errores;
        for (int i = 0; i < c.errores; ++i)
            errores.Append(ado::Error(1, QStringLiteral("e%1").arg(i), {}, {}, i == 0 ? 2627 : -i));
        EXPECT_EQ(TextoListaErrores(errores), QString::fromLatin1(c.esperado));
    }
}

// Only a connection text naming OraOLEDB changes the query: Len becomes LENGTH, and "TOP 1" is
// removed and reappears as " WHERE ROWNUM <=  1 " at the end.
TEST(StatementBatchText, AdaptsTopQueriesOnlyOnOracle) {
    struct Case {
        const char* name;
        const char* conexion;
        const char* sql;
        const char* esperado;
    };
    const Case kCases[] = {
        {"SQL Server keeps the text", "PROVIDER=SQLOLEDB;Server=S;", "Select TOP 1 * from T", "Select TOP 1 * from T"},
        {"SQL Server keeps LEN", "PROVIDER=SQLOLEDB;Server=S;", "len", "len"},
        {"Oracle LEN", "Provider=OraOLEDB.Oracle.1;", "Len", "LENGTH"},
        {"Oracle single word", "Provider=OraOLEDB.Oracle.1;", "Codigo", "Codigo"},
        {"Oracle without top", "Provider=OraOLEDB.Oracle.1;", "select * from T", "select * from T"},
        {"Oracle template", "Provider=OraOLEDB.Oracle.1;", "Select TOP 1 * from Control_Acceso  with(nolock) ",
         "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        gDB().gConnString = QString::fromLatin1(c.conexion);
        EXPECT_EQ(AdaptaSQLOracle(QString::fromLatin1(c.sql)), QString::fromLatin1(c.esperado));
    }
    gDB().gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;");
    // Lower-case "top 5" with a column list throws VbError on Oracle; the connection text is
    // cleared afterwards so it does not leak.
    EXPECT_THROW(AdaptaSQLOracle(QStringLiteral("select top 5 a from T")), VbError);
    gDB().gConnString.clear();
}

// ---- The batch on the demo database ----------------------------------------

class BatchTest : public CoreTest {
protected:
    // The -99 and "sin tocar" presets show whether the runner wrote each out argument at all.
    struct Salida {
        bool huboError = false;
        int32_t nativo = -99;
        QString sqlOut = QStringLiteral("sin tocar");
        QString errorOut = QStringLiteral("sin tocar");
    };

    static Salida Corre(const ListaSentencias& sentencias, bool ignora2627, bool mostrar, bool ignora547 = false) {
        Salida s;
        // The runner takes ignora547 right after ignora2627, while the helper keeps it last so it
        // can default to false.
        GActualizarDatoScript(sentencias, s.huboError, s.nativo, ignora2627, ignora547, s.sqlOut, s.errorOut, mostrar);
        return s;
    }

    static QString Caja(int n) {
        // Each key is padded as "  9n"; calling Caja twice with the same n gives a repeated key,
        // and 'PRUEBA' lets the tests count the rows.
        return QStringLiteral("INSERT INTO V_TA_Cajas (IdCajas, Descripcion) VALUES ('  9%1', 'PRUEBA')").arg(n);
    }
};

TEST_F(BatchTest, CommittedBatchIsThere) {
    // Blank elements are dropped from the text echoed in sqlOut; success leaves no AUX_ERR row and
    // shows no box.
    const Salida s = Corre({QString(), Caja(1), QString(), Caja(2), QString()}, false, true);
    EXPECT_FALSE(s.huboError);
    EXPECT_EQ(s.nativo, 0);
    EXPECT_EQ(s.sqlOut, TextoLote({Caja(1), Caja(2)}));
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("Descripcion = 'PRUEBA'")), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 0);
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(BatchTest, NothingToSendLeavesTheOutArgumentsAlone) {
    // A batch with nothing to send reports no error and leaves every out argument as preset.
    const Salida s = Corre({QString(), QStringLiteral("  ")}, false, true);
    EXPECT_FALSE(s.huboError);
    EXPECT_EQ(s.nativo, -99);
    EXPECT_EQ(s.sqlOut, QStringLiteral("sin tocar"));
    EXPECT_EQ(s.errorOut, QStringLiteral("sin tocar"));
}

TEST_F(BatchTest, RepeatedKeyRollsBackWritesAuxErrAndShowsOrToleratesTheError) {
    struct Case {
        const char* name;
        bool ignora2627;
        bool mostrar;
        int cajas;
    };
    // Only the case that neither tolerates the error nor hides boxes expects a box; filas counts
    // the AUX_ERR rows, which build up case by case.
    const Case kCases[] = {
        {"shown", false, true, 1},
        {"tolerated", true, true, 0},
        {"not shown when asked", false, false, 0},
    };
    int filas = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs propios;
        for (int i = 0; i < c.cajas; ++i) propios.answer(vbOK);
        // The second Caja(1) repeats the first key, so the whole batch rolls back and no PRUEBA
        // row survives.
        const Salida s = Corre({Caja(1), QString(), Caja(1), QString()}, c.ignora2627, c.mostrar);
        EXPECT_TRUE(s.huboError);
        EXPECT_EQ(s.nativo, 2627);
        EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("Descripcion = 'PRUEBA'")), 0);
        EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), ++filas);
        ASSERT_EQ(propios.count(), c.cajas);
        // rowid DESC picks the row this case just wrote.
        const QString descripcion = CStr(Valor(QStringLiteral("SELECT Descripcion FROM AUX_ERR ORDER BY rowid DESC")));
        EXPECT_EQ(CLng(Valor(QStringLiteral("SELECT Error FROM AUX_ERR ORDER BY rowid DESC"))), 2627);
        EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT sql FROM AUX_ERR ORDER BY rowid DESC"))), s.sqlOut);
        // The description column holds the text fitted to its 250 characters.
        EXPECT_EQ(descripcion.size(), 250);
        // A tolerated 2627 writes a blank description, and errorOut then carries some other text.
        // Otherwise errorOut is the trimmed description, starting "2627 : ".
        if (c.ignora2627) {
            EXPECT_TRUE(VbTrim(descripcion).isEmpty());
            EXPECT_FALSE(s.errorOut.startsWith(QStringLiteral("2627 : ")));
            EXPECT_FALSE(s.errorOut.isEmpty());
        } else {
            EXPECT_TRUE(descripcion.startsWith(QStringLiteral("2627 : ")));
            EXPECT_EQ(s.errorOut, VbTrim(descripcion));
        }
        if (c.cajas == 1) {
            EXPECT_EQ(propios.shown()[0].title, QStringLiteral("Aviso al Operador!"));
            EXPECT_EQ(propios.shown()[0].buttons, vbCritical | vbOKOnly);
            EXPECT_EQ(propios.shown()[0].prompt, s.errorOut);
        }
    }
    // The connection is left usable: the next batch commits.
    EXPECT_FALSE(Corre({Caja(3)}, false, true).huboError);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("Descripcion = 'PRUEBA'")), 1);
}

// A batch that goes in two texts around its check and meets a key already
// taken in its second: the error row holds both texts as the server
// received them (without the synonyms' prefix), stamped with the program,
// the moment, the workstation and the user, the same on both roads; a
// tolerated error's description is left blank, as for every tolerated error.
TEST_F(BatchTest, TheErrorRowOfABatchInTwoHoldsWhatTheServerReceivedOnBothRoads) {
    // The "@ADMIN_" prefix names the same table; the server must receive the name without it, as
    // recibido shows.
    const auto caja = [](const char* tabla) {
        return QStringLiteral("INSERT INTO %1 (IdCajas, Descripcion) VALUES ('  95', 'PRUEBA')").arg(QLatin1String(tabla));
    };
    const ListaSentencias sentencias{caja("@ADMIN_V_TA_Cajas"), QString(), caja("@ADMIN_V_TA_Cajas"), QString()};
    const QString recibido = QStringLiteral("BEGIN TRANSACTION \r\r\r") + caja("V_TA_Cajas") + QStringLiteral("\r") +
                             QStringLiteral("\r") + caja("V_TA_Cajas") + QStringLiteral("\r");
    std::map<QString, QString> filas;  // road -> the row, its moment left out
    for (const QString& camino : Caminos()) {
        SCOPED_TRACE(camino.toStdString());
        ConectaPor(camino);
        Ejecuta(QStringLiteral("DELETE FROM AUX_ERR"));
        int comprobaciones = 0;
        // The check is built with 2 and a callback that returns no message; the test requires
        // exactly one call during the batch.
        ComprobacionEnLote comprobacion{2, [&]() -> std::optional<QString> {
                                            ++comprobaciones;
                                            return std::nullopt;
                                        }, std::nullopt};
        Salida s;
        GActualizarDatoScript(sentencias, s.huboError, s.nativo, true, false, s.sqlOut, s.errorOut, true, &comprobacion);
        EXPECT_EQ(comprobaciones, 1);
        EXPECT_TRUE(s.huboError);
        EXPECT_EQ(s.nativo, 2627);
        EXPECT_EQ(s.sqlOut, TextoLote(sentencias));
        EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("IdCajas = '  95'")), 0);
        ASSERT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 1);
        auto fila = Consulta(QStringLiteral("SELECT Proceso, fecha, Error, Descripcion, sql, PC, Usuario FROM AUX_ERR"));
        EXPECT_EQ(CStr(fila->Fields(QStringLiteral("sql")).Value()), recibido);
        EXPECT_EQ(CLng(fila->Fields(QStringLiteral("Error")).Value()), 2627);
        const QString descripcion = CStr(fila->Fields(QStringLiteral("Descripcion")).Value());
        // Tolerated, so the description is 250 blanks, and fecha is a 14-character stamp.
        EXPECT_EQ(descripcion, QString(250, u' '));
        EXPECT_EQ(CStr(fila->Fields(QStringLiteral("fecha")).Value()).size(), 14);
        EXPECT_EQ(CStr(fila->Fields(QStringLiteral("Usuario")).Value()), QStringLiteral("ADMIN"));
        for (const char* sellada : {"Proceso", "PC"})
            EXPECT_FALSE(CStr(fila->Fields(QLatin1String(sellada)).Value()).isEmpty()) << sellada;
        for (const char* columna : {"Proceso", "Error", "Descripcion", "sql", "PC", "Usuario"})
            filas[camino] += CStr(fila->Fields(QLatin1String(columna)).Value()) + QStringLiteral(" | ");
    }
    // Every road's row, fecha left out, must equal the row written on the SQLITE road.
    for (const auto& [camino, fila] : filas) EXPECT_EQ(fila, filas[QStringLiteral("SQLITE")]) << camino.toStdString();
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(BatchTest, FailedCommitIsReportedAsAFailure) {
    // A deferred foreign key is checked only when the transaction commits.
    sqlite3* db = nullptr;
    // The tables are made through a direct sqlite3 connection on the same file, because the
    // deferred foreign key is part of their schema.
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE PADRE_T (ID INTEGER PRIMARY KEY);"
                           "CREATE TABLE HIJO_T (ID INTEGER PRIMARY KEY, PADRE INTEGER "
                           "REFERENCES PADRE_T(ID) DEFERRABLE INITIALLY DEFERRED);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The row passes inside the transaction; only its COMMIT fails.
    Ejecuta(QStringLiteral("BEGIN TRANSACTION INSERT INTO HIJO_T (ID, PADRE) VALUES (1, 99)"));
    EXPECT_THROW(Ejecuta(QStringLiteral("COMMIT TRANSACTION")), VbError);
    Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
    dialogos.answer(vbOK);
    // The commit failure is reported as 547 with one box. Neither statement survives, one AUX_ERR
    // row is written, and the next batch still commits.
    const Salida s = Corre({QStringLiteral("INSERT INTO HIJO_T (ID, PADRE) VALUES (1, 99)"), Caja(1)}, false, true);
    EXPECT_TRUE(s.huboError);
    EXPECT_EQ(s.nativo, 547);
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("HIJO_T")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("Descripcion = 'PRUEBA'")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 1);
    EXPECT_FALSE(Corre({Caja(2)}, false, true).huboError);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("Descripcion = 'PRUEBA'")), 1);
}

TEST_F(BatchTest, OnlyTheToleranceForItsOwnNumberSilencesAForeignKeyError) {
    // These keys are checked at once, so the batch fails at the insert, still with 547.
    Ejecuta(QStringLiteral("CREATE TABLE PADRE_T (ID INTEGER PRIMARY KEY)"));
    Ejecuta(QStringLiteral("CREATE TABLE HIJO_T (ID INTEGER PRIMARY KEY, PADRE INTEGER REFERENCES PADRE_T(ID))"));
    struct Case {
        const char* name;
        bool ignora2627, ignora547;
        int cajas;
    };
    const Case kCases[] = {
        {"547 tolerated", false, true, 0},
        {"2627 tolerance does not cover 547", true, false, 1},
    };
    int filas = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs propios;
        for (int i = 0; i < c.cajas; ++i) propios.answer(vbOK);
        const Salida s =
            Corre({Caja(1), QStringLiteral("INSERT INTO HIJO_T (ID, PADRE) VALUES (1, 99)")}, c.ignora2627, true, c.ignora547);
        EXPECT_TRUE(s.huboError);
        EXPECT_EQ(s.nativo, 547);
        EXPECT_EQ(propios.count(), c.cajas);
        EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("Descripcion = 'PRUEBA'")), 0);
        EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), ++filas);
        // Only ignora547 silences the box and keeps errorOut from starting "547 : "; ignora2627
        // has no effect here.
        EXPECT_EQ(s.errorOut.startsWith(QStringLiteral("547 : ")), !c.ignora547);
    }
}

TEST_F(BatchTest, BatchThatNeverReachedTheServerIsAFailure) {
    // The connection is closed, so nothing reaches the server; the runner still reports an error
    // and shows one box.
    gDB().gCnn->Close();
    dialogos.answer(vbOK);
    const Salida s = Corre({Caja(1)}, false, true);
    EXPECT_TRUE(s.huboError);
    EXPECT_EQ(dialogos.count(), 1);
}

TEST_F(BatchTest, BatchRunStatementByStatementIsCommittedToo) {
    // A database whose connection text names Oracle takes the statement-by-statement
    // road, which consumes the batch text as it goes.
    const QString oracle = carpeta.filePath(QStringLiteral("ORACLE.db"));
    ASSERT_TRUE(QFile::copy(ruta, oracle));
    test::ResetDatabaseObject(gDB());
    // Opening the copied file whose name contains ORACLE yields a connection text that names
    // Oracle, which the next assertion confirms.
    gDB().gServidor = QStringLiteral("SQLITE");
    gDB().gDBName = oracle;
    gDB().OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(gDB().gOpenFlag);
    ASSERT_TRUE(gDB().gCnn->ConnectionString().contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive));
    const Salida s = Corre({Caja(1), QString(), Caja(2)}, false, true);
    EXPECT_FALSE(s.huboError);
    EXPECT_EQ(s.nativo, 0);
    EXPECT_EQ(s.sqlOut, TextoLote({Caja(1), Caja(2)}));
    // Only a committed batch survives the connection's close.
    gDB().gCnn->Close();
    gDB().gOpenFlag = false;
    gDB().OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("Descripcion = 'PRUEBA'")), 2);
    EXPECT_EQ(dialogos.count(), 0);

    // The error row's query is translated for Oracle, which the embedded engine
    // refuses with a box of its own; the batch's box follows.
    dialogos.answer(vbOK).answer(vbOK);
    // Caja(1) repeats an existing key, so Caja(3) is rolled back and the count stays 2. The first
    // box comes from the error row's translated query and the second from the batch.
    const Salida fallida = Corre({Caja(3), Caja(1)}, false, true);
    EXPECT_TRUE(fallida.huboError);
    EXPECT_EQ(fallida.nativo, 2627);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("Descripcion = 'PRUEBA'")), 2);
    ASSERT_EQ(dialogos.count(), 2);
    EXPECT_EQ(dialogos.shown()[1].title, QStringLiteral("Aviso al Operador!"));
}

TEST_F(BatchTest, LeavingThroughTheErrorDialogIsNeverASuccess) {
    // Positions are 16-bit: a list past 32768 elements cannot be run.
    ListaSentencias sentencias(32769);
    sentencias[0] = Caja(1);
    // Abort and Ignore on the runner's box both end with an error and no row, and the box title
    // ends with "- 2 ".
    for (const int respuesta : {vbAbort, vbIgnore}) {
        SCOPED_TRACE(respuesta);
        ScriptedDialogs propios;
        propios.answer(respuesta);
        const Salida s = Corre(sentencias, false, true);
        EXPECT_TRUE(s.huboError);
        EXPECT_EQ(propios.count(), 1);
        EXPECT_TRUE(propios.shown()[0].title.endsWith(QStringLiteral(" - GActualizarDatoScript Aviso al operador!!! - 2 ")));
        EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("Descripcion = 'PRUEBA'")), 0);
    }
}

}  // namespace
}  // namespace qz
