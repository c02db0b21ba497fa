/*
 * Runs a lookup from end to end. The constructor reads the stock colour levels and the LIKE
 * setting. ConsultaSearch asks armaSentencia for one statement, built from the mask file or else
 * from a probe of the table's columns, and warns when a mask could not be used. It then shows the
 * tree or list dialog modally or, when the statement was refused, only a message. Each dialog is
 * loaded, shown, read back into ValorDevuelto and Valores and unloaded. Checks is reset after
 * every search, and CampoDevuelto and the caller's list are cleared, so each call needs them set
 * again.
 */
#include "lookup/Lib_ClsCons3.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/Settings.h"
#include "db/DB_Dll.h"
#include "lookup/ArchivoMascaras.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/MuestraModal.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Recordset.h"

namespace qz {

namespace {

const QString kAvisoOperador = QStringLiteral("Aviso al operador");

// A colour setting: its text, or the number 0 when the text is empty (a
// missing key reads as one blank, which stays and colours nothing).
Variant NivelDeStock(const QString& clave) {
    const QString texto = Cfg(clave);
    return texto.isEmpty() ? Variant(int32_t{0}) : Variant(texto);
}

}  // namespace

Lib_ClsCons3::Lib_ClsCons3() {
    // Valores starts as an empty list rather than nothing, so reading it before any search does
    // not look like a cancel.
    Valores = QStringList();
    RunStepsGoingOn({
        [&] { MuestraStock = Cfg(QStringLiteral("MostrarStockenConsultas")); },
        [&] { StkNivel1 = NivelDeStock(QStringLiteral("Stk_Nivel1")); },
        [&] { StkNivel2 = NivelDeStock(QStringLiteral("Stk_Nivel2")); },
        [&] { StkNivel3 = NivelDeStock(QStringLiteral("Stk_Nivel3")); },
        [&] { StkNivel4 = NivelDeStock(QStringLiteral("Stk_Nivel4")); },
        [&] { UsaLike = EqualsText(Cfg(QStringLiteral("UsaConsultaLike")), QStringLiteral("SI")); },
    });
}

Lib_ClsCons3& gConsulta() {
    // A function-local static: it is built on the first call, and the constructor's settings are
    // not read again after that.
    static Lib_ClsCons3 instancia;
    return instancia;
}

void Lib_ClsCons3::ConsultaSearch(const QString& sql, QStringList* cmps, const QString& Clave, QString& CampoBusqueda,
                                  QString& Where, const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault) {
    // armaSentencia may change the search column and the WHERE clause; both go back to the caller
    // through its references.
    const SentenciaConsulta s = armaSentencia(sql, CampoBusqueda, Where, SentenciaOpcional);
    CampoBusqueda = s.CampoBusqueda;
    Where = s.Where;
    if (!s.aviso.isEmpty())
        MsgBox(QStringLiteral("La consulta de la tabla ") + VbTrim(sql) + QStringLiteral(" del archivo ") +
                   gRutaMascaraConsultas + QStringLiteral(" no se puede usar: ") + s.aviso +
                   QStringLiteral(".\nSe muestra la consulta por defecto."),
               vbExclamation, kAvisoOperador);
    // A refused statement shows no dialog. The result is "" and check mode is dropped, just as
    // after a dialog.
    if (s.origen == OrigenSentencia::Rechazada) {
        MsgBox(QString::fromLatin1(kMensajeConfigurarConsulta), vbInformation, kAvisoOperador);
        ValorDevuelto.clear();
        Checks = false;
    } else if (TreeView) {
        muestraArbol(s.sql);
    } else {
        muestraLista(s.sql, cmps, Clave, CampoBusqueda, ValoresDefault);
    }
    limpia(cmps);
}

SentenciaConsulta Lib_ClsCons3::armaSentencia(const QString& sql, const QString& CampoBusqueda, const QString& Where,
                                              const QString& SentenciaOpcional) {
    PedidoConsulta pedido{sql, CampoBusqueda, Where, SentenciaOpcional, QString(), gUsarMascarasConsultas};
    RunStepsGoingOn({[&] { pedido.TopConsArt = Cfg(QStringLiteral("TopConsArt")); }});
    FuentesConsulta fuentes;
    // Reading a mask also keeps its record in RegMascara, which registroMascara returns; a table
    // with no mask record leaves the previous one there.
    fuentes.mascara = [this](const QString& tabla) {
        MascaraLeida leida = BuscaMascara(gRutaMascaraConsultas, tabla);
        if (leida.registro) RegMascara = *leida.registro;
        return leida;
    };
    // Only used for a table without a mask, to learn which columns it has.
    fuentes.campos = [this](const QString& tabla) { return camposDeTabla(tabla); };
    return ArmaSentenciaConsulta(pedido, fuentes);
}

// The column probe of a table without a mask: the names of its fields.
QStringList Lib_ClsCons3::camposDeTabla(const QString& tabla) const {
    QStringList campos;
    auto rs = std::make_shared<ado::Recordset>();
    RunStepsGoingOn({
        [&] {
            // One row is enough, because only the field names are wanted; the table name goes into
            // the statement as given.
            gDB().AbrirRecordset(QStringLiteral("select top 1 * from ") + tabla, rs, {}, ado::adOpenForwardOnly,
                                 ado::adLockReadOnly, -1, true);
        },
        [&] {
            // If the open failed, the probe returns no fields and the statement is built without
            // them.
            if (rs->State() != ado::adStateOpen) return;
            for (int i = 0; i < rs->Fields().Count(); ++i) campos << rs->Fields(i).Name();
        },
        [&] { gDB().CierraRecordset(rs); },
    });
    return campos;
}

void Lib_ClsCons3::muestraLista(const QString& sentencia, QStringList* cmps, const QString& Clave,
                                const QString& CampoBusqueda, const QString& ValoresDefault) {
    Lib_FrmCons3 dialogo;
    RunStepsGoingOn({
        [&] {
            dialogo.StkNivel1 = StkNivel1;
            dialogo.StkNivel2 = StkNivel2;
            dialogo.StkNivel3 = StkNivel3;
            dialogo.StkNivel4 = StkNivel4;
            dialogo.MuestraStock = MuestraStock;
            dialogo.CfgUsaConsultaLIKE = UsaLike;
            // The list sorts its rows itself only when "ORDER BY" is not found in the statement,
            // so a statement's own order is kept.
            dialogo.OrdenarPorLwv = InStrText(1, sentencia, QStringLiteral("ORDER BY")) == 0;
            dialogo.FiltroInicial = Clave;
            dialogo.CampoBusqueda = CampoBusqueda;
        },
        [&] {
            // An empty connection string is filled once from the database object and kept for
            // later searches.
            if (gConnString.isEmpty()) gConnString = gDB().gConnString;
        },
        [&] {
            dialogo.sql = sentencia;
            dialogo.gConnString = gConnString;
            dialogo.CampoDevuelto = CampoDevuelto;
            dialogo.CheckBoxes = Checks;
            dialogo.UsaCantidades = UsaCantidades;
            dialogo.ValoresDefault = ValoresDefault;
            // The engine's results are set to nothing before the dialog runs, so values from an
            // earlier search never survive this one.
            Valores.reset();
            Cantidades.reset();
            // A null list leaves the dialog's further columns as the dialog was built with them.
            if (cmps) dialogo.CmpsDevueltos = *cmps;
            dialogo.Valores.reset();
            dialogo.Cantidades.reset();
        },
        // In check mode the rows keep the ticks of ValoresDefault on the first display.
        [&] { dialogo.Form_Load(); },
        [&] { MuestraModal(dialogo); },
        [&] { Checks = false; },
        [&] {
            Valores = dialogo.Valores;
            Cantidades = dialogo.Cantidades;
            ValorDevuelto = dialogo.ValorDevuelto;
            // The dialog's returned column is cleared before Form_Unload runs.
            dialogo.CampoDevuelto.clear();
        },
        [&] { dialogo.Form_Unload(); },
    });
}

void Lib_ClsCons3::muestraArbol(const QString& sentencia) {
    Lib_FrmCons3Tree dialogo;
    RunStepsGoingOn({
        [&] {
            dialogo.sql = sentencia;
            dialogo.CampoDevuelto = CampoDevuelto;
            dialogo.CheckBoxes = Checks;
            // The tree takes no further columns, key or default ticks. Only Valores is reset here,
            // so Cantidades keeps whatever the last list left in it.
            Valores.reset();
        },
        [&] { dialogo.Form_Load(); },
        [&] { MuestraModal(dialogo); },
        [&] {
            ValorDevuelto = dialogo.ValorDevuelto;
            Valores = dialogo.Valores;
            Checks = false;
        },
        [&] { dialogo.Form_Unload(); },
    });
}

void Lib_ClsCons3::limpia(QStringList* cmps) {
    // Both lists are emptied whichever path ConsultaSearch took, including a refused statement.
    CampoDevuelto.clear();
    if (cmps) cmps->clear();
}

}  // namespace qz
