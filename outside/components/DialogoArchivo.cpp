/*
 * Shows an open-file dialog driven by the public fields and writes the result back into them. The
 * filter is converted from the platform's pipe-separated pairs to Qt's form before use. A test
 * hook, when set, replaces the dialog and receives the title and the converted filter.
 */
#include "outside/components/DialogoArchivo.h"

#include <QFileDialog>

namespace qz {
namespace {

DialogoArchivo::Chooser& chooser() {
    static DialogoArchivo::Chooser hook;
    return hook;
}

} // namespace

QString DialogoArchivo::FiltroQt(const QString& filtro) {
    const QStringList parts = filtro.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the patterns from the description, so any written there
        // give way to the ones that follow it.
        const QString description = parts[i].section(QLatin1Char('('), 0, 0).trimmed();
        entries << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

bool DialogoArchivo::MuestraAbrir(QWidget* padre) {
    const QString filter = FiltroQt(Filtro);
    std::optional<QString> chosen;
    if (chooser()) {
        chosen = chooser()(Titulo, filter);
    } else {
        const QString name = QFileDialog::getOpenFileName(padre, Titulo, NombreArchivo, filter);
        if (!name.isEmpty())
            chosen = name;
    }
    // An empty name from the dialog counts as a cancel and leaves NombreArchivo unchanged.
    Cancelado = !chosen.has_value();
    if (chosen)
        NombreArchivo = *chosen;
    return !Cancelado;
}

void DialogoArchivo::SetChooserForTest(Chooser hook) {
    chooser() = std::move(hook);
}

} // namespace qz
