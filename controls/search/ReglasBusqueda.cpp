/*
 * Maps a table name passed by the host to its search settings: table, description and code
 * columns, extra filter, and flags. ReglasBusqueda works in two stages. First, a chain of rules
 * built once is scanned, and only the first rule matching by whole name or by name test applies;
 * it sets the columns and an effect. Second, kFiltros, keyed by the table the first stage settled
 * on, may change the table, add a filter or columns, enable the search, or ask for the seller
 * filter. A result with no description or no code column is unavailable, except in date mode.
 */
#include "controls/search/ReglasBusqueda.h"

#include "base/Text.h"
#include "db/SqlLiterals.h"

#include <QStringList>

#include <vector>

namespace qz {
namespace {

// What a rule does besides naming the columns.
enum class Efecto {
    Ninguno,
    ArgumentoVtTaCpte,   // the name is read back as "VT_TA_Cpte"; the table stays as passed
    SinPrefijoFis,       // "FIS_" dropped; "TA_COMPROBANTES_1" read as "TA_COMPROBANTES"
    MediosDePago,        // the payment means view
    TiposDeComprobante,  // name and table become "TA_COMPROBANTES"
    TablaComoArgumento,  // the table is the name as passed, blanks and all
    Fecha,               // the date picker
    Articulos,           // refused at once while the articles switch is on
};

struct Columnas {
    QString descripcion;  // empty: the rule sets no column
    QString codigo;
};

// One row of the chain: whole names (any case), or a test on the name.
struct Regla {
    QStringList nombres;
    // When a test is set, Coincide uses it and ignores the names.
    bool (*prueba)(const QString& tb) = nullptr;
    Columnas (*columnas)(const QString& tb) = nullptr;
    Efecto efecto = Efecto::Ninguno;
};

// The prefix is compared without regard to case.
bool Empieza(const QString& tb, const char* prefijo) { return tb.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive); }

// "ID" and the rest of the name after a prefix, less a final "S".
QString IdSinS(const QString& resto) {
    // Example: "Rubros" gives "IDRubro" and "Unidad" gives "IDUnidad". A final "s" is dropped too.
    QString id = QStringLiteral("ID") + resto;
    if (id.endsWith(u'S', Qt::CaseInsensitive)) id.chop(1);
    return id;
}

QString RestoTras(const QString& tb, const char* prefijo) {
    // The prefix is found anywhere in the name, not only at its start. pos plus its length is the
    // first character after it, counted from 1 as Mid takes it. A name without the prefix gives an
    // empty rest.
    const int pos = InStrText(1, tb, QLatin1String(prefijo));
    return pos > 0 ? Mid(tb, pos + static_cast<int>(qstrlen(prefijo))) : QString();
}

// A name with its own code column, overriding the derived one.
QString Excepcion(const QString& tb, std::initializer_list<std::pair<const char*, const char*>> excepciones,
                  const QString& derivada) {
    // The first exception whose name equals the table wins. Otherwise the derived column stands.
    for (const auto& [nombre, codigo] : excepciones)
        if (EqualsText(tb, QLatin1String(nombre))) return QLatin1String(codigo);
    return derivada;
}

Columnas Fijas(const char* descripcion, const char* codigo) {
    return {QLatin1String(descripcion), QLatin1String(codigo)};
}

std::vector<Regla> Cadena() {
    std::vector<Regla> r;
    // fija adds a rule that matches whole names. prefijo adds one that matches by a test on the
    // name. The order of the calls below is the order of matching.
    auto fija = [&r](QStringList nombres, Columnas (*columnas)(const QString&), Efecto efecto = Efecto::Ninguno) {
        r.push_back({std::move(nombres), nullptr, columnas, efecto});
    };
    auto prefijo = [&r](bool (*prueba)(const QString&), Columnas (*columnas)(const QString&),
                        Efecto efecto = Efecto::Ninguno) { r.push_back({{}, prueba, columnas, efecto}); };

    fija({"vt_clientes"}, [](const QString&) { return Fijas("Razon_Social", "Codigo"); });
    fija({"vt_proveedores"}, [](const QString&) { return Fijas("Razon_Social", "Codigo"); });
    fija({"V_TA_Cpte", "TA_COMPROBANTES"}, [](const QString&) { return Fijas("Descripcion", "Codigo"); },
         Efecto::ArgumentoVtTaCpte);
    fija({"V_TA_PERCEPCION"}, [](const QString&) { return Fijas("DESCRIPCION", "IDPERCEPCION"); });
    fija({"V_TA_RETENCIONES"}, [](const QString&) { return Fijas("DESCRIPCION", "IDRETENCION"); });
    fija({"V_TA_UNIDADNEGOCIO"}, [](const QString&) { return Fijas("DESCRIPCION", "CODIGO"); });
    fija({"V_ta_PoliticaPrecios"}, [](const QString&) { return Fijas("Descripcion", "codigo"); });
    fija({"V_TA_CATEGORIAARTICULO"}, [](const QString&) { return Fijas("DESCRIPCION", "idcategoria"); });
    fija({"V_TA_ORIGEN", "V_TA_DESTINO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA", "V_TA_MotivoStock", "V_TA_Rubros",
          "V_TA_TipoArticulo", "V_TA_Unidad", "V_TA_Tareas", "V_TA_Tecnicos", "V_TA_Deposito", "V_TA_MotivoCpra",
          "V_TA_MotivoVta", "V_TA_Bancos", "V_TA_Cajas"},
         [](const QString& tb) {
             // Example: "V_TA_Rubros" gives rest "Rubros" and code "IDRubro". "V_TA_Cajas" takes
             // IDCajas from the exceptions. "V_TA_Tecnicos" reads NOMBRE with code IDTecnico.
             const QString codigo = Excepcion(tb,
                                              {{"V_TA_CPRA_VTA", "IDCOND_CPRA_VTA"},
                                               {"V_TA_TipoArticulo", "IDTIPO"},
                                               {"V_TA_Cajas", "IDCajas"}},
                                              IdSinS(RestoTras(tb, "V_TA_")));
             const bool tecnicos = EqualsText(tb, QLatin1String("V_TA_Tecnicos"));
             return Columnas{tecnicos ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"), codigo};
         });
    fija({"P_TA_EstadoCivil", "P_TA_Parentesco", "P_TA_ESTADOPOSTULANTE", "P_TA_TITULOs", "P_TA_IDIOMAS",
          "P_TA_Areas", "P_TA_EstadoBusqueda", "P_TA_Grupos", "P_TA_MotivoEgreso", "P_TA_ObraSocial",
          "P_TA_ZONARESIDENCIA", "P_MA_Empresas", "P_TA_FormasDePago", "P_TA_CentroMedico", "P_TA_Categorizacion",
          "P_TA_CONOCIMIENTOS", "P_TA_NIVELESTUDIO"},
         [](const QString& tb) {
             // Mid(tb, 6) skips the first five characters. "P_TA_TITULOs" gives IDTITULO.
             // "P_TA_Areas" keeps its S, giving IDAreas. "P_MA_Empresas" reads NombreEmpresa with
             // IDEmpresa.
             const QString resto = Mid(tb, 6);
             const bool areas = EqualsText(tb, QLatin1String("P_TA_Areas"));
             const bool empresas = EqualsText(tb, QLatin1String("P_MA_Empresas"));
             return Columnas{empresas ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
                             areas ? QStringLiteral("ID") + resto : IdSinS(resto)};
         });
    fija({"P_SINDICATOS"}, [](const QString&) { return Fijas("Descripcion", "IdSindicato"); });
    fija({"P_TA_Funciones"},
         [](const QString& tb) { return Columnas{QStringLiteral("DESCRIPCION"), QStringLiteral("ID") + Mid(tb, 6)}; });
    fija({"TA_Rubros", "TA_TipoArticulo", "TA_MotivoStock", "TA_Deposito", "TA_Categoria"}, [](const QString& tb) {
        // Example: "TA_Deposito" gives IDDeposito, and "TA_TipoArticulo" takes IDTIPO.
        return Columnas{QStringLiteral("DESCRIPCION"),
                        Excepcion(tb, {{"TA_TipoArticulo", "IDTIPO"}}, IdSinS(RestoTras(tb, "TA_")))};
    });
    fija({"P_MA_Clientes"}, [](const QString&) { return Fijas("RAZON_SOCIAL", "IDCLIENTE"); });
    fija({"TA_Cpte"}, [](const QString&) { return Fijas("DESCRIPCION", "CODIGO"); });
    fija({"V_MA_MANTENIMIENTOS"}, [](const QString&) { return Fijas("DESCRIPCION", "CODIGO"); });
    fija({"V_TA_VENDEDORES"}, [](const QString&) { return Fijas("NOMBRE", "idvendedor"); });
    fija({"V_MA_ARTICULOS"},
         [](const QString& tb) { return Columnas{QStringLiteral("DESCRIPCION"), IdSinS(RestoTras(tb, "V_MA_"))}; },
         Efecto::Articulos);
    fija({"V_MV_COTIZAR"}, [](const QString&) { return Fijas("COT_OBSERVACIONES", "IDARTICULO"); });
    fija({"MA_ARTICULOS"},
         [](const QString& tb) { return Columnas{QStringLiteral("DESCRIPCION"), IdSinS(RestoTras(tb, "MA_"))}; });
    fija({"MA_MODELOS"}, [](const QString&) { return Fijas("NOMBRE", "NOMBRE"); });
    fija({"MA_CHOFERES"}, [](const QString&) { return Fijas("APELLIDO", "CODIGO"); });
    fija({"MA_DESTINATARIOS"}, [](const QString&) { return Fijas("NOMBRE", "CODIGO"); });
    fija({"MA_VEHICULOS"}, [](const QString&) { return Fijas("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", "PATENTE"); });
    fija({"MV_EJERCICIOS"}, [](const QString&) { return Fijas("DESCRIPCION", "PERIODO"); });
    fija({"TA_USUARIOS"}, [](const QString&) { return Fijas("NOMBRE", "NOMBRE"); });
    // This rule comes after every whole-name "TA_" rule, so those keep their own columns. It also
    // takes names with "TA_" at characters 5 to 7, such as "FIS_TA_IVA".
    prefijo([](const QString& tb) { return Empieza(tb, "TA_") || EqualsText(Mid(tb, 5, 3), QLatin1String("TA_")); },
            [](const QString&) { return Fijas("DESCRIPCION", "CODIGO"); }, Efecto::SinPrefijoFis);
    // This must come before the generic "MA_" rule, which would otherwise give it Descripcion and
    // Codigo.
    fija({"MA_CUENTAS_CAJAYBANCO"}, [](const QString&) { return Fijas("Descripcion", "CodigoOpcional"); });
    prefijo([](const QString& tb) { return Empieza(tb, "MA_"); },
            [](const QString& tb) {
                static const QStringList razonSocial{"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE", "MA_CLI"};
                // The first six characters are compared in upper case. "MA_Clientes" reads
                // Razon_Social, while "MA_CUENTAS" reads Descripcion.
                const bool razon = razonSocial.contains(Left(tb, 6).toUpper());
                return Columnas{razon ? QStringLiteral("Razon_Social") : QStringLiteral("Descripcion"),
                                QStringLiteral("Codigo")};
            });
    // Other "[MA" and "MV_" names named no columns of their own: refused.
    prefijo([](const QString& tb) { return Empieza(tb, "[MA"); },
            [](const QString& tb) { return Empieza(tb, "[MA_CA") ? Fijas("nombre", "Codigo") : Columnas{}; });
    // Empty columns leave the result unavailable after the final check: "MV_PROY" searches ASUNTO,
    // while "MV_OTRO" is refused.
    prefijo([](const QString& tb) { return Empieza(tb, "MV_"); },
            [](const QString& tb) { return Empieza(tb, "MV_PRO") ? Fijas("ASUNTO", "ID") : Columnas{}; });
    // SERIE and MPAGO both search VT_MP_PAGOS. Their argument stays the name as passed.
    fija({"SERIE", "MPAGO"}, [](const QString&) { return Fijas("Descripcion", "CodigoOpcional"); },
         Efecto::MediosDePago);
    fija({"TC"}, [](const QString&) { return Fijas("DESCRIPCION", "CODIGO"); }, Efecto::TiposDeComprobante);
    fija({"V_TA_MOTIVOS"}, [](const QString&) { return Fijas("DESCRIPCION", "CODIGO"); },
         Efecto::TablaComoArgumento);
    // No columns are set. The date mode that the effect sets exempts this rule from the final
    // availability check.
    fija({"FECHA"}, [](const QString&) { return Columnas{}; }, Efecto::Fecha);
    return r;
}

const std::vector<Regla>& ReglasDeLaCadena() {
    // The chain is built on the first call only and shared by every later call.
    static const std::vector<Regla> reglas = Cadena();
    return reglas;
}

bool Coincide(const Regla& regla, const QString& tb) {
    if (regla.prueba) return regla.prueba(tb);
    for (const QString& nombre : regla.nombres)
        if (EqualsText(tb, nombre)) return true;
    return false;
}

void AplicaEfecto(Efecto efecto, ReglaBusqueda& r) {
    switch (efecto) {
    case Efecto::ArgumentoVtTaCpte: r.argumento = QStringLiteral("VT_TA_Cpte"); break;
    case Efecto::SinPrefijoFis:
        // Example: "FIS_TA_IVA" becomes "TA_IVA", both as argument and as table.
        if (Empieza(r.argumento, "FIS_")) {
            r.argumento = Mid(r.argumento, 5);
            r.tabla = r.argumento;
        }
        // This is checked after the "FIS_" strip, so "FIS_TA_COMPROBANTES_1" also ends as
        // "TA_COMPROBANTES".
        if (EqualsText(r.argumento, QLatin1String("TA_COMPROBANTES_1"))) {
            r.argumento = QStringLiteral("TA_COMPROBANTES");
            r.tabla = r.argumento;
        }
        break;
    case Efecto::MediosDePago: r.tabla = QStringLiteral("VT_MP_PAGOS"); break;
    case Efecto::TiposDeComprobante:
        r.argumento = QStringLiteral("TA_COMPROBANTES");
        r.tabla = r.argumento;
        break;
    case Efecto::TablaComoArgumento: r.tabla = r.argumento; break;
    case Efecto::Fecha: r.modoFecha = true; break;
    case Efecto::Articulos:
    // Articulos is handled in ReglasBusqueda, after the columns are set.
    case Efecto::Ninguno: break;
    }
}

// The filters chosen by the table the first stage settled on.
struct Filtro {
    const char* tabla;
    const char* nuevaTabla;  // nullptr: unchanged; "" : the name as passed
    const char* filtro;
    const char* descripcion;  // nullptr: the first stage's
    const char* codigo;
    bool disponible;          // false: the first stage's answer stands
    bool vendedor;
};

// Each entry is compared with EqualsText against the table after the first stage, and only the
// first match is used. "V_TA_FAMILIAS" matches no rule in the chain, so only this entry makes it
// available. "MA_CONTACTOS" replaces the Razon_Social and Codigo columns the chain gave it.
const Filtro kFiltros[] = {
    {"MA_CUENTAS_CAJAYBANCO", "MA_CUENTAS",
     "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1", nullptr, nullptr, true, false},
    {"MA_CUENTAS", nullptr, " and Dada_De_Baja = 0 ", nullptr, nullptr, true, false},
    {"MA_CUENTAS/SOLOIMPUTABLES", "MA_CUENTAS",
     " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = 'RI' "
     "OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ",
     nullptr, nullptr, true, false},
    {"VT_PROVEEDORES", nullptr, "and Dada_De_Baja = 0", nullptr, nullptr, false, true},
    {"VT_CLIENTES", nullptr, "and Dada_De_Baja = 0", nullptr, nullptr, false, true},
    {"V_MA_ARTICULOS", nullptr, "and SUSPENDIDO = 0", nullptr, nullptr, true, false},
    {"VT_MA_ARTICULOS", nullptr, "and SUSPENDIDO = 0", nullptr, nullptr, true, false},
    {"MA_CONTACTOS", nullptr, "", "Nombre_y_Apellido", "IdContacto", true, false},
    {"V_TA_FAMILIAS", "", "", "DESCRIPCION", "IDFAMILIA", true, false},
};

void AplicaFiltros(ReglaBusqueda& r, const QString& tb) {
    // The filter is cleared first, so a table with no entry gets no extra filter.
    r.filtroExtra.clear();
    for (const Filtro& f : kFiltros) {
        if (!EqualsText(r.tabla, QLatin1String(f.tabla))) continue;
        // An empty nuevaTabla restores the name exactly as passed, untrimmed.
        if (f.nuevaTabla) r.tabla = *f.nuevaTabla ? QString::fromLatin1(f.nuevaTabla) : tb;
        r.filtroExtra = QString::fromLatin1(f.filtro);
        if (f.descripcion) r.campoDescripcion = QLatin1String(f.descripcion);
        if (f.codigo) r.campoCodigo = QLatin1String(f.codigo);
        if (f.disponible) r.disponible = true;
        r.filtroVendedor = f.vendedor;
        return;
    }
}

}  // namespace

ReglaBusqueda ReglasBusqueda(const QString& tb, bool deshabilitarArticulos) {
    ReglaBusqueda r;
    // The table is trimmed but the argument keeps the name as passed. The matching below also uses
    // the untrimmed name.
    r.tabla = VbTrim(tb);
    r.argumento = tb;
    r.disponible = false;
    for (const Regla& regla : ReglasDeLaCadena()) {
        if (!Coincide(regla, tb)) continue;
        const Columnas columnas = regla.columnas(tb);
        r.campoDescripcion = columnas.descripcion;
        r.campoCodigo = columnas.codigo;
        r.disponible = true;
        AplicaEfecto(regla.efecto, r);
        // The refusal returns before the filters, so a cut result keeps no filter and skips the
        // final check.
        if (regla.efecto == Efecto::Articulos && deshabilitarArticulos) {
            r.disponible = false;
            r.cortada = true;
            return r;
        }
        break;
    }
    // Filters are keyed on the table after the effects. "TC" is therefore looked up as
    // TA_COMPROBANTES and "MPAGO" as VT_MP_PAGOS.
    AplicaFiltros(r, tb);
    // Any available result still missing a column ends unavailable, date mode excepted.
    if (r.disponible && !r.modoFecha && (r.campoDescripcion.isEmpty() || r.campoCodigo.isEmpty()))
        r.disponible = false;
    return r;
}

QString CondicionVendedor(const QString& idVendedor) {
    // SqlTextLiteral turns the id into a text literal. The leading " and" lets the condition
    // follow the other filters.
    return QStringLiteral(" and IDVENDEDOR = ") + SqlTextLiteral(idVendedor);
}

}  // namespace qz
