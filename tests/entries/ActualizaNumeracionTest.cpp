/*
 * Tests ActualizaNumeracionComprobante and its two statement builders against voucher books
 * inserted into V_TA_CPTE through the EntriesTest fixture. Each test chooses a book through
 * gTalonario, calls the update with a number and a letter, and checks three things: the SQL text
 * it hands back, the letter it settles on, and any dialog it raises. That text is a counter UPDATE
 * followed by a control INSERT into V_MV_CTROL_CPTE. One test runs it as a batch to show that the
 * control row blocks a second save of the same voucher. The other tests cover refusals, an
 * external type, a mapped type, a direct write and the number's validation.
 */
#include "tests/entries/EntriesFixture.h"

#include "entries/ActualizaNumeracion.h"
#include "entries/Talonarios.h"

namespace qz {
namespace {

class ContadorDeComprobante : public EntriesTest {
protected:
    // As the save asks: the voucher's number plus one, after one blank.
    bool Actualiza(const QString& tc, const QString& sucursal, const QString& siguiente, QString& letra, QString& sql) {
        // The sixth argument true asks only for the SQL text. SinSoloSqlEscribeElLibro passes
        // false there to have the book written at once.
        return ActualizaNumeracionComprobante(tc, "CONTABLE", sucursal, siguiente, letra, true, sql, true, false);
    }
};

// Type PGFP, branch 0001, number 123 with letter X from book 2.
TEST_F(ContadorDeComprobante, EjemploDelContador) {
    // Book 1 is full, with its last number equal to its upper bound of 100. Book 2 runs from 101
    // to 999 and stands at 123. gTalonario = 2 picks book 2.
    Inserta(Libro{.codigo = "PGFP", .talonario = 1, .grupos = {{.ultimo = 100, .hasta = 100}}});
    Inserta(Libro{.codigo = "PGFP", .talonario = 2, .grupos = {{.ultimo = 123, .desde = 101, .hasta = 999}}});
    gTalonario = 2;
    QString letra = "X", sql;
    EXPECT_TRUE(Actualiza("PGFP", "0001", " 124", letra, sql));
    // The control number is the new number minus one, padded to eight digits: " 124" gives
    // 00000123. The branch goes through as given.
    EXPECT_EQ(sql,
              " UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  124 WHERE CODIGO = 'PGFP' AND TALONARIO=2\r\n"
              " INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('PGFP','0001','00000123','X')\r\n");
    EXPECT_EQ(dialogos.count(), 0);

    // The batch advances the counter; the same voucher saved again is a duplicate key.
    bool huboError = false;
    int32_t nativo = 0;
    QString enviado, error;
    // Runs the returned text as a script, the way the save sends its batch.
    GActualizarDatoScript({sql, QString()}, huboError, nativo, true, false, enviado, error, true);
    EXPECT_FALSE(huboError);
    EXPECT_EQ(CLng(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE TALONARIO = 2")), 124);
    GActualizarDatoScript({sql, QString()}, huboError, nativo, true, false, enviado, error, true);
    EXPECT_TRUE(huboError);
    // The second run fails with native code 2627, the duplicate key the comment above describes.
    // The counter run before it did not fail.
    EXPECT_EQ(nativo, 2627);
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(ContadorDeComprobante, UnContadorAdelantadoSoloDejaElControl) {
    // The counter already stands at 200, past 124, so no UPDATE is written. The text holds only
    // the control row, in the form that starts with "\r\n".
    Inserta(Libro{.codigo = "PGFP", .grupos = {{.ultimo = 200}}});
    gTalonario = 1;
    QString letra = "", sql;
    EXPECT_TRUE(Actualiza("PGFP", "0001", " 124", letra, sql));
    // An empty letter is settled to "X" and handed back through the reference.
    EXPECT_EQ(letra, "X");
    EXPECT_EQ(sql, "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('PGFP','0001','00000123','X')\r\n");
}

TEST_F(ContadorDeComprobante, ElTipoMapeadoLlevaElContador) {
    // Configura maps type RMCJ to PGFP. Both the UPDATE and the control row therefore name PGFP,
    // not RMCJ.
    Configura("NUM_RMCJ", "PGFP");
    Inserta(Libro{.codigo = "PGFP", .grupos = {{.ultimo = 9}}});
    gTalonario = 1;
    QString letra = "X", sql;
    EXPECT_TRUE(Actualiza("RMCJ", "0001", " 10", letra, sql));
    EXPECT_TRUE(sql.startsWith(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  10 WHERE CODIGO = 'PGFP' AND TALONARIO=1"));
    EXPECT_TRUE(sql.contains("VALUES ('PGFP','0001','00000009','X')"));
}

// Without a counter and a control row the same voucher could be saved twice:
// the save is refused.
TEST_F(ContadorDeComprobante, SinContadorNiControlNoSeGraba) {
    // Each case names the books present, the branch asked for, and the critical dialog's expected
    // text and title.
    struct Caso {
        const char* nombre;
        std::vector<Libro> libros;
        QString sucursal;
        QString mensaje;
        QString titulo;
    };
    const Caso casos[] = {
        {"a book of another branch", {Libro{.codigo = "PGFP", .grupos = {{.sucursal = 1, .ultimo = 5}}}}, "0002",
         "No se puede grabar el comprobante PGFP 0002-00000123X: ningún talonario de la sucursal 0002 lleva su "
         "numeración.\r\nVerifique las Tablas de Comprobantes",
         "ATENCION"},
        {"no book at all", {}, "0001",
         "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado", "ATENCION"},
        {"books, none the one chosen", {Libro{.codigo = "PGFP", .talonario = 7, .grupos = {{.desde = 500, .hasta = 600}}}},
         "0001",
         "No se puede grabar el comprobante PGFP 0001-00000123X: ningún talonario de la sucursal 0001 lleva su "
         "numeración.\r\nVerifique las Tablas de Comprobantes",
         "ATENCION"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The table is emptied before each case, so only that case's books exist.
        Ejecuta("DELETE FROM V_TA_CPTE");
        for (const Libro& l : c.libros) Inserta(l);
        gTalonario = 1;
        // Queues the answer for the critical dialog that each refusal shows.
        dialogos.answer(vbOK);
        QString letra = "X", sql;
        EXPECT_FALSE(Actualiza("PGFP", c.sucursal, " 124", letra, sql));
        EXPECT_EQ(sql, QString());
        EXPECT_EQ(dialogos.lastPrompt(), c.mensaje);
        EXPECT_EQ(dialogos.shown().back().title, c.titulo);
        EXPECT_EQ(dialogos.shown().back().buttons, vbCritical);
    }
}

TEST_F(ContadorDeComprobante, UnTipoExternoNoLlevaContador) {
    // An external book has no counter. The call succeeds and clears the "previo" text, so the
    // caller gets nothing to run.
    Inserta(Libro{.codigo = "PGFP", .talonario = 3, .externo = true});
    gTalonario = 1;
    QString letra = "X", sql = "previo";
    EXPECT_TRUE(Actualiza("PGFP", "0001", " 124", letra, sql));
    EXPECT_EQ(sql, QString());
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(ContadorDeComprobante, ValoresQueNoSonNumeroOLetraNoLleganAlSql) {
    // The book allows letters X and Z.
    Inserta(Libro{.codigo = "PGFP", .letras = "XZ", .grupos = {{.ultimo = 5}}});
    struct Caso {
        const char* nombre;
        QString numero;
        QString letra;
    };
    const Caso casos[] = {
        {"a number with text", " 124; DELETE FROM V_TA_CPTE", "X"},
        {"a letter without columns", " 124", "Z"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        gTalonario = 1;
        dialogos.answer(vbAbort);
        QString letra = c.letra, sql;
        // Both cases are refused before any SQL is produced. The dialog title names
        // ConsultaComprobante.
        EXPECT_FALSE(Actualiza("PGFP", "0001", c.numero, letra, sql));
        EXPECT_EQ(sql, QString());
        EXPECT_TRUE(dialogos.shown().back().title.contains("ConsultaComprobante"));
    }
    // The table still holds its single row, so the text appended to the number never ran.
    EXPECT_EQ(Cuenta("V_TA_CPTE"), 1);
}

TEST_F(ContadorDeComprobante, SinSoloSqlEscribeElLibro) {
    Inserta(Libro{.codigo = "PGFP", .grupos = {{.ultimo = 9}}});
    gTalonario = 1;
    QString letra = "X", sql;
    // With the sixth argument false, the book is updated directly and no SQL is handed back.
    EXPECT_TRUE(ActualizaNumeracionComprobante("PGFP", "CONTABLE", "0001", " 10", letra, false, sql, true, false));
    EXPECT_EQ(sql, QString());
    EXPECT_EQ(CLng(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE")), 10);
    // The direct write also stamps the modification time.
    EXPECT_FALSE(Valor("SELECT fechahora_modificacion FROM V_TA_CPTE").isNull());
}

TEST(SentenciaContador, ElLibroDeLaTablaDeComprobantesEscribeOtroFinal) {
    // Passing true as the fifth argument gives the "TALONARIO =3" ending, unlike the "TALONARIO=2"
    // form in the text the save builds. The lower-case letter becomes the column prefix "A_", and
    // the code is quoted with its blanks kept.
    EXPECT_EQ(SentenciaContador("a", " 7", "  FC", 3, true),
              " UPDATE V_TA_CPTE SET A_ULTIMO_NRO =  7 WHERE CODIGO = '  FC' AND TALONARIO =3");
    // The apostrophe in the type is doubled, the branch "1" is padded to "0001", and "10" becomes
    // 00000009.
    EXPECT_EQ(SentenciaControl("O'X ", "1", "10", "A"),
              "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('O''X ','0001','00000009','A')\r\n");
}

// Only digits, blanks around them allowed, reach the counter's statement.
TEST(SentenciaContador, ElNumeroDebeSerUnEntero) {
    // Accepted forms include blanks on either side, leading zeros and a single trailing newline.
    for (const char* numero : {"7", " 7 ", "  12  ", "007", "7\n", " 7 \n"})
        EXPECT_NO_THROW(SentenciaContador("X", numero, "FC", 1, false)) << numero;
    // Refused forms include empty or blank text, a sign, a decimal, inner blanks, two newlines, a
    // leading newline and a tab; each throws VbError.
    for (const char* numero : {"", " ", "7a", "-7", "7.5", "7 8", "1; DROP TABLE V_TA_CPTE", "7\n\n", "\n7", "7\t"})
        EXPECT_THROW(SentenciaContador("X", numero, "FC", 1, false), VbError) << numero;
}

}  // namespace
}  // namespace qz
