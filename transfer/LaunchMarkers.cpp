/*
 * Reads launch markers off the front of the parameter text. For each of the three markers, in a
 * fixed order, that the remaining text contains, a reader for that marker removes marker text and
 * takes "|"-closed fields through one shared `LectorCampos`. That reader holds a reference to the
 * same `texto`, so each removal and each field read changes what the later markers are searched
 * in. The end field carries from one marker to the next. An abandoned read stops the loop, and the
 * leftover text is returned as `resto`.
 */
#include "transfer/LaunchMarkers.h"

#include "base/Text.h"
#include "base/VbError.h"

namespace qz {
namespace {

const QString kDesdePdv = QStringLiteral("@DESDEPDV");
const QString kDesdeComanda = QStringLiteral("@DESDECOMANDA");
const QString kDesdeComprof = QStringLiteral("@DESDECOMPROF");

// Reads "|"-closed fields off the front of the parameter text.
class LectorCampos {
public:
    LectorCampos(QString& texto, const ErrorAnswer& pregunta) : texto_(texto), pregunta_(pregunta) {}

    // The field before the first "|"; the text after it stays. False when
    // the reading was left at a field without its "|".
    bool lee(QString& campo) {
        for (;;) {
            const int barra = texto_.indexOf(QLatin1Char('|'));
            if (barra >= 0) {
                campo = texto_.left(barra);
                texto_ = texto_.mid(barra + 1);
                return true;
            }
            // With no "|" the answer decides: vbIgnore reports success and leaves `campo` as it
            // was, vbRetry searches the same text again, and anything else fails.
            const int respuesta = pregunta_(VbError(kErrInvalidCall));
            if (respuesta == vbIgnore) return true;
            if (respuesta != vbRetry) return false;
        }
    }

    bool salta() {
        QString descartado;
        return lee(descartado);
    }

private:
    QString& texto_;
    const ErrorAnswer& pregunta_;
};

bool Contiene(const QString& texto, const QString& marca) { return InStrText(1, texto, marca) > 0; }

bool LeeDesdePdv(LectorCampos& lector, QString& texto, MarcaLanzamiento& marca) {
    // Both marker texts are stripped, so the next pass of the loop no longer finds the command
    // marker in the text.
    texto = ReplaceText(ReplaceText(texto, kDesdeComanda, QString()), kDesdePdv, QString());
    if (!lector.salta() || !lector.lee(marca.caja)) return false;
    // After the box field, a remainder longer than 8 characters holds two fields. A shorter one,
    // such as "12345678", is itself the start, and the end is cleared.
    if (texto.size() > 8) return lector.lee(marca.desde) && lector.lee(marca.hasta);
    marca.desde = texto;
    marca.hasta.clear();
    return true;
}

bool LeeDesdeComanda(LectorCampos& lector, QString& texto, MarcaLanzamiento& marca) {
    texto = ReplaceText(texto, kDesdeComanda, QString());
    if (!lector.salta() || !lector.lee(marca.caja) || !lector.lee(marca.desde) || !lector.lee(marca.hasta))
        return false;
    // The vouchers are whatever follows the three fields.
    marca.cptes = texto;
    return true;
}

bool LeeDesdeComprof(LectorCampos& lector, QString& texto, MarcaLanzamiento& marca) {
    if (!lector.salta() || !lector.lee(marca.caja)) return false;
    // Only the start is set; `hasta` keeps the value seeded from the previous marker.
    marca.desde = texto;
    return true;
}

}  // namespace

Lanzamiento LeeMarcasLanzamiento(const QString& parametro, const ErrorAnswer& pregunta) {
    Lanzamiento lanzamiento;
    QString texto = parametro;
    LectorCampos lector(texto, pregunta);
    QString hastaAnterior;  // "@DESDECOMPROF" does not read its end field and keeps the last one read
    struct Lectura {
        const QString& marca;
        MarcaTipo tipo;
        bool (*lee)(LectorCampos&, QString&, MarcaLanzamiento&);
    };
    const Lectura lecturas[] = {{kDesdePdv, MarcaTipo::DesdePdv, LeeDesdePdv},
                                {kDesdeComanda, MarcaTipo::DesdeComanda, LeeDesdeComanda},
                                {kDesdeComprof, MarcaTipo::DesdeComprof, LeeDesdeComprof}};
    for (const Lectura& lectura : lecturas) {
        if (!Contiene(texto, lectura.marca)) continue;
        MarcaLanzamiento marca;
        marca.tipo = lectura.tipo;
        // Seeding the end from the previous marker is what `LeeDesdeComprof` relies on; the other
        // readers overwrite or clear it.
        marca.hasta = hastaAnterior;
        marca.completa = lectura.lee(lector, texto, marca);
        hastaAnterior = marca.hasta;
        lanzamiento.marcas.push_back(marca);
        if (!marca.completa) {
            lanzamiento.interrumpido = true;
            break;
        }
    }
    lanzamiento.resto = texto;
    return lanzamiento;
}

}  // namespace qz
