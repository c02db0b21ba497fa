#include "transfer/ImporteGuardable.h"

#include "base/Text.h"
#include "core/Helpers.h"
#include "db/ConnectionStrings.h"
#include "db/DB_Dll.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/DataEngine.h"

#include <algorithm>
#include <cstdint>

namespace qz {
namespace {

// Decimal digits a REAL gives back as written, by every road that reads it.
constexpr int kCifrasExactas = 15;

constexpr int64_t kMayorConCentavos = 99999999999999900;  // 9.999.999.999.999,99
constexpr int64_t kMayorConDecimales = 999999999999999;   // 99.999.999.999,9999
constexpr int64_t kMayorEntero = INT64_MAX / Currency::kScale * Currency::kScale;  // 922.337.203.685.477

__extension__ typedef unsigned __int128 Magnitud;

Magnitud MagnitudDe(SumaImportes importe) {
    return importe < 0 ? static_cast<Magnitud>(-importe) : static_cast<Magnitud>(importe);
}

bool CabeEnMoneda(SumaImportes importe) { return MagnitudDe(importe) <= static_cast<Magnitud>(INT64_MAX); }

// The digits of the literal the save writes, leading and trailing zeros
// aside, for a magnitude money holds.
int CifrasSignificativas(uint64_t magnitud) {
    if (magnitud == 0) return 0;
    while (magnitud % 10 == 0) magnitud /= 10;
    int cifras = 0;
    for (; magnitud != 0; magnitud /= 10) ++cifras;
    return cifras;
}

// An amount with every decimal it has, two at least: the cashier sees the
// figure that would not be kept, not one rounded to the cent.
QString TextoExacto(Currency importe) {
    int decimales = 4;
    for (int64_t resto = importe.raw() % Currency::kScale; decimales > 0 && resto % 10 == 0; resto /= 10) --decimales;
    return FmtMoneda(importe, std::max(decimales, DecimalesMoneda(QLocale())), true);
}

QString Texto(int64_t raw) { return TextoExacto(Currency::fromRaw(raw)); }
QString TextoEntero(int64_t raw) { return FmtMoneda(Currency::fromRaw(raw), -2, true); }

QString MayorDeMoneda() {
    return QStringLiteral("el mayor importe que se puede guardar (%1)").arg(Texto(INT64_MAX));
}

QString LoQueGuardaElArchivo() {
    return QStringLiteral("La base de datos guarda exactos los importes de hasta %1 cifras, contando los decimales: con "
                          "centavos, hasta %2 (con cuatro decimales, hasta %3); sin decimales, hasta %4.")
        .arg(kCifrasExactas)
        .arg(Texto(kMayorConCentavos), Texto(kMayorConDecimales), TextoEntero(kMayorEntero));
}

const QString kOtroImporte =
    QStringLiteral("tiene más cifras de las que la base de datos guarda exactas, y se grabaría como otro importe.");

}  // namespace

// The engine of the open connection tells; without one, the road the login names.
DondeSeGuarda DondeSeGuardaLaBase() {
    const DB_Dll& db = gDB();
    const bool abierta = db.gCnn && db.gCnn->State() == ado::adStateOpen;
    const bool archivo = abierta ? db.gCnn->engine().speaksSqlite() : IsFileDatabaseServer(db.gServidor);
    return archivo ? DondeSeGuarda::ArchivoSqlite : DondeSeGuarda::Servidor;
}

bool ImporteGuardable(SumaImportes importe, DondeSeGuarda donde) {
    if (!CabeEnMoneda(importe)) return false;
    const auto magnitud = static_cast<uint64_t>(MagnitudDe(importe));
    // Below 10^15 ten-thousandths no amount has more digits: no need to count them.
    if (donde == DondeSeGuarda::Servidor || magnitud < 1000000000000000) return true;
    return CifrasSignificativas(magnitud) <= kCifrasExactas;
}

QString ReglaImporteGuardable(const QString& cuenta, Currency importe, DondeSeGuarda donde) {
    if (ImporteGuardable(importe.raw(), donde)) return {};
    const QString inicio = QStringLiteral("Importe incorrecto en la cuenta %1: %2 ").arg(VbTrim(cuenta), TextoExacto(importe));
    if (donde == DondeSeGuarda::Servidor) return inicio + QStringLiteral("supera ") + MayorDeMoneda() + u'.';
    return inicio + kOtroImporte + u' ' + LoQueGuardaElArchivo() +
           QStringLiteral(" Escriba menos decimales, o mueva el resto en otra remesa.");
}

QString ReglaTotalGuardable(SumaImportes total, DondeSeGuarda donde) {
    if (ImporteGuardable(total, donde)) return {};
    const QString inicio = QStringLiteral("No se grabó la remesa: el total de los importes");
    const QString mueva = QStringLiteral(" Mueva parte de los importes en otra remesa.");
    if (!CabeEnMoneda(total)) {
        QString mensaje = inicio + QStringLiteral(" supera ") + MayorDeMoneda() + u'.';
        if (donde == DondeSeGuarda::ArchivoSqlite) mensaje += u' ' + LoQueGuardaElArchivo();
        return mensaje + mueva;
    }
    return inicio + QStringLiteral(", %1, ").arg(TextoExacto(Currency::fromRaw(static_cast<int64_t>(total)))) +
           kOtroImporte + u' ' + LoQueGuardaElArchivo() + mueva;
}

}  // namespace qz
