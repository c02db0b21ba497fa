#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qz {

// The file-open dialog: set the title and the filter, show it, then read the
// chosen file name or the cancelled flag.
class DialogoArchivo {
public:
    QString Titulo;
    // The platform's form: pairs of description and patterns separated by
    // "|" ("Bases de datos (*.mdb)|*.mdb|Todos|*.*"); patterns by ";".
    QString Filtro;
    // Also the starting file when set before showing.
    QString NombreArchivo;
    bool Cancelado = false;

    // Shows the dialog; false (and Cancelado) when the user cancelled.
    bool MuestraAbrir(QWidget* padre = nullptr);

    // The filter in Qt's form ("Bases de datos (*.mdb);;Todos (*.*)").
    static QString FiltroQt(const QString& filtro);

    // Tests choose the file instead of a user: given the title and the Qt
    // filter, return a name or nullopt for a cancel.
    using Chooser = std::function<std::optional<QString>(const QString&, const QString&)>;
    static void SetChooserForTest(Chooser chooser);
};

} // namespace qz
