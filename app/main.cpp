#include "base/Aplicacion.h"
#include "base/ColoresDelSuite.h"
#include "base/LetrasDelSuite.h"
#include "base/TraduccionesQt.h"
#include "core/AvisoAlOperador.h"
#include "core/Skin.h"
#include "db/EnganchesAcceso.h"
#include "db/RegistroConexion.h"
#include "outside/components/LocaleDelPuesto.h"
#include "outside/demo/EmbeddedProcedures.h"
#include "transfer/FrmMvPagos.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <csignal>
#include <optional>

namespace {

// Closes the form once it has been painted and the events pending then have
// run: the moment a cashier could start typing.
class CierraAlQuedarListo : public QObject {
public:
    explicit CierraAlQuedarListo(QWidget& form) : form_(form) { form.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            form_.removeEventFilter(this);
            QTimer::singleShot(0, &form_, &QWidget::close);
        }
        return false;
    }

private:
    QWidget& form_;
};

}  // namespace

// The suite starts the program with its parameter string as arguments; the
// working form's load runs the start-up with them. QZREMES_CIERRA_AL_INICIAR=1
// closes the form as soon as it is ready for typing (checks and timings of a
// start).
int main(int argc, char** argv) {
    // A database file that reaches the size the system lets the program give
    // a file (`ulimit -f`) refuses the write, which is told as such: the
    // system's signal would end the program in the middle of the save.
    std::signal(SIGXFSZ, SIG_IGN);
    qz::Aplicacion app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qzremes"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    qz::InstalaTraduccionesQt();  // the standard buttons in Spanish, whatever the machine's language
    qz::AplicaLocaleDelPuesto();  // an Argentine workstation where the machine names no locale
    qz::InstalaLetrasDelSuite();  // the faces the forms were laid out for
    qz::InstalaColoresDelSuite();  // a selection that reads where no skin paints

    qz::InstalaUltimaGuardia();  // an error no procedure trapped is shown and logged; the program goes on
    qz::ado::RegisterEmbeddedProcedures();
    qz::InstalaAccesoYReconexion();
    qz::ContextoAcceso& acceso = qz::ContextoAccesoActual();
    acceso.aplicaLook = [](QWidget* formulario) { qz::AplicaSkinFormulario(formulario, true); };
    acceso.avisoOperador = [](const qz::VbError& error, const QString& rutina) {
        return static_cast<int>(qz::AvisoAlOperador(error, std::nullopt, rutina));
    };

    qz::FrmMvPagos form;
    std::optional<CierraAlQuedarListo> cierre;
    if (qEnvironmentVariableIntValue("QZREMES_CIERRA_AL_INICIAR") == 1) cierre.emplace(form);
    form.Form_Load();
    form.show();
    return app.exec();
}
