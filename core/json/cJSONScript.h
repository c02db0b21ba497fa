#pragma once

#include "core/json/JsonValue.h"

#include <QHash>
#include <QString>

namespace qz {

// Evaluates a JSON array as a small script: its objects are commands (alert,
// input, switch, set, get, if, return), its other elements literal text.
// Commands it does not know are left in the result as placeholders
// "<%NAME(arguments)%>". Variables set by one Eval are seen by later ones.
// Failures of the script throw VbError to the caller.
class cJSONScript {
public:
    static constexpr int kMaxNesting = 40;

    // Parse faults are shown in a message box titled "Parser Error" and give
    // an empty text.
    QString Eval(const QString& sJSON);
    // Past kMaxNesting levels the deeper evaluation gives
    // "ERROR: Nesting level exceeded." and the levels above go on.
    QString ExecCommand(const JsonValue& obj);

private:
    QString evaluateKind(const JsonValue& obj);
    QString evaluateDictionary(const JsonDictionary& commands);
    QString runCommand(const QString& name, const JsonValue& argument);
    QString evaluateMember(const JsonDictionary& arguments, const QString& name);
    QString alert(const JsonDictionary& arguments);
    QString input(const JsonDictionary& arguments);
    QString switchCase(const JsonDictionary& arguments);
    QString set(const JsonDictionary& arguments);
    QString get(const JsonDictionary& arguments);
    QString ifCompare(const JsonDictionary& arguments);

    QHash<QString, QString> variables_;
    int nestingLevel_ = 0;
};

}  // namespace qz
