/*
 * Runs a JSON array as a script and returns the text its elements produce, joined in order. Eval
 * checks the parsed root and sends each object element to ExecCommand, which guards depth with
 * nestingLevel_ and dispatches by kind. A dictionary's members are commands handled by runCommand,
 * whose handlers evaluate their arguments back through ExecCommand, so arguments may themselves
 * hold commands. variables_ is written by set, read by get, and kept between Eval calls. Names,
 * cases, comparison types and placeholder values are read through memberText instead, which
 * converts the VB way and refuses nulls and containers.
 */
#include "core/json/cJSONScript.h"

#include "base/Dialogs.h"
#include "base/VbError.h"
#include "core/json/JsonReader.h"
#include "core/json/cStringBuilder.h"

#include <QLocale>

namespace qz {

namespace {

[[noreturn]] void throwObjectRequired() { throw VbError(kErrObjectRequired); }

// Restores the counter however the evaluation ends, so one failing script
// does not leave the object nearer its nesting limit for the next one.
class NestingLevel {
public:
    explicit NestingLevel(int& level) : level_(level) { ++level_; }
    ~NestingLevel() { --level_; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& level_;
};

// A member read as VB text, the way CStr would give it: numbers in the
// system's own decimal notation, Booleans as True and False.
QString memberText(const JsonValue& value) {
    // Empty gives empty text, Null throws invalid use of Null, and a dictionary or list falls past
    // the switch to a type mismatch, so only scalars become text.
    switch (value.kind()) {
    case JsonValue::Kind::Empty: return {};
    case JsonValue::Kind::Null: throw VbError(kErrInvalidUseOfNull);
    case JsonValue::Kind::Boolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // evaluateKind formats numbers without this decimal point, so the same number can read
    // differently as a member than as script output.
    case JsonValue::Kind::Number: return value.toNumber().toString(QLocale().decimalPoint());
    case JsonValue::Kind::Text: return value.toText();
    case JsonValue::Kind::Dictionary:
    case JsonValue::Kind::List: break;
    }
    throw VbError(kErrTypeMismatch);
}

// The argument object of a command that reads named members.
const JsonDictionary& namedArguments(const JsonValue* argument) {
    // A text argument arrives here as null, so a named command given text fails with object
    // required; a list argument is an invalid call.
    if (!argument) throwObjectRequired();
    if (argument->isList()) throw VbError(kErrInvalidCall);
    return *argument->toDictionary();
}

QString placeholder(const QString& name, const QString& argumentText, const JsonValue* argument) {
    QStringList values;
    // Only dictionary members are listed, so a list argument gives empty parentheses. For example,
    // name foo with {"a":"x","b":true} gives <%FOO(x,True)%>.
    if (argument && argument->isDictionary())
        for (const auto& member : argument->toDictionary()->members()) values << memberText(member.second);
    return QStringLiteral("<%") + name.toUpper() + QLatin1Char('(') + argumentText + values.join(QLatin1Char(',')) +
           QStringLiteral(")%>");
}

bool compareTexts(const QString& type, const QString& a, const QString& b) {
    // Only eq ignores case. The orderings compare UTF-16 code units as QString does, and an
    // unknown type gives false.
    if (type == QLatin1String("eq")) return QString::compare(a, b, Qt::CaseInsensitive) == 0;
    if (type == QLatin1String("gt")) return a > b;
    if (type == QLatin1String("lt")) return a < b;
    if (type == QLatin1String("gte")) return a >= b;
    if (type == QLatin1String("lte")) return a <= b;
    return false;
}

}  // namespace

QString cJSONScript::Eval(const QString& sJSON) {
    const JsonValue root = ParseJson(sJSON);
    const QString errors = JsonParserErrors();
    // A scalar root parses without errors but is still refused; the box then shows empty error
    // text.
    if (!errors.isEmpty() || !root.isObject()) {
        MsgBox(errors, vbExclamation, QStringLiteral("Parser Error"));
        return {};
    }
    if (root.isDictionary()) {
        if (root.toDictionary()->Count() > 0) throw VbError(kErrTypeMismatch);
        return {};
    }
    cStringBuilder out;
    // Elements here get no nesting guard of their own. A top-level Boolean or number is a type
    // mismatch, although evaluateKind renders both when nested.
    for (const JsonValue& element : root.toList()->items()) {
        if (element.isNull())
            out.Append(QStringLiteral("null"));
        else if (element.isText())
            out.Append(element.toText());
        else if (element.isObject())
            out.Append(ExecCommand(element));
        else
            throw VbError(kErrTypeMismatch);
    }
    return out.toString();
}

QString cJSONScript::ExecCommand(const JsonValue& obj) {
    // The check comes before the level is raised. Starting from 0, levels 0 to 40 pass, so 41
    // nested calls run and the 42nd returns the error text into its caller's output.
    if (nestingLevel_ > kMaxNesting) return QStringLiteral("ERROR: Nesting level exceeded.");
    const NestingLevel level(nestingLevel_);
    return evaluateKind(obj);
}

QString cJSONScript::evaluateKind(const JsonValue& obj) {
    switch (obj.kind()) {
    case JsonValue::Kind::Empty: return {};
    case JsonValue::Kind::Null: return QStringLiteral("null");
    case JsonValue::Kind::Boolean: return obj.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Kind::Number: return obj.toNumber().toString();
    case JsonValue::Kind::Text: return obj.toText();
    case JsonValue::Kind::Dictionary: return evaluateDictionary(*obj.toDictionary());
    case JsonValue::Kind::List: break;
    }
    cStringBuilder out;
    for (const JsonValue& element : obj.toList()->items()) out.Append(ExecCommand(element));
    return out.toString();
}

QString cJSONScript::evaluateDictionary(const JsonDictionary& commands) {
    cStringBuilder out;
    // Each member is a separate command, and their outputs join in the order members() yields
    // them.
    for (const auto& [name, argument] : commands.members()) out.Append(runCommand(name, argument));
    return out.toString();
}

QString cJSONScript::runCommand(const QString& name, const JsonValue& argument) {
    QString argumentText;
    const JsonValue* argumentObject = nullptr;
    // Only text or an object is accepted; null, numbers and Booleans fail with object required.
    if (argument.isText())
        argumentText = argument.toText();
    else if (argument.isObject())
        argumentObject = &argument;
    else
        throwObjectRequired();

    const QString command = name.toLower();
    if (command == QLatin1String("return")) {
        if (argumentObject) throw VbError(kErrTypeMismatch);
        return argumentText;
    }
    if (command == QLatin1String("alert")) return alert(namedArguments(argumentObject));
    if (command == QLatin1String("input")) return input(namedArguments(argumentObject));
    if (command == QLatin1String("switch")) return switchCase(namedArguments(argumentObject));
    if (command == QLatin1String("set")) return set(namedArguments(argumentObject));
    if (command == QLatin1String("get")) return get(namedArguments(argumentObject));
    if (command == QLatin1String("if")) return ifCompare(namedArguments(argumentObject));
    return placeholder(name, argumentText, argumentObject);
}

// A member is evaluated as a script, not read as a plain value, so it may hold further commands
// and counts toward the nesting limit.
QString cJSONScript::evaluateMember(const JsonDictionary& arguments, const QString& name) {
    return ExecCommand(arguments.Item(name));
}

QString cJSONScript::alert(const JsonDictionary& arguments) {
    // The message is evaluated before the title, so commands inside them run in that order.
    const QString message = evaluateMember(arguments, QStringLiteral("message"));
    const QString title = evaluateMember(arguments, QStringLiteral("title"));
    MsgBox(message, vbInformation, title);
    return {};
}

QString cJSONScript::input(const JsonDictionary& arguments) {
    const QString prompt = evaluateMember(arguments, QStringLiteral("prompt"));
    const QString title = evaluateMember(arguments, QStringLiteral("title"));
    const QString defaultText = evaluateMember(arguments, QStringLiteral("default"));
    return InputBox(prompt, title, defaultText).value_or(QString());
}

QString cJSONScript::switchCase(const JsonDictionary& arguments) {
    // The default is evaluated first and every time, even when a case matches, so commands inside
    // it always run.
    const QString defaultText = evaluateMember(arguments, QStringLiteral("default"));
    const QString chosen = evaluateMember(arguments, QStringLiteral("case")).toLower();
    const JsonValue items = arguments.Item(QStringLiteral("items"));
    if (!items.isList()) throwObjectRequired();
    // Items are checked in order, and the first whose case equals the chosen one, ignoring case,
    // wins. For example, case "B" matches an item with case "b" and returns that item's evaluated
    // return member.
    for (const JsonValue& item : items.toList()->items()) {
        if (!item.isDictionary()) throwObjectRequired();
        const JsonValue itemCase = item.toDictionary()->Item(QStringLiteral("case"));
        // A null case compares as VB's Null does: equal to nothing.
        if (!itemCase.isNull() && memberText(itemCase).toLower() == chosen)
            return evaluateMember(*item.toDictionary(), QStringLiteral("return"));
    }
    return defaultText;
}

QString cJSONScript::set(const JsonDictionary& arguments) {
    // The value is evaluated now and stored as text. Keys are case-sensitive, so Total and total
    // are two variables.
    const QString value = evaluateMember(arguments, QStringLiteral("value"));
    variables_.insert(memberText(arguments.Item(QStringLiteral("name"))), value);
    return {};
}

QString cJSONScript::get(const JsonDictionary& arguments) {
    const QString name = memberText(arguments.Item(QStringLiteral("name")));
    const auto stored = variables_.constFind(name);
    // A stored text goes back through ExecCommand as a text value and comes out unchanged.
    const QString value = ExecCommand(stored == variables_.cend() ? JsonValue() : JsonValue(*stored));
    // Unlike switch, the default is evaluated only when the result is empty, as it is for a
    // variable set to empty.
    return value.isEmpty() ? evaluateMember(arguments, QStringLiteral("default")) : value;
}

QString cJSONScript::ifCompare(const JsonDictionary& arguments) {
    const QString first = evaluateMember(arguments, QStringLiteral("value1"));
    const QString second = evaluateMember(arguments, QStringLiteral("value2"));
    const JsonValue typeValue = arguments.Item(QStringLiteral("type"));
    // A null type matches no comparison, as VB's Null equals nothing.
    const bool outcome = !typeValue.isNull() && compareTexts(memberText(typeValue).toLower(), first, second);
    return evaluateMember(arguments, outcome ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace qz
