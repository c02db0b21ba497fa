#pragma once

#include "base/Variant.h"
#include "core/MascarasConsultas.h"  // RegMascaraConsulta, the record of its mask file
#include "lookup/SentenciaConsulta.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qz {

class Lib_FrmCons3;

// The lookup engine: a caller names a table or gives a SELECT, the column
// it wants back and perhaps further columns; the engine builds one
// statement, shows the list (or tree) dialog modally and hands back what the
// user chose. Protocol: set CampoDevuelto, optionally fill CmpsDevueltos
// and set Checks, call ConsultaSearch, then read ValorDevuelto ("" when
// nothing was chosen) and Valores.
class Lib_ClsCons3 {
public:
    // Reads the stock colours and the lookup settings (group DATOS).
    Lib_ClsCons3();

    Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;           // MostrarStockenConsultas: "SI" colours article rows
    QStringList CmpsDevueltos;      // the engine's own list of further columns; emptied by each search
    std::optional<QStringList> Valores;     // values of the last dialog; nothing after a cancel
    std::optional<QStringList> Cantidades;  // always empty: the dialog adds nothing to it
    bool Checks = false;            // the next search ticks rows instead of picking one
    QString ValorDevuelto;          // "" when nothing was chosen
    QString gConnString;            // empty: gDB's
    QString gRutaMascaraConsultas;  // full path of "consultas.qzd"
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;          // header of the column wanted; cleared by each search

    // sql: a table or view name, or a statement containing SELECT.
    // CmpsDevueltos: further columns wanted (may be null); emptied on return.
    // Clave: first text of the first search box. CampoBusqueda and Where come
    // back as the engine used them. SentenciaOpcional: the statement for a
    // bare table that has no mask. ValoresDefault: keys ticked in check mode
    // (or "@10", wider columns).
    void ConsultaSearch(const QString& sql, QStringList* CmpsDevueltos, const QString& Clave, QString& CampoBusqueda,
                        QString& Where, const QString& SentenciaOpcional = {}, bool TreeView = false,
                        const QString& ValoresDefault = {});
    void GrabaConsultaDefault() {}

    // Pickers over the list dialog without a query.
    // Options of CheckOpciones begin with a flag ("1" ticked); the ticked
    // options come back in Valores and the result is always "".
    QString CheckOpciones(const QString& Titulo, const QStringList* CmpsDevueltos, const QStringList& Opc);
    // The option chosen, or "" when cancelled.
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    // The line of the file chosen, or "" when cancelled or the file is missing.
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = {});

    // The last mask record read.
    const RegMascaraConsulta& registroMascara() const { return RegMascara; }

private:
    SentenciaConsulta armaSentencia(const QString& sql, const QString& CampoBusqueda, const QString& Where,
                                    const QString& SentenciaOpcional);
    QStringList camposDeTabla(const QString& tabla) const;
    void muestraLista(const QString& sentencia, QStringList* cmps, const QString& Clave,
                      const QString& CampoBusqueda, const QString& ValoresDefault);
    void muestraArbol(const QString& sentencia);
    void limpia(QStringList* cmps);
    QString eligeOpcion(const QString& Titulo, const QStringList& opciones, bool marcas,
                        std::optional<QStringList>* marcadas);

    RegMascaraConsulta RegMascara;
    bool UsaLike = false;
};

// The one shared instance, created on first use (start-up does that once the
// connection is open, so that creation can read the settings).
Lib_ClsCons3& gConsulta();

}  // namespace qz
