// Catalogue checks and adding a missing column.
#include "db/DB_Dll.h"

#include "base/Text.h"
#include "db/StepTail.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"

namespace qz {

namespace {

// Walks a catalogue rowset for a row whose column, trimmed, equals the name.
bool RowsetNames(ado::Recordset& rs, const QString& column, const QString& name) {
    // An empty rowset gives false. Otherwise the rows are walked up to the first trimmed text
    // match, which stops the walk.
    if (rs.BOF()) return false;
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (EqualsText(VbTrim(CStr(rs.Fields(column).Value())), VbTrim(name))) return true;
    }
    return false;
}

AfterError TreatOnMainObject(const VbError& error, const QString& routine) {
    // Passing no buttons gives the default abort/retry/ignore box. The routine name goes into the
    // box title and the log line.
    return AfterAnswer(gDB().TratamientoErrores(error, std::nullopt, routine));
}

// Whether the catalogue rowset lists the name; its errors go to the main
// object's treatment.
bool CatalogueLists(ado::Connection& connection, int schema, const std::vector<Variant>& restrictions,
                    const QString& column, const QString& name) {
    bool found = false;
    // If opening or walking the rowset fails, found stays at whatever it held and the main
    // object's treatment decides what happens next.
    RunTrappedSteps(TrappedSteps([&] {
                        const auto rs = connection.OpenSchema(schema, restrictions);
                        found = RowsetNames(*rs, column, name);
                        return true;
                    }),
                    [](const VbError& error) { return TreatOnMainObject(error, QStringLiteral("VerificaCampos")); });
    return found;
}

}  // namespace

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    // No restrictions are passed, so every table the catalogue lists is walked.
    return CatalogueLists(*gCnn, ado::adSchemaTables, {}, QStringLiteral("TABLE_NAME"), Tabla);
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // When the main object's provider names Oracle, the column is taken to exist, so VerCampoDB
    // never adds a column there.
    if (gDB().gProveedor.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive)) return true;
    // The restrictions limit the rowset to the catalogue gDBName and the table Tabla, with any
    // schema and any column.
    return CatalogueLists(*gCnn, ado::adSchemaColumns, {Variant(gDBName), Variant(), Variant(Tabla), Variant()},
                          QStringLiteral("COLUMN_NAME"), Campo);
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const std::optional<Variant>& ValorDefault) {
    RunTrappedSteps(TrappedSteps([&] {
                        const QString nullPart = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
                        // Example: table ART, column X, type int, nulls not allowed, default 0
                        // gives "ALTER TABLE dbo.ART ADD X int Not Null  CONSTRAINT DF_ART_X
                        // DEFAULT (0)".
                        const QString defaultPart =
                            ValorDefault ? QStringLiteral(" CONSTRAINT DF_") + VbTrim(Tabla) + u'_' + VbTrim(Campo) +
                                               QStringLiteral(" DEFAULT (") + CStr(*ValorDefault) + u')'
                                         : QString();
                        int32_t affected = 0;
                        EjecutaConsultaSQL(QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo +
                                               u' ' + Tipo + nullPart + defaultPart,
                                           &affected);
                        return true;
                    }),
                    [](const VbError& error) { return TreatOnMainObject(error, QStringLiteral("errAddField")); });
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const std::optional<Variant>& ValorDefault) {
    // A column is added only when the table exists, the column is missing and Agregar is set.
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    // The result is true in every case, whether or not a column was added.
    return true;
}

}  // namespace qz
