#include "entries/NumeroAsiento.h"

#include "base/Text.h"
#include "base/VbError.h"
#include "db/DB_Dll.h"
#include "db/KeyLookupSql.h"
#include "db/SqlLiterals.h"
#include "entries/Pasos.h"
#include "outside/data/ado/Recordset.h"

#include <optional>

namespace qz {

namespace {

// The register type of the suite's entries when none is configured.
const QString kTipoRegPorDefecto = QChar(0xFF) + QStringLiteral("RS");

// The texts of the entry number asked for last. The program asks again and
// again for the same month, period and type: their texts are written once,
// and go out as the same text objects, which the layers below know again
// without reading them.
class TextosDelNumero {
public:
    // A value that cannot be read leaves the texts without a condition, as
    // the reads then go when the user chooses to go on.
    void para(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg) {
        try {
            const QString mes = CStr(Mes);
            const QString periodo = CStr(Periodo);
            const QString tipoReg = CStr(TipoReg);
            if (!condicion_.isNull() && mes == mes_ && periodo == periodo_ && tipoReg == tipoReg_) return;
            escribe(CondicionAsiento(Mes, Periodo, TipoReg));
            mes_ = mes;
            periodo_ = periodo;
            tipoReg_ = tipoReg;
        } catch (const VbError&) {
            escribe(QString());
            throw;
        }
    }
    // The highest number of the ledger, and of the cost centres.
    const QString& mayor() const { return mayor_; }
    const QString& mayorCostos() const { return mayorCostos_; }
    const QString& condicion() const { return condicion_; }
    // Whether the cost centres hold the candidate, under `condicion`.
    const QString& costo(const QString& condicion, int32_t candidato) {
        if (costo_.isNull() || candidato != candidato_ || condicion.constData() != condicionDelCosto_.constData()) {
            costo_ = JoinedText({u"SELECT [NUMERO ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO WITH(NOLOCK) ", condicion,
                                 u" AND [NUMERO ASIENTO] = ", QString::number(candidato)});
            candidato_ = candidato;
            condicionDelCosto_ = condicion;
        }
        return costo_;
    }

private:
    void escribe(const QString& condicion) {
        condicion_ = condicion;
        mayor_ = MayorText(u"@ADMIN_MV_ASIENTOS", condicion);
        mayorCostos_ = MayorText(u"@ADMIN_MV_ASIENTOSCCOSTO", condicion);
        costo_.clear();
    }
    static QString MayorText(QStringView tabla, const QString& condicion) {
        return JoinedText({u"SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM ", tabla, u" WITH(NOLOCK) ", condicion});
    }

    QString mes_, periodo_, tipoReg_;
    QString condicion_, mayor_, mayorCostos_;
    int32_t candidato_ = 0;
    QString costo_, condicionDelCosto_;
};

TextosDelNumero& Textos() {
    static TextosDelNumero textos;
    return textos;
}

// The two recordsets the entry number reads through, kept from one call to
// the next: the program asks for a number on every save. A call that comes
// while another is under way (from an error dialog's event loop) reads
// through recordsets of its own.
class LectoresDelNumero {
public:
    LectoresDelNumero() {
        static Guardados guardados;
        if (guardados.enUso) {
            propios_.emplace();
            mayor_ = &propios_->mayor;
            costo_ = &propios_->costo;
            return;
        }
        enUso_ = &guardados.enUso;
        *enUso_ = true;
        mayor_ = &guardados.mayor;
        costo_ = &guardados.costo;
    }
    ~LectoresDelNumero() {
        if (enUso_) *enUso_ = false;
    }
    LectoresDelNumero(const LectoresDelNumero&) = delete;
    LectoresDelNumero& operator=(const LectoresDelNumero&) = delete;

    const std::shared_ptr<ado::Recordset>& mayor() const { return *mayor_; }
    const std::shared_ptr<ado::Recordset>& costo() const { return *costo_; }

private:
    struct Par {
        std::shared_ptr<ado::Recordset> mayor = std::make_shared<ado::Recordset>();
        std::shared_ptr<ado::Recordset> costo = std::make_shared<ado::Recordset>();
    };
    struct Guardados : Par {
        bool enUso = false;
    };
    std::optional<Par> propios_;
    bool* enUso_ = nullptr;
    const std::shared_ptr<ado::Recordset>* mayor_ = nullptr;
    const std::shared_ptr<ado::Recordset>* costo_ = nullptr;
};

// The highest entry number the text reads; Null when there is none.
Variant MayorNumero(const QString& texto, const std::shared_ptr<ado::Recordset>& rs) {
    gDB().AbrirRecordset(texto, rs);
    return rs->EOF_() ? Variant::Null() : rs->Fields(QStringLiteral("Nro_Asiento")).Value();
}

}  // namespace

QString CondicionAsiento(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg) {
    const QString mes = NumericKeyText(CStr(Mes));
    const QString periodo = NumericKeyText(CStr(Periodo));
    const QString tipoReg = VbTrim(CStr(TipoReg));
    if (tipoReg.isEmpty())
        return JoinedText({u"WHERE MES_OPERATIVO = ", mes, u" AND (TIPO_REG = ", SqlTextLiteral(kTipoRegPorDefecto),
                           u" OR TIPO_REG = '') AND PERIODO = ", periodo});
    return JoinedText({u"WHERE MES_OPERATIVO = ", mes, u" AND TIPO_REG = ", SqlTextLiteral(tipoReg), u" AND PERIODO = ",
                       periodo});
}

int32_t ObtieneNumeroAsiento(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg) {
    DB_Dll& db = gDB();
    const LectoresDelNumero lectores;
    const auto& rs = lectores.mayor();
    const auto& rsCosto = lectores.costo();
    Pasos paso(PreguntaTratamiento(QStringLiteral("ValidaTCRegistraciones")));
    TextosDelNumero& textos = Textos();
    int32_t candidato = 0;
    bool ocupadoEnCostos = false;

    // The texts are this call's own: a read pumps window events, and a
    // request made meanwhile for another month rewrites the shared ones.
    QString condicion, textoMayor, textoMayorCostos;
    paso([&] {
        textos.para(Mes, Periodo, TipoReg);
        condicion = textos.condicion();
        textoMayor = textos.mayor();
        textoMayorCostos = textos.mayorCostos();
    });
    paso([&] {
        const Variant mayor = MayorNumero(textoMayor, rs);
        candidato = mayor.isNull() ? 1 : CLng(mayor) + 1;
        db.CierraRecordset(rs);
    });
    paso([&] {
        const QString costo = textos.costo(condicion, candidato);
        db.AbrirRecordset(costo, rsCosto);
        ocupadoEnCostos = !rsCosto->EOF_() && !rsCosto->Fields(QStringLiteral("NUMERO ASIENTO")).Value().isNull();
    });
    paso([&] {
        if (!ocupadoEnCostos) return;
        const Variant mayor = MayorNumero(textoMayorCostos, rs);
        if (!mayor.isNull()) candidato = CLng(mayor) + 1;
    });
    db.CierraRecordset(rs);
    db.CierraRecordset(rsCosto);
    // A number computed past a failed read could be anyone's: no number at all.
    return paso.incompleto() ? 0 : candidato;
}

}  // namespace qz
