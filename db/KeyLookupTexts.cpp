/*
 * Caches the last eight lookup texts in a ring. A request matching every stored input returns the
 * stored text object itself. A miss writes the text, overwrites the slot next_ points at, and
 * moves next_ on. The returned reference stays valid until a later miss reuses that slot.
 */
#include "db/KeyLookupTexts.h"

#include "db/KeyLookupSql.h"

namespace qz {

namespace {

bool SameText(const QString& a, const QString& b) {
    // Sizes are checked first, then shared data, so copies of the same QString match without
    // comparing characters.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

}  // namespace

template <class Write>
const QString& KeyLookupTexts::Text(Road road, int code, bool usaTrim, const QString& tabla, const QString& valorBuscado,
                                    const QString& campo, const QString& condicion, Write write) {
    // The key holds the type code, not the variant, so two tipodato values with the same code
    // share an entry. Empty slots have Road::None and never match.
    for (const Entry& e : entries_)
        if (e.road == road && e.code == code && e.usaTrim == usaTrim && SameText(e.tabla, tabla) &&
            SameText(e.valorBuscado, valorBuscado) && SameText(e.campo, campo) && SameText(e.condicion, condicion))
            return e.text;
    QString text = write();  // may throw: no entry is touched then
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    e = Entry{road, code, usaTrim, tabla, valorBuscado, campo, condicion, std::move(text)};
    return e.text;
}

const QString& KeyLookupTexts::ExisteEnTabla(const QString& tabla, const QString& valorBuscado, const QString& campo,
                                             const Variant& tipodato, const QString& condicion) {
    return Text(Road::ExisteEnTabla, KeyTypeOf(tipodato), false, tabla, valorBuscado, campo, condicion,
                [&] { return ExisteEnTablaSql(tabla, valorBuscado, campo, tipodato, condicion); });
}

const QString& KeyLookupTexts::DatosTabla(const QString& tabla, const QString& valorBuscado, const QString& campo,
                                          const Variant& tipodato, const QString& condicion, bool usaTrim) {
    return Text(Road::DatosTabla, KeyTypeOf(tipodato), usaTrim, tabla, valorBuscado, campo, condicion,
                [&] { return DatosTablaSql(tabla, valorBuscado, campo, tipodato, condicion, usaTrim); });
}

}  // namespace qz
