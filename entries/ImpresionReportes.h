#pragma once

#include "outside/report/ReportOutput.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace qz {

// The report engine as the program calls it: a destination chosen by code,
// an option switched on for the run, the run itself with its selection
// formula, connection text and report formulas, and the end of the run. It
// prints the report definitions of the report folder (outside/report).
//
// Destination codes: DestinoPantalla (0) opens the print preview;
// DestinoImpresora (1) prints on the default printer, or, when the machine
// has none, saves a PDF in the user's documents folder and says where.
// OpcionActiva: a long report shows the progress notice while it is read,
// laid out and printed. FinReporte puts both back to their defaults (the
// printer, the option off); its code is accepted and not used.
//
// The connection text ("DSN=...; UID=...; PWD=...") must name the database
// the program has open: the engine reads through the program's own
// connection, so the text's password is never used, logged or shown.
// Every failure raises VbError (source "ImpresionReportes") with a
// description for the user; nothing is shown by the engine itself except the
// preview and the note on where a PDF went.
class ImpresionReportes {
public:
    static constexpr int32_t kDestinoPantalla = 0;
    static constexpr int32_t kDestinoImpresora = 1;

    virtual ~ImpresionReportes() = default;

    int32_t DestinoPantalla() const { return kDestinoPantalla; }
    int32_t DestinoImpresora() const { return kDestinoImpresora; }
    int32_t Destino() const { return destino_; }
    void setDestino(int32_t codigo);  // an unknown code raises 380
    bool OpcionActiva() const { return opcionActiva_; }
    void setOpcionActiva(bool activa) { opcionActiva_ = activa; }
    // The folder the report definitions are read from; empty: the program folder.
    const QString& RutaReportes() const { return rutaReportes_; }
    void setRutaReportes(const QString& ruta) { rutaReportes_ = ruta; }

    // Runs report `Reporte` (with `Subreporte` printed after it when named)
    // for the rows `Seleccion` selects, with the report formulas given as
    // "NOMBRE = expresión" (empty ones skipped). SeleccionSubreporte empty:
    // the subreport takes Seleccion. Titulo empty: the report's own title.
    virtual void EjecutaReporte(const QString& Reporte, const QStringList& Parametros, const QString& Seleccion,
                                const QString& Conexion, const QString& Formula1 = {}, const QString& Formula2 = {},
                                const QString& Formula3 = {}, const QString& Formula4 = {},
                                const QString& Formula5 = {}, const QString& Subreporte = {},
                                const QString& SeleccionSubreporte = {}, const QString& Titulo = {});
    virtual void FinReporte(int32_t& Codigo);

    // Where the output goes: the PDF folder, the printer, how the preview is
    // shown (tests point these elsewhere).
    report::OutputOptions& Salida() { return salida_; }

private:
    int32_t destino_ = kDestinoImpresora;
    bool opcionActiva_ = false;
    QString rutaReportes_;
    report::OutputOptions salida_;
};

// The program-wide engine, created on first use.
ImpresionReportes& gImpresionReportes();

// Tests put a stand-in in place of the program-wide engine; nullptr puts it
// back. Returns the stand-in that was in place (nullptr: none).
ImpresionReportes* FijaImpresionReportes(ImpresionReportes* sustituto);

}  // namespace qz
