// The engine's pickers: the list dialog over options instead of a query.
#include "lookup/Lib_ClsCons3.h"

#include "base/Cp1252.h"
#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "core/Helpers.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/MuestraModal.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace qz {

namespace {

// Reads the file decoded by FromCp1252 and splits it into lines, accepting LF and CRLF endings; an
// unreadable file gives no lines. Example: "a\r\nb\r\n" splits to "a\r", "b\r", "", and after the
// chops and the removal of the last empty line it gives "a", "b".
QStringList LineasDe(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    QStringList lineas = FromCp1252(archivo.readAll()).split(u'\n');
    for (QString& linea : lineas)
        if (linea.endsWith(u'\r')) linea.chop(1);
    if (!lineas.isEmpty() && lineas.back().isEmpty()) lineas.removeLast();  // the last line's end
    return lineas;
}

}  // namespace

// In check mode each option's first character is its tick flag and is cut from the shown text:
// "1Rojo" shows "Rojo" ticked, and "0Azul" shows "Azul" unticked. largoMayor is the longest of the
// title and the raw options, and it sets the dialog's width.
QString Lib_ClsCons3::eligeOpcion(const QString& Titulo, const QStringList& opciones, bool marcas,
                                  std::optional<QStringList>* marcadas) {
    QStringList textos;
    std::vector<bool> ticks;
    int largoMayor = static_cast<int>(Titulo.size());
    for (const QString& opcion : opciones) {
        textos << (marcas ? opcion.mid(1) : opcion);
        ticks.push_back(marcas && opcion.startsWith(u'1'));
        largoMayor = std::max(largoMayor, static_cast<int>(opcion.size()));
    }
    Lib_FrmCons3 dialogo;
    QString elegida;
    RunStepsGoingOn({
        [&] { dialogo.Form_Load(); },
        [&] { dialogo.CargaOpciones(Titulo, textos, ticks, marcas, largoMayor); },
        [&] { MuestraModal(dialogo); },
        [&] {
            // marcadas is null for the single-choice pickers, so only CheckOpciones receives the
            // ticked values.
            if (marcadas) *marcadas = dialogo.Valores;
            elegida = dialogo.ValorDevuelto;
        },
        [&] { dialogo.Form_Unload(); },
    });
    return elegida;
}

// The second parameter is not used. The ticks land in the engine's Valores and the result is
// always empty.
QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, const QStringList*, const QStringList& Opc) {
    eligeOpcion(Titulo, Opc, true, &Valores);
    return {};
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc) {
    return eligeOpcion(Titulo, Opc, false, nullptr);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&) {
    if (!ExisteArchivo(QueArchivo)) {
        MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo + QStringLiteral(" que desea consultar consulta "),
               vbOKOnly, QCoreApplication::applicationName());
        return {};
    }
    return eligeOpcion(Titulo, LineasDe(QueArchivo), false, nullptr);
}

}  // namespace qz
