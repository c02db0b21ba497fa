/*
 * Checks the last-resort guard that Aplicacion puts around event delivery. An exception escaping
 * an object's event handler becomes a VbError and goes, with the receiving object's name, to the
 * function set by FijaUltimaGuardia. The fixture needs the running QCoreApplication to be an
 * Aplicacion, names its Fallador, and sends it a synchronous User event. It clears the guard after
 * each test, so no callback outlives the test that set it. ProgramEnded, and any error raised
 * while no guard is set, are expected to pass out of sendEvent.
 */
#include "base/Aplicacion.h"

#include "base/Program.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace qz {
namespace {

// An object whose event handler fails as it is told.
class Fallador : public QObject {
public:
    // Runs on each User event, so it must be set before Envia is called; calling an empty
    // std::function throws std::bad_function_call.
    std::function<void()> falla;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) falla();
        // Passing the event on means a handler that does not throw gives QObject's own answer,
        // which the first test expects to be true.
        return QObject::event(e);
    }
};

struct Aviso {
    int32_t numero;
    QString descripcion;
    QString rutina;
};

class UltimaGuardiaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests rely on the guard that Aplicacion adds to event delivery, so they stop at once
        // if the running application is of another kind.
        ASSERT_NE(dynamic_cast<Aplicacion*>(QCoreApplication::instance()), nullptr);
        objeto.setObjectName(QStringLiteral("MSFlexGrid2"));
    }
    // Resetting to an empty guard keeps a lambda that captured a test's locals by reference from
    // being called after that test ends.
    void TearDown() override { Aplicacion::FijaUltimaGuardia({}); }

    bool Envia() {
        QEvent evento(QEvent::User);
        // sendEvent delivers synchronously, so any throw and the guard's report both happen before
        // it returns; a swallowed error makes it return false.
        return QCoreApplication::sendEvent(&objeto, &evento);
    }

    Fallador objeto;
};

TEST_F(UltimaGuardiaTest, AnErrorLeavingAHandlerGoesToTheGuardAndTheLoopGoesOn) {
    struct Caso {
        const char* nombre;
        std::function<void()> falla;
        int32_t numero;
        const char* descripcion;
    };
    // Each kind of throw maps to a number and a text: a VbError keeps its own, a std::exception
    // becomes 51 with its what() text, and anything else becomes 51 with a fixed text.
    const Caso casos[] = {
        {"a run-time error", [] { throw VbError(kErrOverflow); }, kErrOverflow, "Desbordamiento"},
        {"an error of the standard library", [] { throw std::out_of_range("vector"); }, 51, "vector"},
        {"anything else", [] { throw 7; }, 51, "Error interno"},
    };
    std::vector<Aviso> avisos;
    Aplicacion::FijaUltimaGuardia(
        [&](const VbError& e, const QString& rutina) { avisos.push_back({e.number, e.description, rutina}); });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        avisos.clear();
        objeto.falla = c.falla;
        bool entregado = true;
        EXPECT_NO_THROW(entregado = Envia());
        EXPECT_FALSE(entregado);
        ASSERT_EQ(avisos.size(), 1u);
        EXPECT_EQ(avisos[0].numero, c.numero);
        EXPECT_EQ(avisos[0].descripcion, QString::fromLatin1(c.descripcion));
        // The routine reported is the receiver's objectName, set in SetUp.
        EXPECT_EQ(avisos[0].rutina, QStringLiteral("MSFlexGrid2"));
    }
    // After three swallowed errors, the same object still takes events normally.
    objeto.falla = [] {};
    EXPECT_TRUE(Envia());
}

TEST_F(UltimaGuardiaTest, EndingTheProgramAndAnErrorWithoutGuardTravelOn) {
    int avisos = 0;
    Aplicacion::FijaUltimaGuardia([&](const VbError&, const QString&) { ++avisos; });
    objeto.falla = [] { throw ProgramEnded{3}; };
    // Ending the program is not an error to report: it must leave sendEvent untouched, and the
    // guard must never see it.
    EXPECT_THROW(Envia(), ProgramEnded);
    EXPECT_EQ(avisos, 0);

    Aplicacion::FijaUltimaGuardia({});
    objeto.falla = [] { throw VbError(kErrOverflow); };
    EXPECT_THROW(Envia(), VbError);
}

}  // namespace
}  // namespace qz
