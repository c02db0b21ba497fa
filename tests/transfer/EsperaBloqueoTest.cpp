// A save that meets the write lock of another workstation waits for it; the
// cashier sees that it waits (the wait cursor and the progress notice,
// painted while the wait lasts), nothing typed meanwhile lands anywhere, and
// nothing else of the program runs until the wait is over.
#include "tests/transfer/FormularioRemesa.h"

#include "core/AvisoEsperaBloqueo.h"
#include "outside/data/ado/Connection.h"
#include "outside/demo/DemoDatabase.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace qz {
namespace {

// The program's notice, watched: at moments of the wait the test looks at
// what the user sees and acts as the user and the other workstation would.
class AvisoObservado : public ado::LockWaitWatcher {
public:
    explicit AvisoObservado(std::function<void(qint64)> enEspera) : enEspera_(std::move(enEspera)) {}
    void Waiting(qint64 elapsedMs) override {
        aviso.Waiting(elapsedMs);
        enEspera_(elapsedMs);
    }
    void WaitOver() override { aviso.WaitOver(); }

    AvisoEsperaBloqueo aviso;

private:
    std::function<void(qint64)> enEspera_;
};

// Counts the events that reach their receivers and meet a condition.
class Contador : public QObject {
public:
    explicit Contador(std::function<bool(const QEvent&)> cuenta) : cuenta_(std::move(cuenta)) {}
    int vistos = 0;

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        if (cuenta_(*evento)) ++vistos;
        return false;
    }

private:
    std::function<bool(const QEvent&)> cuenta_;
};

// The key the cashier types during the wait.
bool EsElNueve(const QEvent& e) {
    return (e.type() == QEvent::KeyPress || e.type() == QEvent::KeyRelease) &&
           static_cast<const QKeyEvent&>(e).key() == Qt::Key_9;
}

class EsperaBloqueo : public FormularioRemesa {};

TEST_F(EsperaBloqueo, TheUserSeesTheWaitAndNothingTypedMeanwhileLandsAnywhere) {
    const QString numero = Texto("NUMERO");
    CargaCajaDestino();
    const std::map<QString, qint64> moviendo = ImportesGrilla();

    // Another workstation is in the middle of its own save: it holds the write lock.
    sqlite3* otroPuesto = nullptr;
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &otroPuesto), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otroPuesto, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Contador teclas(EsElNueve);
    qApp->installEventFilter(&teclas);  // before the notice's own filter: it sees what gets through
    Contador pinturas([](const QEvent& e) { return e.type() == QEvent::Paint; });
    bool temporizador = false;
    bool armado = false;

    struct Visto {
        bool aviso = false;
        QString linea;
        bool reloj = false;
        int pinturas = 0;
        bool temporizador = true;
        int teclas = -1;
    } visto;
    bool tecleado = false;
    bool liberado = false;
    AvisoObservado observado([&](qint64 ms) {
        // A timer of the program due while the wait lasts.
        if (!armado) QTimer::singleShot(10, [&] { temporizador = true; });
        armado = true;
        Lbf_CtrlDisplay* ventana = observado.aviso.ventana();
        if (ms >= 600 && !tecleado && ventana) {
            tecleado = true;
            visto.aviso = ventana->isVisible();
            visto.linea = ventana->LblCtrol[0]->text();
            visto.reloj = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            ventana->installEventFilter(&pinturas);
            // The cashier types on, into the concept and wherever the focus is.
            for (QWidget* destino : {static_cast<QWidget*>(form().Campo(QStringLiteral("Detalle"))), QApplication::focusWidget()}) {
                if (!destino) continue;
                QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9")));
                QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyRelease, Qt::Key_9, Qt::NoModifier, QStringLiteral("9")));
            }
        }
        // Released a while after the keys, once the notice was painted since:
        // a loaded machine's late calls may come past the while at once.
        if (ms >= 1500 && tecleado && pinturas.vistos > 0 && !liberado) {
            liberado = true;
            visto.pinturas = pinturas.vistos;
            visto.temporizador = temporizador;
            visto.teclas = teclas.vistos;
            sqlite3_exec(otroPuesto, "COMMIT", nullptr, nullptr, nullptr);
        }
    });
    ado::LockWaitWatcher* anterior = ado::SetLockWaitWatcher(&observado);
    dialogos.answer(vbNo);
    Tecla(Qt::Key_F2);
    ado::SetLockWaitWatcher(anterior);
    const int teclasAlTerminar = teclas.vistos;
    QTest::qWait(50);  // whatever was left queued reaches its receiver now
    qApp->removeEventFilter(&teclas);
    sqlite3_close(otroPuesto);

    ASSERT_TRUE(liberado) << "the save did not wait, or the notice was not painted while it waited";
    EXPECT_TRUE(visto.aviso);
    EXPECT_EQ(visto.linea, QStringLiteral("Esperando que otro puesto termine de grabar…"));
    EXPECT_TRUE(visto.reloj);
    EXPECT_GT(visto.pinturas, 0) << "the notice was not painted during the wait";
    EXPECT_FALSE(visto.temporizador) << "a timer of the program ran during the wait";
    EXPECT_EQ(visto.teclas, 0);
    EXPECT_EQ(teclasAlTerminar, 0);
    EXPECT_EQ(teclas.vistos, 0) << "keys typed during the wait reached the form afterwards";
    EXPECT_TRUE(temporizador);
    // The wait is over: the notice and the wait cursor are gone, and the transfer is saved.
    EXPECT_EQ(observado.aviso.ventana(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
    EXPECT_EQ(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
}

// While it waits, the program's window goes on being painted (what another
// window uncovers shows again, not a blank), and the notice stands over the
// window the cashier works in, not wherever the screen's middle is.
TEST_F(EsperaBloqueo, TheWindowIsPaintedWhileItWaitsUnderTheNoticeCentredOnIt) {
    form().move(20, 30);
    CargaCajaDestino();
    sqlite3* otroPuesto = nullptr;
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &otroPuesto), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otroPuesto, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Contador pinturas([](const QEvent& e) { return e.type() == QEvent::Paint; });
    bool mirando = false;
    bool liberado = false;
    int pintadas = -1;
    QPoint centroAviso;
    AvisoObservado observado([&](qint64 ms) {
        Lbf_CtrlDisplay* ventana = observado.aviso.ventana();
        if (ms >= 600 && !mirando && ventana) {
            mirando = true;
            centroAviso = ventana->geometry().center();
            for (QWidget* parte : {static_cast<QWidget*>(form().Label1), form().MSFlexGrid2->viewport()})
                parte->installEventFilter(&pinturas);
        }
        if (ms >= 1500 && mirando && pinturas.vistos > 0 && !liberado) {
            liberado = true;
            pintadas = pinturas.vistos;
            sqlite3_exec(otroPuesto, "COMMIT", nullptr, nullptr, nullptr);
        }
    });
    ado::LockWaitWatcher* anterior = ado::SetLockWaitWatcher(&observado);
    dialogos.answer(vbNo);
    Tecla(Qt::Key_F2);
    ado::SetLockWaitWatcher(anterior);
    sqlite3_close(otroPuesto);

    ASSERT_TRUE(liberado) << "the save did not wait, or the form was not painted while it waited";
    EXPECT_GT(pintadas, 0) << "the form was not painted during the wait";
    const QPoint centroForm = form().frameGeometry().center();
    EXPECT_LE((centroAviso - centroForm).manhattanLength(), 2) << centroAviso.x() << "," << centroAviso.y() << " against "
                                                               << centroForm.x() << "," << centroForm.y();
    EXPECT_TRUE(dialogos.allAnswersUsed());
}

// A lock released within the notice's moment passes unseen. The lock goes
// at the wait's first call; a machine that stalled the test past the moment
// first (a loaded run) has made the wait a long one, which shows.
TEST_F(EsperaBloqueo, AShortWaitShowsNothing) {
    CargaCajaDestino();
    sqlite3* otroPuesto = nullptr;
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &otroPuesto), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otroPuesto, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    bool esperado = false;
    bool mostrado = false;
    qint64 duro = 0;
    AvisoObservado observado([&](qint64 ms) {
        mostrado = mostrado || observado.aviso.ventana();
        duro = std::max(duro, ms);
        if (!esperado) sqlite3_exec(otroPuesto, "COMMIT", nullptr, nullptr, nullptr);
        esperado = true;
    });
    ado::LockWaitWatcher* anterior = ado::SetLockWaitWatcher(&observado);
    dialogos.answer(vbNo);
    Tecla(Qt::Key_F2);
    ado::SetLockWaitWatcher(anterior);
    sqlite3_close(otroPuesto);
    EXPECT_TRUE(esperado);
    EXPECT_EQ(mostrado, duro >= AvisoEsperaBloqueo::kDemoraMs) << duro << " ms";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogos.allAnswersUsed());
}

