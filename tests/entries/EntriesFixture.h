/*
 * Fixture for voucher tests that need an empty but fully built database. The schema script runs
 * once per suite into a template file, and each test works on a copy of it. Libro and GrupoLetra
 * describe one V_TA_CPTE row. Inserta turns a Libro into an INSERT, adding four columns named
 * after each letter group. Configura and Asiento add configuration and entry rows. Reinicia clears
 * the globals the tests touch so none carry into the next test.
 */
#pragma once

#include "tests/core/DemoCopyFixture.h"

#include "core/Globals.h"
#include "core/StatementBatch.h"
#include "db/DB_Dll.h"
#include "db/SessionGlobals.h"
#include "db/SqlLiterals.h"
#include "entries/Talonarios.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/DemoSchema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qz {

// One letter's group of a voucher book.
struct GrupoLetra {
    QString letra = QStringLiteral("X");
    // Each field maps to a column prefixed by the group's letter. For example, letter X with
    // sucursal 1 writes X_SUC_DEFAULT = 1.
    int sucursal = 1;
    int ultimo = 1;
    int desde = 1;
    // desde and hasta go to <letra>_NRO_DESDE and <letra>_NRO_HASTA.
    int hasta = 99999999;
    QString vence = {};  // dd/mm/yyyy, empty for none
};

// A row of V_TA_CPTE; null texts are written as NULL.
struct Libro {
    QString codigo = {};
    int talonario = 1;
    // letras and sistema go through Texto. Only a null QString becomes NULL; an empty one is
    // written as quoted empty text.
    QString letras = QStringLiteral("X");
    // One group per letter, each adding its own columns. The default group matches the default
    // letters "X".
    std::vector<GrupoLetra> grupos = {GrupoLetra{}};
    // Unlike the other texts, unegocio is tested with isEmpty, so an empty string is also written
    // as NULL.
    QString unegocio = {};  // empty: NULL
    bool externo = false;
    bool modifica = true;
    QString sistema = QStringLiteral("Contable");
};

// An empty database built from the project's schema script, copied for
// each test into a temporary program folder, with the shared database
// object open on it and the administrator logged in. Every box must be
// scripted by the test.
class EntriesTest : public DemoCopyTest {
protected:
    // Runs once per suite, so each test only pays for copying the file. Every schema statement
    // executes inside one transaction, committed at the end.
    static void SetUpTestSuite() {
        plantilla_ = new QTemporaryDir;
        const QString archivo = plantilla_->filePath(QStringLiteral("DEMO.db"));
        ado::CreateEmbeddedDatabaseFile(archivo);
        auto cn = std::make_shared<ado::Connection>();
        cn->Open(demo::EmbeddedConnectionString(archivo));
        cn->BeginTrans();
        for (const QString& sentencia : demo::DemoSchemaStatements()) cn->Execute(sentencia);
        cn->CommitTrans();
        cn->Close();
    }

    void SetUp() override {
        DemoCopyTest::SetUp();
        // Conecta opens the shared database on this test's copy. The ADMIN row is inserted because
        // the copy holds only the schema.
        Conecta();
        gUsuarioLogeado = QStringLiteral("ADMIN");
        Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ADMIN')"));
    }

    // Clears the login, configuration cache, fields and chosen book, all globals that would
    // otherwise carry into the next test.
    void Reinicia() override {
        DemoCopyTest::Reinicia();
        gUsuarioLogeado.clear();
        gTablaConfiguracion.clear();
        gCampos.clear();
        gTalonario = 0;
    }

    // Keys are stored upper-cased. Both key and value are quoted through SqlTextLiteral.
    static void Configura(const QString& clave, const QString& valor) {
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (%1, %2)")
                    .arg(SqlTextLiteral(clave.toUpper()), SqlTextLiteral(valor)));
    }

    // A null QString is written as NULL; an empty one becomes quoted empty text.
    static QString Texto(const QString& valor) { return valor.isNull() ? QStringLiteral("NULL") : SqlTextLiteral(valor); }

    static void Inserta(const Libro& l) {
        QString columnas = QStringLiteral("CODIGO,TALONARIO,Descripcion,Sistema,UNEGOCIO,Letras,EXTERNO,Modificanumeracion");
        QStringList valores = {SqlTextLiteral(l.codigo), QString::number(l.talonario), QStringLiteral("'LIBRO'"),
                               Texto(l.sistema), l.unegocio.isEmpty() ? QStringLiteral("NULL") : SqlTextLiteral(l.unegocio),
                               Texto(l.letras), l.externo ? QStringLiteral("1") : QStringLiteral("0"),
                               l.modifica ? QStringLiteral("1") : QStringLiteral("0")};
        for (const GrupoLetra& g : l.grupos) {
            // For letter X the added columns are X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE and
            // X_NRO_HASTA. VenceX is added only when vence is set.
            columnas += QStringLiteral(",%1_SUC_DEFAULT,%1_ULTIMO_NRO,%1_NRO_DESDE,%1_NRO_HASTA").arg(g.letra);
            valores << QString::number(g.sucursal) << QString::number(g.ultimo) << QString::number(g.desde)
                    << QString::number(g.hasta);
            if (!g.vence.isEmpty()) {
                columnas += QStringLiteral(",Vence") + g.letra;
                valores << SqlTextLiteral(g.vence);
            }
        }
        Ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (%1) VALUES (%2)").arg(columnas, valores.join(u',')));
    }

    // One entry row carrying a voucher.
    static void Asiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                        int mes, int nroAsiento, const QString& tipoReg = QStringLiteral("AS"),
                        const QString& fecha = QStringLiteral("15/03/2026"), int periodo = 6,
                        const QString& cuenta = QStringLiteral("11101"), int secuencia = 1) {
        // Each row is a debit of 10. The second .arg call fills %10 and %11, which the
        // nine-argument call leaves in place.
        Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, "
                               "[DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, letra, Tipo_Reg) VALUES "
                               "(%1, %2, %3, %4, %5, 'D', 10, %6, %7, %8, %9, %10, %11)")
                    .arg(SqlTextLiteral(fecha), QString::number(mes), QString::number(nroAsiento), SqlTextLiteral(cuenta),
                         QString::number(secuencia), QString::number(periodo), SqlTextLiteral(tc),
                         SqlTextLiteral(sucursal), SqlTextLiteral(numero))
                    .arg(SqlTextLiteral(letra), SqlTextLiteral(tipoReg)));
    }
};

}  // namespace qz
