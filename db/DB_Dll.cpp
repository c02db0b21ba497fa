/*
 * Holds the database class's construction, its four process-wide instances and its thin members.
 * Literal and object-name helpers forward to the free functions of the same names; the synonym
 * rewrite uses the session's admin flag, confidentiality and executable name; the Oracle checks
 * keep their answer per held text through HeldTextCheck.
 */
#include "db/DB_Dll.h"

#include "base/Text.h"
#include "db/ObjectNames.h"
#include "db/OracleDialect.h"
#include "db/SessionGlobals.h"
#include "db/SqlLiterals.h"
#include "db/Synonyms.h"
#include "outside/data/ado/Connection.h"

namespace qz {

// Each instance owns its own connection object from construction on.
DB_Dll::DB_Dll() : gCnn(std::make_shared<ado::Connection>()) {}

DB_Dll::~DB_Dll() = default;

// Function-local statics: each instance is built on its first call and initialised once even under
// concurrent first calls.
DB_Dll& gDB() {
    static DB_Dll instance;
    return instance;
}

DB_Dll& gDBEstadisticas() {
    static DB_Dll instance;
    return instance;
}

DB_Dll& gDB2() {
    static DB_Dll instance;
    return instance;
}

DB_Dll& gDB3() {
    static DB_Dll instance;
    return instance;
}

QString DB_Dll::SS_TSinonimos(const QString& sql) const {
    return synonyms_.Rewrite(sql, SynonymContext{gEsAdmin, gConfidencialidad, ExecutableName()});
}

QString DB_Dll::ORACLE_Dicc(const QString& Valor) {
    // The answer is kept until gConnString's characters change; without "ORACLE" in it the value
    // comes back untranslated.
    if (!connStringNamesOracle_(gConnString, [](const QString& text) { return IndexOfText(text, u"ORACLE") >= 0; }))
        return Valor;
    return TranslateToOracle(Valor);
}

// "ORACLE" after the first character of the connection's own text: the
// provider name of the Oracle form.
bool DB_Dll::IsOracleConnection() const {
    return connectionNamesOracle_(gCnn->ConnectionString(),
                                  [](const QString& text) { return IndexOfText(text, u"ORACLE", 1) > 0; });
}

QString DB_Dll::SQLValue(const Variant& Valor, const QString& Tipo) const { return qz::SQLValue(Valor, Tipo); }
bool DB_Dll::adodate(int Qtype) const { return qz::adodate(Qtype); }
QString DB_Dll::ADOComilla(int Qtype) const { return qz::ADOComilla(Qtype); }
bool DB_Dll::ADOText(int Qtype) const { return qz::ADOText(Qtype); }
bool DB_Dll::ADONumeric(int Qtype) const { return qz::ADONumeric(Qtype); }
bool DB_Dll::ADOCurrency(int Qtype) const { return qz::ADOCurrency(Qtype); }
bool DB_Dll::ADOBoolean(int Qtype) const { return qz::ADOBoolean(Qtype); }

QString DB_Dll::stSTF(QString& rsName, int16_t rnPart) const { return qz::stSTF(rsName, rnPart); }
QString DB_Dll::AddBrackets(const QString& rObjName) const { return qz::AddBrackets(rObjName); }
QString DB_Dll::StripConnect(const QString& rsTblName) const { return qz::StripConnect(rsTblName); }
QString DB_Dll::StripBrackets(const QString& rsObjName) const { return qz::StripBrackets(rsObjName); }
QString DB_Dll::StripOwner(QString& rsTblName) const { return qz::StripOwner(rsTblName); }

QString DB_Dll::StripFileName(const QString& rsFileName) const {
    try {
        // Only a VbError is turned into an empty result; any other exception still reaches the
        // caller.
        return qz::StripFileName(rsFileName);
    } catch (const VbError&) {
        return QString();
    }
}

}  // namespace qz
