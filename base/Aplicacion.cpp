#include "base/Aplicacion.h"

#include "base/Dialogs.h"
#include "base/Program.h"

#include <QPointer>
#include <QScopeGuard>

#include <utility>

namespace qz {
namespace {

// VB's "Internal error": what an error from outside VB's own model is shown as.
constexpr int32_t kErrInterno = 51;

UltimaGuardia& GuardiaActual() {
    static UltimaGuardia guardia;
    return guardia;
}

QString NombreDe(const QObject* objeto) {
    if (!objeto) return {};
    return objeto->objectName().isEmpty() ? QString::fromLatin1(objeto->metaObject()->className())
                                          : objeto->objectName();
}

// The key press being delivered (see TeclaEnCurso). Key presses reach the
// program in its window's thread only.
struct DespachoTecla {
    const QEvent* evento = nullptr;
    quint64 numero = 0;
};
DespachoTecla gTeclaEnCurso;
quint64 gTeclasEntradas = 0;

}  // namespace

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

quint64 Aplicacion::TeclaEnCurso() { return gTeclaEnCurso.numero; }

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress || evento == gTeclaEnCurso.evento) return entrega(receptor, evento);
    const DespachoTecla anterior = std::exchange(gTeclaEnCurso, {evento, ++gTeclasEntradas});
    const auto restaura = qScopeGuard([&] { gTeclaEnCurso = anterior; });
    return entrega(receptor, evento);
}

bool Aplicacion::entrega(QObject* receptor, QEvent* evento) {
    if (!GuardiaActual()) return QApplication::notify(receptor, evento);
    const QPointer<QObject> vivo(receptor);  // the handler may have deleted it
    const auto avisa = [&](const VbError& error) {
        const UltimaGuardia guardia = GuardiaActual();  // a copy: the guard may replace itself
        if (guardia) guardia(error, NombreDe(vivo.data()));
    };
    try {
        return QApplication::notify(receptor, evento);
    } catch (const ProgramEnded&) {
        throw;
    } catch (const UnscriptedDialog&) {
        throw;  // a test's own failure, not the program's
    } catch (const VbError& error) {
        avisa(error);
    } catch (const std::exception& error) {
        avisa(VbError(kErrInterno, QString::fromLocal8Bit(error.what())));
    } catch (...) {
        avisa(VbError(kErrInterno, QStringLiteral("Error interno")));
    }
    return false;
}

UltimaGuardia Aplicacion::FijaUltimaGuardia(UltimaGuardia guardia) {
    return std::exchange(GuardiaActual(), std::move(guardia));
}

}  // namespace qz
