// Workstations of one computer moving money out of the same box, each from
// the balances it loaded: what one moved is never moved again by another.

#include "tests/reliability/BaseCruda.h"
#include "tests/reliability/Grabador.h"
#include "tests/reliability/RevisionLibro.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qz::test {
namespace {

// What box 2 holds in each account, in ten-thousandths.
std::map<QString, qint64> SaldosCaja2(const QString& base) {
    std::map<QString, qint64> saldos;
    for (const QStringList& fila : BaseCruda(base).filas(QStringLiteral(
             "SELECT Cuenta, SUM(CASE WHEN [DEBE-HABER] = 'D' THEN 1 ELSE -1 END * CAST(ROUND(Importe * 10000) AS INTEGER)) "
             "FROM MV_ASIENTOS WHERE IdCajas = '   2' AND ESRESUMEN = 0 GROUP BY Cuenta")))
        saldos[fila[0]] = fila[1].toLongLong();
    return saldos;
}

// The rows of the ledger and of the vouchers' control, and the counter.
std::string Escrito(const QString& base) {
    return BaseCruda(base).filas(QStringLiteral("SELECT (SELECT COUNT(*) FROM MV_ASIENTOS), "
                                                "(SELECT COUNT(*) FROM V_MV_CTROL_CPTE), "
                                                "(SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ')"))
        .front()
        .join(u' ')
        .toStdString();
}

// What a save ended in: "GRABADA" or "NO GRABADA".
std::string Grabacion(Grabador& puesto) {
    const std::optional<QString> linea =
        puesto.espera(kPlazoMs, QStringList{QStringLiteral("GRABADA"), QStringLiteral("NO GRABADA")});
    return linea ? (linea->startsWith(QStringLiteral("NO")) ? "NO GRABADA" : "GRABADA") : "nada";
}

// Three workstations load box 2 at once. Two move a few pesos each: the
// first saves, and the second, whose load the first's save outdated, still
// fits and saves too. The third moves every balance as it loaded it, which
// the others' saves have spent in part: refused, naming the account and what
// it holds now, with nothing written and the voucher number not spent.
// Loaded again, it moves what the box holds then.
void UnSaldoSeMueveUnaVez(bool porOdbc) {
    CarpetaDemo carpeta;
    const QStringList parametros = ParametrosDelCamino(carpeta, porOdbc);
    const auto puesto = [&](bool todo, int semilla) {
        QProcessEnvironment entorno;
        entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
        entorno.insert(QStringLiteral("QZ_GRABADOR_SEMILLA"), QString::number(semilla));
        if (todo) entorno.insert(QStringLiteral("QZ_GRABADOR_TODO"), QStringLiteral("1"));
        return std::make_unique<Grabador>(carpeta, entorno, parametros);
    };
    const auto primero = puesto(false, 1);
    const auto segundo = puesto(false, 2);
    const auto todo = puesto(true, 3);
    const std::map<QString, qint64> antes = SaldosCaja2(carpeta.base());
    for (Grabador* p : {primero.get(), segundo.get(), todo.get()}) {
        p->inicia();
        ASSERT_TRUE(p->espera(kPlazoMs, QStringLiteral("LISTO"))) << p->salida().toStdString();
    }
    for (Grabador* p : {primero.get(), segundo.get(), todo.get()}) {
        p->ordena("CARGAR");
        ASSERT_TRUE(p->espera(kPlazoMs, QStringLiteral("CARGADA"))) << p->salida().toStdString();
    }
    for (Grabador* p : {primero.get(), segundo.get()}) {
        p->ordena("GRABAR");
        EXPECT_EQ(Grabacion(*p), "GRABADA") << p->salida().toStdString();
    }

    const std::string escrito = Escrito(carpeta.base());
    todo->ordena("GRABAR");
    EXPECT_EQ(Grabacion(*todo), "NO GRABADA") << todo->salida().toStdString();
    const QString rechazo = todo->lineas().filter(QStringLiteral("No se grabó la remesa")).value(0);
    EXPECT_TRUE(rechazo.contains(QStringLiteral("la cuenta 11101 de la caja 2 tiene ahora un saldo de "))) << rechazo.toStdString();
    EXPECT_TRUE(rechazo.contains(QStringLiteral("Presione \"Cargar\""))) << rechazo.toStdString();
    EXPECT_EQ(Escrito(carpeta.base()), escrito);

    todo->ordena("CARGAR");
    ASSERT_TRUE(todo->espera(kPlazoMs, QStringLiteral("CARGADA"))) << todo->salida().toStdString();
    todo->ordena("GRABAR");
    EXPECT_EQ(Grabacion(*todo), "GRABADA") << todo->salida().toStdString();

    std::vector<GrabadaInformada> grabadas;
    for (Grabador* p : {primero.get(), segundo.get(), todo.get()}) {
        p->ordena("FIN");
        ASSERT_TRUE(p->terminaSolo(kPlazoMs)) << p->salida().toStdString();
        for (const GrabadaInformada& g : p->grabadas()) grabadas.push_back(g);
    }
    EXPECT_EQ(grabadas.size(), 3u);
    const QStringList faltas = RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), grabadas);
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
    // No account the box held something in was taken below nothing.
    for (const auto& [cuenta, saldo] : SaldosCaja2(carpeta.base())) {
        const bool teniaAlgo = antes.count(cuenta) && antes.at(cuenta) >= 0;
        EXPECT_TRUE(!teniaAlgo || saldo >= 0) << cuenta.toStdString() << ": " << saldo;
    }
}

TEST(Reliability, WorkstationsMovingFromOneBoxNeverMoveOneBalanceTwice) { UnSaldoSeMueveUnaVez(false); }

TEST(Reliability, OverTheSqliteOdbcDriverWorkstationsMovingFromOneBoxNeverMoveOneBalanceTwice) {
    UnSaldoSeMueveUnaVez(true);
}

}  // namespace
}  // namespace qz::test
