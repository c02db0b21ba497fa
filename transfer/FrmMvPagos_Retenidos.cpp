// Voucher and configuration procedures the form keeps for the suite; no
// command of this program calls them.
#include "transfer/FrmMvPagos.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "entries/NumeroComprobante.h"
#include "entries/ValidaComprobante.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"
#include "outside/components/UtilFormulario.h"
#include "outside/controls/CampoTexto.h"
#include "outside/data/ado/Recordset.h"
#include "transfer/FormatoCampos.h"

namespace qz {
namespace {

// Builds the handler RunSteps is given: it shows the error dialog under the routine's name and
// returns the user's answer.
auto Tratamiento(const char* rutina) {
    return [rutina](const VbError& e) { return gFuncionesGenerales().DialogoError(e, QString::fromLatin1(rutina)); };
}

}  // namespace

// The three strings are filled by one step and read by a later one, so they live outside the
// steps.
void FrmMvPagos::AsignarNumeroComprobante() {
    QString sucursal;
    QString numero;
    QString letra;
    RunSteps(
        {[&] {
             // The header has no account field: the letter derived here is
             // replaced by "X" below, as the suite always did.
             const int indice = gUtilFormulario().IndiceControl(QStringLiteral("CABCUENTA"), TxtFields);
             // With no "CABCUENTA" field, the index is -1 and the account is empty.
             const QString cuenta = indice >= 0 ? TxtFields[indice]->text() : QString();
             letra = ObtieneLetraComprobante(VbTrim(Cfg(QStringLiteral("CONDIVA"))),
                                             CStr(gDB().DatosTabla(QStringLiteral("MA_CUENTASADIC"), cuenta,
                                                                   QStringLiteral("IVA"), QStringLiteral("Codigo"))));
         },
         [&] {
             // FNTC also writes "PGFP" into the TC field when the proforma option is checked.
             TCActual = FNTC();
             letra = QStringLiteral("X");
         },
         [&] {
             bool modifica = false;
             // Fills the branch, number and letter by reference, starting from the letter "X".
             Obtener_Nro_Comprobante(TCActual, sucursal, numero, letra, modifica, true, QString(), gUnidadNegocio, false);
         },
         [&] {
             // The branch and the number are rewritten as whole numbers at widths 4 and 8.
             Campo(QStringLiteral("SUCURSAL"))->setText(FormatoCeros(QString::number(ReadPlainWhole(sucursal)), 4));
             Campo(QStringLiteral("NUMERO"))->setText(FormatoCeros(QString::number(ReadPlainWhole(numero)), 8));
             Campo(QStringLiteral("LETRA"))->setText(VbTrim(letra));
         }},
        Tratamiento("AsignarNumeroComprobante"));
}

// Runs InicializaGrids under this routine's own error title.
void FrmMvPagos::AsignarDatos() { RunSteps({[&] { InicializaGrids(); }}, Tratamiento("Asignar Datos")); }

// Only these five types have an equivalent. For example, " pg " becomes "PG" and reads the
// "EQU_PG" setting. Any other type gives an empty string.
QString FrmMvPagos::ObtieneEQCpteCont(const QString& TC) {
    const QString tipo = VbTrim(TC).toUpper();
    for (const char* conEquivalente : {"FCC", "NCC", "NDC", "PG", "OPG"})
        if (tipo == QLatin1String(conEquivalente)) return VbTrim(Cfg(QStringLiteral("EQU_") + tipo));
    return {};
}

bool FrmMvPagos::ValidaDatosConfiguracion() {
    const std::pair<const char*, const char*> requeridas[] = {
        {"cuenta_caja", "Falta Configurar la Cuenta Caja Efectivo"},
        {"cuenta_cheques3ros", "Falta Configurar la Cuenta Cheques de Terceros"},
        {"TituloBanco", "Falta Configurar la Cuenta Bancos"},
        {"TituloAnticiposClientes", "Falta Configurar la Cuenta Anticipos a Clientes"},
    };
    // Each missing setting gets its own message box, so several may show in turn. The result is
    // false whether or not anything was missing.
    for (const auto& [clave, mensaje] : requeridas)
        if (VbTrim(Cfg(QString::fromLatin1(clave))).isEmpty())
            MsgBox(QString::fromUtf8(mensaje), vbOKOnly | vbCritical, QStringLiteral("Atención!"));
    return false;
}

void FrmMvPagos::ObtieneCuentasRetPercep(QString& CtaRetIVA, QString& CtaRetIBtos, QString& CtaRetGan) {
    // Shared with AbrirRecordset and closed after the steps, whichever way they ended.
    auto cuentas = std::make_shared<ado::Recordset>();
    const FuncionesGenerales& f = gFuncionesGenerales();
    const auto campo = [&](const char* nombre) {
        return VbTrim(CStr(f.ValorSinNulo(cuentas->Fields(QString::fromLatin1(nombre)).Value())));
    };
    RunSteps({[&] { gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_CUENTASIVA"), cuentas); },
              [&] {
                  // If the recordset is not open or has no rows, all three out-parameters come
                  // back empty.
                  if (cuentas->State() == 0 || cuentas->EOF_()) {
                      CtaRetIVA.clear();
                      CtaRetGan.clear();
                      CtaRetIBtos.clear();
                      return;
                  }
                  // Only the first row's values are read.
                  CtaRetIVA = campo("CFI_RETPERC");
                  CtaRetGan = campo("CFI_RETIGAN");
                  CtaRetIBtos = campo("CFI_RETIBTOS");
              }},
             Tratamiento("CuentaIVADF"));
    gDB().CierraRecordset(cuentas);
}

// Falls back to the type as given, untrimmed. For example, "PG" with an empty "NUM_PG" setting
// returns "PG".
QString FrmMvPagos::NumerarEnBaseA(const QString& TC) {
    const QString base = VbTrim(Cfg(QStringLiteral("NUM_") + VbTrim(TC)));
    return base.isEmpty() ? TC : base;
}

}  // namespace qz