// Nothing of the program runs while a statement waits, nor when its wait
// ends in a failure that unwinds the call: a call posted for later and a
// queued call, armed while the notice shows, run once the event loop runs
// again, after the statement.
TEST_F(EsperaBloqueo, NothingOfTheProgramRunsUntilTheStatementIsOver) {
    sqlite3* otroPuesto = nullptr;
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &otroPuesto), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otroPuesto, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(demo::EmbeddedConnectionString(ruta));
    cn->setCommandTimeout(3);  // well past the notice's moment, were the wait's calls late

    QObject contexto;
    bool armado = false;
    bool enCero = false;
    bool encolado = false;
    bool corrioEnLaEspera = false;
    AvisoObservado observado([&](qint64) {
        if (!observado.aviso.ventana()) return;
        if (armado) {
            corrioEnLaEspera = corrioEnLaEspera || enCero || encolado;
            return;
        }
        armado = true;
        QTimer::singleShot(0, &contexto, [&] { enCero = true; });
        QMetaObject::invokeMethod(&contexto, [&] { encolado = true; }, Qt::QueuedConnection);
    });
    ado::LockWaitWatcher* anterior = ado::SetLockWaitWatcher(&observado);
    EXPECT_THROW(cn->Execute(QStringLiteral("INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   8', 'OCHO')")),
                 VbError);
    ado::SetLockWaitWatcher(anterior);

    ASSERT_TRUE(armado) << "the notice did not show";
    EXPECT_FALSE(corrioEnLaEspera) << "a posted call ran inside the wait";
    EXPECT_FALSE(enCero) << "a call posted for later ran before the statement was over";
    EXPECT_FALSE(encolado) << "a queued call ran before the statement was over";
    EXPECT_EQ(observado.aviso.ventana(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(enCero);
    EXPECT_TRUE(encolado);
    sqlite3_exec(otroPuesto, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otroPuesto);
    cn->Close();
}

}  // namespace
}  // namespace qz
