#pragma once

#include <QString>

#include <optional>

namespace qz {

// What a magnetic-card reader types into the card-number box: "%B", the card
// number, "&", the holder's name, "&" and the rest of the track (the reader's
// keyboard layout turns the track's separators into "&").
struct LecturaBanda {
    QString numero;   // the card number, as many digits as the track holds
    QString titular;  // the holder's name; may be empty
};

// True when the text (blanks around it aside) begins with "%B" in either case.
bool EsLecturaBanda(const QString& texto);

// The card number and the holder's name of a swipe. Nothing (nullopt) when the
// text is not a swipe, when the number has fewer than two characters, or when
// either "&" is missing: a misread swipe must change nothing. The rest of the
// track (expiry and the card's own data) is never returned.
std::optional<LecturaBanda> LeeBanda(const QString& texto);

// A typed card number as the box keeps it: blanks around it removed; a text
// of more than 10 characters keeps only its letters and digits and then at
// most its first 10. Nullopt when the box is to be left exactly as typed (10
// characters or fewer).
std::optional<QString> NumeroTecleado(const QString& texto);

// The card data the caller needs before a payment can be recorded.
bool DatosTarjetaCompletos(const QString& socio, const QString& cupon, const QString& cuotas,
                           const QString& autorizacion);

}  // namespace qz
