/*
 * Runs a named report through the report engine against the database connection already open, sent
 * to the screen or to a printer, with an optional progress notice. EjecutaReporte fills a
 * ReportRequest, checks that the DSN in the connection text names the open database, then prepares
 * and delivers the document. FinReporte sets the destination back to the printer and turns the
 * progress notice off. gImpresionReportes hands out one process-wide instance unless
 * FijaImpresionReportes has installed a substitute.
 */
#include "entries/ImpresionReportes.h"

#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "core/Display.h"
#include "db/DB_Dll.h"
#include "outside/report/ReportEngine.h"
#include "outside/report/ReportErrors.h"

#include <QCoreApplication>

namespace qz {

namespace {

// The error number raised by setDestino for a code that is neither the screen nor the printer.
constexpr int32_t kErrValorPropiedad = 380;

// The data source a connection text names. Only the DSN is read: the login
// and password that follow it are those of the connection already open.
QString OrigenDeDatos(const QString& conexion) {
    // The first pair whose key trims to DSN wins: for "UID=a; DSN = Ventas ;PWD=b" the result is
    // "Ventas". A pair starting with "=" is skipped, because igual is 0.
    for (const QString& par : conexion.split(u';')) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual > 0 && EqualsText(par.left(igual).trimmed(), QStringLiteral("DSN"))) return par.mid(igual + 1).trimmed();
    }
    return {};
}

std::shared_ptr<ado::Connection> ConexionDelReporte(const QString& conexion) {
    const QString origen = OrigenDeDatos(conexion);
    // Three checks run in order: a DSN is named, a connection is open, and the DSN matches the
    // open database's name. Each failure goes to RaiseReportError with kErrReportData.
    if (origen.isEmpty())
        report::RaiseReportError(report::kErrReportData,
                                 QStringLiteral("La conexión del reporte no indica el origen de datos (DSN)."));
    if (!gDB().gOpenFlag || !gDB().gCnn)
        report::RaiseReportError(report::kErrReportData, QStringLiteral("No hay conexión con la base de datos."));
    if (!EqualsText(origen, VbTrim(gDB().gDBName)))
        report::RaiseReportError(report::kErrReportData,
                                 QStringLiteral("El origen de datos «%1» del reporte no es la base de datos abierta (%2).")
                                     .arg(origen, gDB().gDBName));
    return gDB().gCnn;
}

// The program's progress notice, for long reports.
class AvisoProgreso : public report::ProgressNotice {
public:
    void show(const QString& titulo, const QString& renglon) override {
        // CartelInicio runs only on the first call; later calls just update the line, and
        // processEvents lets the notice repaint during long preparation.
        if (!abierto_) gDisplay().CartelInicio(titulo, false);
        abierto_ = true;
        bool cancelado = false;
        gDisplay().CartelMostrar(cancelado, Variant(renglon), Variant(QString()), Variant(QStringLiteral("Espere por favor")));
        QCoreApplication::processEvents();
    }
    void close() override {
        gDisplay().CartelCerrar();
        abierto_ = false;
    }

private:
    bool abierto_ = false;
};

// A function-local static holds the substitute, and null means the built-in instance is in use.
ImpresionReportes*& Sustituto() {
    static ImpresionReportes* sustituto = nullptr;
    return sustituto;
}

}  // namespace

void ImpresionReportes::setDestino(int32_t codigo) {
    if (codigo != kDestinoPantalla && codigo != kDestinoImpresora)
        throw VbError(kErrValorPropiedad, QStringLiteral("El destino de reporte %1 no existe.").arg(codigo),
                      report::ReportErrorSource());
    destino_ = codigo;
}

void ImpresionReportes::EjecutaReporte(const QString& Reporte, const QStringList& Parametros,
                                       const QString& Seleccion, const QString& Conexion, const QString& Formula1,
                                       const QString& Formula2, const QString& Formula3, const QString& Formula4,
                                       const QString& Formula5, const QString& Subreporte,
                                       const QString& SeleccionSubreporte, const QString& Titulo) {
    report::ReportRequest pedido;
    // An empty report path falls back to the program's folder.
    pedido.folder = rutaReportes_.isEmpty() ? ProgramFolder() : rutaReportes_;
    pedido.name = VbTrim(Reporte);
    pedido.subreport = Subreporte;
    pedido.selection = Seleccion;
    pedido.subreportSelection = SeleccionSubreporte;
    pedido.formulas = {Formula1, Formula2, Formula3, Formula4, Formula5};
    pedido.parameters = Parametros;
    pedido.title = Titulo;
    AvisoProgreso aviso;
    // The notice is used only when opcionActiva_ is set; otherwise a null pointer is handed to the
    // engine.
    report::ProgressNotice* progreso = opcionActiva_ ? &aviso : nullptr;
    const report::ReportDocument documento = report::PrepareReport(pedido, ConexionDelReporte(Conexion), progreso);
    report::DeliverReport(documento,
                          destino_ == kDestinoPantalla ? report::Destination::Screen : report::Destination::Printer,
                          salida_, progreso);
}

void ImpresionReportes::FinReporte(int32_t&) {
    // Sets the destination back to the printer and turns the progress notice off, ready for the
    // next report.
    destino_ = kDestinoImpresora;
    opcionActiva_ = false;
}

ImpresionReportes& gImpresionReportes() {
    static ImpresionReportes propio;
    // The substitute, when one is installed, takes the place of the process-wide instance for
    // every caller.
    return Sustituto() ? *Sustituto() : propio;
}

ImpresionReportes* FijaImpresionReportes(ImpresionReportes* sustituto) {
    ImpresionReportes* anterior = Sustituto();
    // The previous pointer is returned so that the caller can put it back later; passing nullptr
    // restores the built-in instance.
    Sustituto() = sustituto;
    return anterior;
}

}  // namespace qz
