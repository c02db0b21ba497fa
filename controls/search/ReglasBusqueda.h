#pragma once

#include <QString>

namespace qz {

// What the rule book decides for one name a host field carries in its Tag:
// the table the type-ahead reads, its columns and the condition every search
// adds. No database and no window is needed to decide it.
struct ReglaBusqueda {
    bool disponible = false;
    // The switch for the articles view cut the call short: nothing else of
    // the control changes, not even the quick-creation image or the text.
    bool cortada = false;
    bool modoFecha = false;
    QString tabla;             // the table or view the search reads
    QString argumento;         // the name, rewritten for some names
    QString campoDescripcion;  // empty when the rules set no column for the name
    QString campoCodigo;
    QString filtroExtra;       // empty, or led by "and" with or without a blank
    // Customers and suppliers keep to the user's seller (added by the control,
    // which knows the user and has the connection).
    bool filtroVendedor = false;
};

// The rules, first match deciding, for the name exactly as passed (compared
// whole and without regard to case; prefixes on the first characters). A name
// for which no rule names the columns is refused, so that no search ever runs
// with the columns a previous field left behind.
ReglaBusqueda ReglasBusqueda(const QString& tb, bool deshabilitarArticulos);

// The seller condition appended to the customer and supplier filters.
QString CondicionVendedor(const QString& idVendedor);

}  // namespace qz
