// Catalogue checks and adding a missing column.
#include "db/DB_Dll.h"

#include "base/Text.h"
#include "db/StepTail.h"
#include "outside/data/Connection.h"
#include "outside/data/Recordset.h"

namespace qz {

namespace {

// Walks a catalogue rowset for a row whose column, trimmed, equals the name.
bool RowsetNames(ado::Recordset& rs, const QString& column, const QString& name) {
    if (rs.BOF()) return false;
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (EqualsText(VbTrim(CStr(rs.Fields(column).Value())), VbTrim(name))) return true;
    }
    return false;
}

AfterError TreatOnMainObject(const VbError& error, const QString& routine) {
    return AfterAnswer(gDB().TratamientoErrores(error, std::nullopt, routine));
}

}  // namespace

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    bool found = false;
    RunTrappedSteps({[&] {
                        const auto rs = gCnn->OpenSchema(ado::adSchemaTables);
                        found = RowsetNames(*rs, QStringLiteral("TABLE_NAME"), Tabla);
                        return true;
                    }},
                    [](const VbError& error) { return TreatOnMainObject(error, QStringLiteral("VerificaCampos")); });
    return found;
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    if (gDB().gProveedor.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive)) return true;
    bool found = false;
    RunTrappedSteps({[&] {
                        const auto rs = gCnn->OpenSchema(ado::adSchemaColumns,
                                                         {Variant(gDBName), Variant(), Variant(Tabla), Variant()});
                        found = RowsetNames(*rs, QStringLiteral("COLUMN_NAME"), Campo);
                        return true;
                    }},
                    [](const VbError& error) { return TreatOnMainObject(error, QStringLiteral("VerificaCampos")); });
    return found;
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const std::optional<Variant>& ValorDefault) {
    RunTrappedSteps({[&] {
                        const QString nullPart = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
                        const QString defaultPart =
                            ValorDefault ? QStringLiteral(" CONSTRAINT DF_") + VbTrim(Tabla) + u'_' + VbTrim(Campo) +
                                               QStringLiteral(" DEFAULT (") + CStr(*ValorDefault) + u')'
                                         : QString();
                        int32_t affected = 0;
                        EjecutaConsultaSQL(QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo +
                                               u' ' + Tipo + nullPart + defaultPart,
                                           &affected);
                        return true;
                    }},
                    [](const VbError& error) { return TreatOnMainObject(error, QStringLiteral("errAddField")); });
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const std::optional<Variant>& ValorDefault) {
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

}  // namespace qz
