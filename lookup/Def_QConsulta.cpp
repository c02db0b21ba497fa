/*
 * Decides which columns a ready lookup shows and returns for a table name, then runs the lookup.
 * ReglasConsultaDefault walks a chain of exact names, name groups and prefixes, with small helpers
 * deriving key columns from the name; ConsultaDefaultTabla applies those rules and then takes
 * either the mask-file road, when UsaCaminoMascara allows it, or the plain query road on a
 * Lib_ClsCons3 engine, reading the chosen values back from the engine's fields.
 */
#include "lookup/Def_QConsulta.h"

#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "db/SessionGlobals.h"
#include "lookup/Lib_ClsCons3.h"

#include <QFileInfo>

#include <initializer_list>

namespace qz {

namespace {

// Each listed name is compared with EqualsText, so case is ignored.
bool Es(const QString& tabla, std::initializer_list<const char*> nombres) {
    for (const char* nombre : nombres)
        if (EqualsText(tabla, QLatin1String(nombre))) return true;
    return false;
}

// Only as many leading characters as the prefix has are compared, so "ta_x" matches "TA_".
bool Empieza(const QString& tabla, const char* prefijo) {
    const QLatin1String p(prefijo);
    return EqualsText(Left(tabla, static_cast<int>(p.size())), p);
}

// "ID" and the rest of the name after the first `prefijo`, as the caller spells it.
QString IdTrasPrefijo(const QString& tabla, const char* prefijo) {
    // Example: for "V_TA_Bancos" and "V_TA_", InStrText finds the prefix at 1 and Mid takes from 1
    // + 5 = 6, giving "IDBancos"; callers pass only names that contain the prefix.
    const int p = InStrText(1, tabla, QLatin1String(prefijo));
    return QStringLiteral("ID") + Mid(tabla, p + static_cast<int>(qstrlen(prefijo)));
}

QString SinS(QString nombre) {
    // Only one trailing S is removed: "IDRubros" becomes "IDRubro", and "IDUnidad" is unchanged.
    if (nombre.endsWith(u'S') || nombre.endsWith(u's')) nombre.chop(1);
    return nombre;
}

const std::initializer_list<const char*> kGrupoVTa = {
    "V_TA_Cajas",     "V_TA_Bancos",     "V_TA_MotivoVta", "V_TA_MotivoCpra",   "V_TA_Deposito",
    "V_TA_Tecnicos",  "V_TA_Tareas",     "V_TA_Unidad",    "V_TA_TipoArticulo", "V_TA_Rubros",
    "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO",      "V_TA_ORIGEN"};

const std::initializer_list<const char*> kGrupoPersonal = {
    "P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico", "P_TA_FormasDePago",
    "P_MA_Empresas",     "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",    "P_TA_MotivoEgreso", "P_TA_Grupos",
    "P_TA_EstadoBusqueda", "P_TA_Areas",        "P_TA_IDIOMAS",       "P_TA_TITULOs",      "P_TA_ESTADOPOSTULANTE",
    "P_TA_Parentesco",   "P_TA_EstadoCivil"};

const std::initializer_list<const char*> kGrupoTa = {"TA_Categoria", "TA_Deposito", "TA_MotivoStock",
                                                     "TA_TipoArticulo", "TA_Rubros"};

QString ClaveGrupoVTa(const QString& tabla) {
    // These three keys do not follow the derived pattern; the rest become "ID" plus the name after
    // "V_TA_" with one trailing S dropped, so V_TA_Tareas gives IDTarea.
    if (Es(tabla, {"V_TA_CPRA_VTA"})) return QStringLiteral("IDCOND_CPRA_VTA");
    if (Es(tabla, {"V_TA_TipoArticulo"})) return QStringLiteral("IDTIPO");
    if (Es(tabla, {"V_TA_Cajas"})) return QStringLiteral("IDCajas");
    return SinS(IdTrasPrefijo(tabla, "V_TA_"));
}

QString ClavePersonal(const QString& tabla) {
    // Mid from 6 skips the five characters of "P_TA_" or "P_MA_": P_TA_Grupos gives IDGrupo and
    // P_MA_Empresas IDEmpresa, while P_TA_Areas keeps IDAreas.
    const QString clave = QStringLiteral("ID") + Mid(tabla, 6);
    return Es(tabla, {"P_TA_Areas"}) ? clave : SinS(clave);
}

}  // namespace

void ReglasConsultaDefault(QString& Tabla, QString& CampoDesc, QString& CampoDevuelto, QString& Item) {
    const auto fija = [&](const QString& desc, const QString& devuelto, const QString& item) {
        CampoDesc = desc;
        CampoDevuelto = devuelto;
        Item = item;
    };
    // The chain tests the name as the caller gave it, so renaming TA_COMPROBANTES does not change
    // which rule applies; exact names come before the prefix rules, so TA_Cpte, the TA_ group and
    // the MA_ names listed never reach the TA_ or MA_ prefix branches.
    const QString t = Tabla;
    // The first six characters, upper-cased, pick the columns inside the MA_, [MA and MV_ prefix
    // rules; a [MA or MV_ name not matched there keeps the caller's columns.
    const QString seis = Left(t, 6).toUpper();
    if (Es(t, {"vt_proveedores", "vt_clientes"})) {
        fija("Razon_Social", "Codigo", {});
    } else if (Es(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        Tabla = QStringLiteral("VT_TA_Cpte");
        fija("Descripcion", "Codigo", {});
    } else if (Es(t, {"V_TA_PERCEPCION"})) {
        fija("DESCRIPCION", "IDPERCEPCION", {});
    } else if (Es(t, {"V_TA_RETENCIONES"})) {
        fija("DESCRIPCION", "IDRETENCION", {});
    } else if (Es(t, {"V_TA_UNIDADNEGOCIO"})) {
        fija("DESCRIPCION", "CODIGO", {});
    } else if (Es(t, {"V_ta_PoliticaPrecios"})) {
        fija("Descripcion", "codigo", {});
    } else if (Es(t, {"V_TA_CATEGORIAARTICULO"})) {
        fija("DESCRIPCION", "idcategoria", {});
    } else if (Es(t, kGrupoVTa)) {
        fija(Es(t, {"V_TA_Tecnicos"}) ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"), ClaveGrupoVTa(t), {});
    } else if (Es(t, kGrupoPersonal)) {
        fija(Es(t, {"P_MA_Empresas"}) ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
             ClavePersonal(t), {});
    } else if (Es(t, {"P_SINDICATOS"})) {
        fija("Descripcion", "IdSindicato", {});
    } else if (Es(t, {"P_TA_Funciones"})) {
        fija("DESCRIPCION", QStringLiteral("ID") + Mid(t, 6), {});
    } else if (Es(t, kGrupoTa)) {
        fija("DESCRIPCION", Es(t, {"TA_TipoArticulo"}) ? QStringLiteral("IDTIPO") : SinS(IdTrasPrefijo(t, "TA_")), {});
    } else if (Es(t, {"P_MA_Clientes"})) {
        fija("RAZON_SOCIAL", "IDCLIENTE", {});
    } else if (Es(t, {"TA_Cpte"})) {
        fija("DESCRIPCION", "CODIGO", "DESCRIPCION");
    } else if (Es(t, {"V_TA_VENDEDORES"})) {
        fija("NOMBRE", "idvendedor", "NOMBRE");
    } else if (Es(t, {"V_MA_ARTICULOS"})) {
        fija("DESCRIPCION", SinS(IdTrasPrefijo(t, "V_MA_")), "DESCRIPCION");
    } else if (Es(t, {"V_MV_COTIZAR"})) {
        fija("COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES");
    } else if (Es(t, {"MA_ARTICULOS"})) {
        fija("DESCRIPCION", SinS(IdTrasPrefijo(t, "MA_")), "DESCRIPCION");
    } else if (Es(t, {"MA_MODELOS"})) {
        fija("NOMBRE", "NOMBRE", "NOMBRE");
    } else if (Es(t, {"MA_CHOFERES"})) {
        fija("APELLIDO, NOMBRES", "CODIGO", "NOMBRES");
    } else if (Es(t, {"MA_DESTINATARIOS"})) {
        fija("NOMBRE", "CODIGO", "NOMBRE");
    } else if (Es(t, {"MA_VEHICULOS"})) {
        fija("PATENTE,TIPO_VEHICULO,MODELO,TIPO", "PATENTE", "MODELO");
    } else if (Es(t, {"MV_EJERCICIOS"})) {
        fija("DESCRIPCION", "PERIODO", "DESCRIPCION");
    } else if (Es(t, {"TA_USUARIOS"})) {
        fija("NOMBRE", "NOMBRE", {});
    } else if (Empieza(t, "TA_")) {
        fija("DESCRIPCION", "CODIGO", "DESCRIPCION");
    } else if (Empieza(t, "MA_")) {
        if (seis == u"MA_PRO" || seis == u"MA_VEN" || seis == u"MA_TRA" || seis == u"MA_CON" || seis == u"MA_AGE")
            fija("Razon_Social", "Codigo", "Razon_Social");
        else if (seis == u"MA_CLI")
            fija("Razon_Social", "Codigo", "Codigo_sucursal");
        else
            fija("Descripcion", "Codigo", "Descripcion");
    } else if (Empieza(t, "[MA")) {
        if (seis == u"[MA_CA") fija("nombre", "Codigo", "nombre");
    } else if (Empieza(t, "MV_")) {
        if (seis == u"MV_PRO") fija("ASUNTO", "ID", "ASUNTO");
    }
    // Runs after the chain and overrides it: "ta_codigospostales" first gets the TA_ prefix
    // columns, then LOCALIDAD, cp and LOCALIDAD.
    if (Es(Tabla, {"ta_codigospostales"})) fija("LOCALIDAD", "cp", "LOCALIDAD");
}

bool UsaCaminoMascara(const QString& rutaMascaras, const QString& programa) {
    const QFileInfo archivo(rutaMascaras);
    return archivo.isFile() && !archivo.isHidden() && !Es(programa, {"nomivo", "vrk", "qzremes"});
}

void ConsultaDefaultTabla(QString& Tabla, QString& CampoDesc, QString& CampoDevuelto, QString& Item, bool Flag,
                          QString& Where) {
    ConsultaDefaultTabla(gConsulta(), Tabla, CampoDesc, CampoDevuelto, Item, Flag, Where);
}

void ConsultaDefaultTabla(Lib_ClsCons3& motor, QString& Tabla, QString& CampoDesc, QString& CampoDevuelto,
                          QString& Item, bool Flag, QString& Where) {
    ReglasConsultaDefault(Tabla, CampoDesc, CampoDevuelto, Item);
    QString campoBusqueda;
    // Flag is not consulted on this road.
    if (UsaCaminoMascara(ProgramFile(QStringLiteral("consultas.qzd")), ExecutableName())) {
        // These two tables return CODIGO on this road whatever the rules set.
        if (Es(Tabla, {"VT_CLIENTES", "VT_PROVEEDORES"})) CampoDevuelto = QStringLiteral("CODIGO");
        // Example: MA_CHOFERES with an empty Where gives "select APELLIDO, NOMBRES,CODIGO from
        // MA_CHOFERES " with a trailing blank.
        const QString opcional = QStringLiteral("select ") + CampoDesc + u',' + CampoDevuelto + QStringLiteral(" from ") +
                                 Tabla + u' ' + Where;
        motor.CampoDevuelto = CampoDevuelto;
        // The extra column is added to the engine's returned columns so that its value comes back
        // in Valores.
        if (!Item.isEmpty()) motor.CmpsDevueltos << Item;
        motor.ConsultaSearch(Tabla, &motor.CmpsDevueltos, {}, campoBusqueda, Where, opcional, false, {});
        // An empty returned value is taken as a cancel, and both outputs are cleared.
        if (motor.ValorDevuelto.isEmpty()) {
            CampoDevuelto.clear();
            Item.clear();
            return;
        }
        CampoDevuelto = motor.ValorDevuelto;
        if (motor.Valores && !motor.Valores->isEmpty()) Item = motor.Valores->front();
        return;
    }
    if (!Flag) return;
    // A blank description becomes " * " so the select still has a column list.
    if (VbTrim(CampoDesc).isEmpty()) CampoDesc = QStringLiteral(" * ");
    motor.CampoDevuelto = CampoDevuelto;
    QString sinCondicion;
    // Where is already pasted into this select, so the separate condition argument is left empty.
    motor.ConsultaSearch(QStringLiteral("select ") + CampoDesc + u',' + CampoDevuelto + QStringLiteral(" from ") + Tabla +
                             u' ' + Where,
                         nullptr, {}, campoBusqueda, sinCondicion, {}, false, {});
    // Item is left as the rules set it; CampoDevuelto takes the engine's value even when it is
    // empty.
    CampoDevuelto = motor.ValorDevuelto;
}

}  // namespace qz
