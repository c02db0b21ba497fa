#pragma once

#include "base/Variant.h"

#include <QString>

#include <array>
#include <cstddef>

namespace qz {

// The texts of the key lookups met lately (KeyLookupSql.h). The program
// looks up the same keys again and again (a setting, an account, the
// voucher's book): their texts are written once, and go out as the same text
// objects, which the layers below know again without reading them.
class KeyLookupTexts {
public:
    const QString& ExisteEnTabla(const QString& tabla, const QString& valorBuscado, const QString& campo,
                                 const Variant& tipodato, const QString& condicion);
    const QString& DatosTabla(const QString& tabla, const QString& valorBuscado, const QString& campo,
                              const Variant& tipodato, const QString& condicion, bool usaTrim);

private:
    enum class Road { None, ExisteEnTabla, DatosTabla };
    struct Entry {
        Road road = Road::None;
        int code = 0;
        bool usaTrim = false;
        QString tabla, valorBuscado, campo, condicion;
        QString text;
    };
    template <class Write>
    const QString& Text(Road road, int code, bool usaTrim, const QString& tabla, const QString& valorBuscado,
                        const QString& campo, const QString& condicion, Write write);

    std::array<Entry, 8> entries_;
    std::size_t next_ = 0;
};

}  // namespace qz
