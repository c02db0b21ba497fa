#include "entries/NumeroAsiento.h"

#include "base/Text.h"
#include "db/DB_Dll.h"
#include "db/KeyLookupSql.h"
#include "db/SqlLiterals.h"
#include "entries/Pasos.h"
#include "outside/data/ado/Recordset.h"

namespace qz {

namespace {

// The register type of the suite's entries when none is configured.
const QString kTipoRegPorDefecto = QChar(0xFF) + QStringLiteral("RS");

// The highest entry number under the condition; Null when there is none.
Variant MayorNumero(const QString& tabla, const QString& condicion, const std::shared_ptr<ado::Recordset>& rs) {
    gDB().AbrirRecordset(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM ") + tabla +
                             QStringLiteral(" WITH(NOLOCK) ") + condicion,
                         rs);
    return rs->EOF_() ? Variant::Null() : rs->Fields(QStringLiteral("Nro_Asiento")).Value();
}

}  // namespace

QString CondicionAsiento(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg) {
    const QString tipoReg = VbTrim(CStr(TipoReg));
    const QString condicionTipo = tipoReg.isEmpty()
                                      ? QStringLiteral("(TIPO_REG = ") + SqlTextLiteral(kTipoRegPorDefecto) +
                                            QStringLiteral(" OR TIPO_REG = '')")
                                      : QStringLiteral("TIPO_REG = ") + SqlTextLiteral(tipoReg);
    return QStringLiteral("WHERE MES_OPERATIVO = ") + NumericKeyText(CStr(Mes)) + QStringLiteral(" AND ") +
           condicionTipo + QStringLiteral(" AND PERIODO = ") + NumericKeyText(CStr(Periodo));
}

int32_t ObtieneNumeroAsiento(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg) {
    DB_Dll& db = gDB();
    const auto rs = std::make_shared<ado::Recordset>();
    const auto rsCosto = std::make_shared<ado::Recordset>();
    Pasos paso(PreguntaTratamiento(QStringLiteral("ValidaTCRegistraciones")));
    QString condicion;
    int32_t candidato = 0;
    bool ocupadoEnCostos = false;

    paso([&] { condicion = CondicionAsiento(Mes, Periodo, TipoReg); });
    paso([&] {
        const Variant mayor = MayorNumero(QStringLiteral("@ADMIN_MV_ASIENTOS"), condicion, rs);
        candidato = mayor.isNull() ? 1 : CLng(mayor) + 1;
        db.CierraRecordset(rs);
    });
    paso([&] {
        db.AbrirRecordset(QStringLiteral("SELECT [NUMERO ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO WITH(NOLOCK) ") +
                              condicion + QStringLiteral(" AND [NUMERO ASIENTO] = ") + QString::number(candidato),
                          rsCosto);
        ocupadoEnCostos = !rsCosto->EOF_() && !rsCosto->Fields(QStringLiteral("NUMERO ASIENTO")).Value().isNull();
    });
    paso([&] {
        if (!ocupadoEnCostos) return;
        const Variant mayor = MayorNumero(QStringLiteral("@ADMIN_MV_ASIENTOSCCOSTO"), condicion, rs);
        if (!mayor.isNull()) candidato = CLng(mayor) + 1;
    });
    db.CierraRecordset(rs);
    db.CierraRecordset(rsCosto);
    // A number computed past a failed read could be anyone's: no number at all.
    return paso.incompleto() ? 0 : candidato;
}

}  // namespace qz
