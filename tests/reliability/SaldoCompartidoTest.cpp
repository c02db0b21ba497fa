// Workstations of one computer moving money out of the same box, each from
// the balances it loaded: what one moved is never moved again by another.

#include "tests/reliability/BaseCruda.h"
#include "tests/reliability/Grabador.h"
#include "tests/reliability/RevisionLibro.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// What a save ended in: "GRABADA" or "NO GRABADA".
std::string Grabacion(Grabador& puesto) {
    const std::optional<QString> linea =
        puesto.espera(kPlazoMs, QStringList{QStringLiteral("GRABADA"), QStringLiteral("NO GRABADA")});
    return linea ? (linea->startsWith(QStringLiteral("NO")) ? "NO GRABADA" : "GRABADA") : "nada";
}

// Workstations of one box, each waiting with its load on the grid, are
// released at once, as from one barrier: their saves race. Two move a few
// pesos each: both save, whatever their order, for what each moves still
// fits after the other's save. Then three load the box as those saves left
// it and each moves every balance as it loaded it: one saves, and each of
// the others, whose load that save outdated, is refused, naming the account
// and what it holds now, however close their saves came; no account the
// box held something in ends below nothing.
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
    std::vector<std::unique_ptr<Grabador>> pocos;
    std::vector<std::unique_ptr<Grabador>> todos;
    for (int i = 1; i <= 2; ++i) pocos.push_back(puesto(false, i));
    for (int i = 3; i <= 5; ++i) todos.push_back(puesto(true, i));
    const std::map<QString, qint64> antes = SaldosCaja2(carpeta.base());
    for (auto* grupo : {&pocos, &todos})
        for (const auto& p : *grupo) {
            p->inicia();
            ASSERT_TRUE(p->espera(kPlazoMs, QStringLiteral("LISTO"))) << p->salida().toStdString();
        }
    // Every one loaded and waiting; then all released together.
    const auto carganYGraban = [&](const std::vector<std::unique_ptr<Grabador>>& grupo) {
        for (const auto& p : grupo) {
            p->ordena("CARGAR");
            EXPECT_TRUE(p->espera(kPlazoMs, QStringLiteral("CARGADA"))) << p->salida().toStdString();
        }
        for (const auto& p : grupo) p->proceso().write("GRABAR\n");
        for (const auto& p : grupo) p->proceso().waitForBytesWritten(kPlazoMs);
        std::vector<std::string> resultados;
        for (const auto& p : grupo) resultados.push_back(Grabacion(*p));
        return resultados;
    };

    EXPECT_EQ(carganYGraban(pocos), (std::vector<std::string>{"GRABADA", "GRABADA"}));
    const std::vector<std::string> deTodo = carganYGraban(todos);
    EXPECT_EQ(std::count(deTodo.begin(), deTodo.end(), "GRABADA"), 1);
    EXPECT_EQ(std::count(deTodo.begin(), deTodo.end(), "NO GRABADA"), 2);
    for (const auto& p : todos) {
        if (p->cuenta(QStringLiteral("GRABADA")) == 1) continue;
        const QString rechazo = p->lineas().filter(QStringLiteral("No se grabó la remesa")).value(0);
        EXPECT_TRUE(rechazo.contains(QRegularExpression(QStringLiteral("la cuenta \\d+ de la caja 2 tiene ahora un saldo de "))))
            << p->salida().toStdString();
        EXPECT_TRUE(rechazo.contains(QStringLiteral("Presione \"Cargar\""))) << rechazo.toStdString();
    }

    std::vector<GrabadaInformada> grabadas;
    for (auto* grupo : {&pocos, &todos})
        for (const auto& p : *grupo) {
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
