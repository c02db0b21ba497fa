/*
 * Splits a card-reader swipe into its card number and holder's name, cuts a typed card number down
 * to ten characters, and checks that the four required card fields are filled. The functions share
 * no state and can be called in any order; each one trims the text itself.
 */
#include "entries/DatosTarjeta.h"

#include "base/Text.h"
#include "outside/components/FuncionesGenerales.h"

namespace qz {
namespace {

const QString kMarcaBanda = QStringLiteral("%B");
constexpr QChar kSeparadorBanda = u'&';
constexpr int kLargoTecleado = 10;
constexpr int kMinimoNumeroBanda = 2;

}  // namespace

bool EsLecturaBanda(const QString& texto) { return VbTrim(texto).startsWith(kMarcaBanda, Qt::CaseInsensitive); }

std::optional<LecturaBanda> LeeBanda(const QString& texto) {
    if (!EsLecturaBanda(texto)) return std::nullopt;
    const QString pista = VbTrim(texto).mid(kMarcaBanda.size());
    const qsizetype primero = pista.indexOf(kSeparadorBanda);
    // Comparing with 2 rejects both a missing "&" (indexOf gives -1) and a number of one
    // character: for "%B4&ANA&..." the remainder is "4&ANA&...", primero is 1 and nothing is
    // returned.
    if (primero < kMinimoNumeroBanda) return std::nullopt;
    const qsizetype segundo = pista.indexOf(kSeparadorBanda, primero + 1);
    if (segundo < 0) return std::nullopt;
    // For the remainder "4512&ANA&9912", primero is 4 and segundo is 8, which gives number "4512"
    // and holder "ANA" (length 8 - 4 - 1 = 3).
    return LecturaBanda{pista.left(primero), pista.mid(primero + 1, segundo - primero - 1)};
}

std::optional<QString> NumeroTecleado(const QString& texto) {
    QString numero = VbTrim(texto);
    if (numero.size() <= kLargoTecleado) return std::nullopt;
    numero = gFuncionesGenerales().LimpiaTexto(numero);
    return numero.left(kLargoTecleado);
}

bool DatosTarjetaCompletos(const QString& socio, const QString& cupon, const QString& cuotas,
                           const QString& autorizacion) {
    return !socio.isEmpty() && !cupon.isEmpty() && !cuotas.isEmpty() && !autorizacion.isEmpty();
}

}  // namespace qz
