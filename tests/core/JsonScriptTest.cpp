/*
 * Drives cJSONScript::Eval with table-driven scripts and checks four things: the text it returns,
 * the VbError numbers it throws, its nesting limit, and the dialogs its alert, input and
 * parse-fault paths open. Each table row runs in a fresh cJSONScript under a SCOPED_TRACE with its
 * name, so a failing row reports itself. Tests that need dialogs first create a ScriptedDialogs
 * and queue one answer per dialog the script should show. Variables live in one cJSONScript
 * instance, so tests that need them across calls reuse the same object.
 */
#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/VbError.h"
#include "core/json/cJSONScript.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace qz {
namespace {

// Builds a root array holding depth nested lists around one quoted text, so depth counts the lists
// below the root; for depth 2 and x the result is [[["x"]]].
QString nestedLists(int depth, const QString& innermost) {
    return QLatin1Char('[') + QString(depth, QLatin1Char('[')) + QLatin1Char('"') + innermost + QLatin1Char('"') +
           QString(depth, QLatin1Char(']')) + QLatin1Char(']');
}

// One row of the success table: a script and the exact text Eval must return for it.
struct ScriptCase {
    const char* name;
    const char* script;
    const char* expected;
};

// Command names match in any case, as Return and RETURN show, while variable names keep theirs.
// Unknown commands become upper-cased <%NAME(args)%> placeholders. The if rows compare texts, not
// numbers: "10" gt "9" is false because '1' sorts before '9', and "a" gt "B" is true because
// lower-case letters sort after upper-case ones. Switch cases match ignoring case and skip a null
// case.
const ScriptCase kScriptCases[] = {
    {"literal texts and null", R"(["a", null, "b"])", "anullb"},
    {"an empty root array", "[]", ""},
    {"an empty root object", "{}", ""},
    {"values inside a list", R"([["x", 1.50, true, false, null]])", "x1.5truefalsenull"},
    {"a number is written with a point", "[[-1234.5e-2]]", "-12.345"},
    {"an unknown command with a text", R"([{"campo":"nombre"}])", "<%CAMPO(nombre)%>"},
    {"an unknown command with members", R"([{"Suma":{"a":1,"b":2,"c":3}}])", "<%SUMA(1,2,3)%>"},
    {"placeholder members as VB text", R"([{"x":{"a":"t","b":true,"c":false}}])", "<%X(t,True,False)%>"},
    {"an unknown command with a list", R"([{"x":["a"]}])", "<%X()%>"},
    {"commands run in member order", R"([{"return":"a","foo":"x","RETURN":"b"}])", "a<%FOO(x)%>b"},
    {"return gives its text", R"(["<", {"Return":"hi"}, ">"])", "<hi>"},
    {"set then get", R"([{"set":{"name":"v","value":"42"}},{"get":{"name":"v","default":"d"}}])", "42"},
    {"set evaluates its value", R"([{"set":{"name":"v","value":[{"return":"a"},"b"]}},{"get":{"name":"v"}}])",
     "ab"},
    {"get of an unknown name gives the default", R"([{"get":{"name":"nope","default":{"return":"d"}}}])", "d"},
    {"variable names keep their case", R"([{"set":{"name":"v","value":"1"}},{"get":{"name":"V","default":"d"}}])",
     "d"},
    {"get of an empty value gives the default", R"([{"set":{"name":"v","value":""}},{"get":{"name":"v","default":"d"}}])",
     "d"},
    {"if gt compares texts", R"([{"if":{"value1":"10","value2":"9","type":"gt","true":"yes","false":"no"}}])", "no"},
    {"if lt compares texts", R"([{"if":{"value1":"10","value2":"9","type":"lt","true":"yes","false":"no"}}])", "yes"},
    {"if eq ignores case", R"([{"if":{"value1":"ABC","value2":"abc","type":"EQ","true":"yes","false":"no"}}])",
     "yes"},
    {"if gte and lte include equality",
     R"([{"if":{"value1":"a","value2":"a","type":"gte","true":"1"}},{"if":{"value1":"a","value2":"a","type":"lte","true":"2"}}])",
     "12"},
    {"if gt is exact about case", R"([{"if":{"value1":"a","value2":"B","type":"gt","true":"yes","false":"no"}}])",
     "yes"},
    {"if with an unknown type is false", R"([{"if":{"value1":"a","value2":"a","type":"ne","true":"yes","false":"no"}}])",
     "no"},
    {"if with a null type is false", R"([{"if":{"value1":"a","value2":"a","type":null,"true":"yes","false":"no"}}])",
     "no"},
    {"if without the chosen branch gives nothing", R"([{"if":{"value1":"a","value2":"b","type":"eq","true":"yes"}}])",
     ""},
    {"switch picks the matching case",
     R"([{"switch":{"default":"none","case":{"return":"B"},"items":[{"case":"a","return":"A!"},{"case":"b","return":"B!"}]}}])",
     "B!"},
    {"switch falls back to the default",
     R"([{"switch":{"default":"none","case":"z","items":[{"case":"a","return":"A!"}]}}])", "none"},
    {"switch takes the first match",
     R"([{"switch":{"case":"a","items":[{"case":null,"return":"0"},{"case":"A","return":"1"},{"case":"a","return":"2"}]}}])",
     "1"},
    {"commands nest", R"([{"if":{"value1":{"get":{"name":"x","default":"d"}},"value2":"D","type":"eq","true":{"k":"v"}}}])",
     "<%K(v)%>"},
};

TEST(JsonScript, EvaluatesCommandsAndPlaceholders) {
    for (const auto& c : kScriptCases) {
        SCOPED_TRACE(c.name);
        cJSONScript script;
        EXPECT_EQ(script.Eval(QString::fromUtf8(c.script)), QString::fromUtf8(c.expected));
    }
}

// One row of the failure table: a script and the VbError number Eval must throw for it.
struct FailureCase {
    const char* name;
    const char* script;
    int error;
};

// Root items may be texts, null, lists or command objects; any other kind throws a type mismatch.
// A root object with members also throws one, while an empty root object gives an empty text. The
// plain numbers are the error numbers raised when a command member has the wrong kind of argument.
const FailureCase kFailureCases[] = {
    {"a number in the root array", "[1]", kErrTypeMismatch},
    {"a Boolean in the root array", "[true]", kErrTypeMismatch},
    {"a root object with members", R"({"return":"x"})", kErrTypeMismatch},
    {"a command member that is a number", R"([{"foo":1}])", 424},
    {"a command member that is null", R"([{"foo":null}])", 424},
    {"a named-member command without object", R"([{"alert":"x"}])", 424},
    {"a named-member command with a list", R"([{"set":["x"]}])", 5},
    {"return with an object", R"([{"return":{}}])", kErrTypeMismatch},
    {"switch without items", R"([{"switch":{"case":"a"}}])", 424},
    {"switch with an item that is no object", R"([{"switch":{"case":"a","items":["a"]}}])", 424},
    {"a placeholder member that is null", R"([{"foo":{"a":null}}])", kErrInvalidUseOfNull},
    {"a placeholder member that is a list", R"([{"foo":{"a":[]}}])", kErrTypeMismatch},
    {"a variable name that is null", R"([{"set":{"name":null,"value":"x"}}])", kErrInvalidUseOfNull},
};

// Eval must not swallow these errors: every row has to throw a VbError, and only its number is
// compared.
TEST(JsonScript, FailuresGoToTheCaller) {
    for (const auto& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        cJSONScript script;
        try {
            script.Eval(QString::fromUtf8(c.script));
            ADD_FAILURE() << "no error";
        } catch (const VbError& error) {
            EXPECT_EQ(error.number, c.error);
        }
    }
}

// Overflowing the limit does not throw: the too-deep item yields the error text, while items
// evaluated before it keep their output. Forty lists under the root fit and forty-one do not.
TEST(JsonScript, NestsFortyListsDeepAndNoDeeper) {
    cJSONScript script;
    EXPECT_EQ(script.Eval(nestedLists(40, QStringLiteral("deep"))), QStringLiteral("deep"));
    EXPECT_EQ(script.Eval(nestedLists(41, QStringLiteral("deep"))), QStringLiteral("ERROR: Nesting level exceeded."));
    // mid(1) drops the root bracket of nestedLists(45), so the 45 lists hang under a root that
    // first holds "a", and "a" is written before the error text.
    const QString besideTooDeep = QStringLiteral("[\"a\",") + nestedLists(45, QStringLiteral("x")).mid(1);
    EXPECT_EQ(script.Eval(besideTooDeep), QStringLiteral("aERROR: Nesting level exceeded."));
}

// Each throw happens six brackets deep; were those levels not given back, three failures would
// leave up to eighteen counted and the forty-deep script would then exceed the limit.
TEST(JsonScript, AFailureLeavesTheNestingCounterWhereItWas) {
    cJSONScript script;
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(script.Eval(QStringLiteral(R"([[[[[[{"alert":"no object"}]]]]]])")), VbError);
    EXPECT_EQ(script.Eval(nestedLists(40, QStringLiteral("deep"))), QStringLiteral("deep"));
}

// The same object reads back what an earlier Eval set, but a new object finds no such name, and
// get without a default then gives an empty text.
TEST(JsonScript, VariablesOutliveOneEval) {
    cJSONScript script;
    script.Eval(QStringLiteral(R"([{"set":{"name":"caja","value":"3"}}])"));
    EXPECT_EQ(script.Eval(QStringLiteral(R"([{"get":{"name":"caja"}}])")), QStringLiteral("3"));
    EXPECT_EQ(cJSONScript().Eval(QStringLiteral(R"([{"get":{"name":"caja"}}])")), QString());
}

// Placeholder arguments follow the default locale, so 1.5 is written 1,5, while a number inside a
// list keeps its point. The previous default is put back before the check, so a failing check
// cannot leave the Spanish locale set for later tests.
TEST(JsonScript, PlaceholderNumbersUseTheSystemDecimalPoint) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    cJSONScript script;
    const QString placeholder = script.Eval(QStringLiteral(R"([{"f":{"a":1.5}}, [2.5]])"));
    QLocale::setDefault(previous);
    EXPECT_EQ(placeholder, QStringLiteral("<%F(1,5)%>2.5"));
}

// The alert evaluates its message list to one text and shows it under its title with
// vbInformation. It adds nothing to the output, so only a and b remain.
TEST(JsonScript, AlertShowsItsMessageAndAddsNothing) {
    ScriptedDialogs dialogs;
    dialogs.answer(vbOK);
    cJSONScript script;
    EXPECT_EQ(script.Eval(QStringLiteral(R"(["a",{"alert":{"title":"Aviso","message":["Hola ",{"return":"mundo"}]}},"b"])")),
              QStringLiteral("ab"));
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.shown()[0].prompt, QStringLiteral("Hola mundo"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Aviso"));
    EXPECT_EQ(dialogs.shown()[0].buttons, vbInformation);
}

// The first input dialog returns 7 and the second is cancelled, which yields an empty text, so the
// two commands together give just 7.
TEST(JsonScript, InputGivesWhatWasTypedOrNothingWhenCancelled) {
    ScriptedDialogs dialogs;
    dialogs.answerInput(QStringLiteral("7")).answerInput(std::nullopt);
    cJSONScript script;
    const QString command = QStringLiteral(R"({"input":{"prompt":"Caja?","title":"Cajas","default":"1"}})");
    EXPECT_EQ(script.Eval(QLatin1Char('[') + command + QLatin1Char(',') + command + QLatin1Char(']')),
              QStringLiteral("7"));
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.shown()[0].kind, ShownDialog::Input);
    EXPECT_EQ(dialogs.shown()[0].prompt, QStringLiteral("Caja?"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Cajas"));
    EXPECT_EQ(dialogs.shown()[0].defaultText, QStringLiteral("1"));
}

// A script that fails to parse is not run at all: the set before the bad literal never stores v,
// which the last Eval proves by getting the default. Each fault shows one Parser Error box, and
// Eval returns an empty text.
TEST(JsonScript, ParseFaultsAreShownAndNothingIsEvaluated) {
    ScriptedDialogs dialogs;
    dialogs.answer(vbOK).answer(vbOK);
    cJSONScript script;
    EXPECT_EQ(script.Eval(QStringLiteral(R"([{"set":{"name":"v","value":"1"}}, tru])")), QString());
    EXPECT_EQ(script.Eval(QStringLiteral("no json")), QString());
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Parser Error"));
    EXPECT_EQ(dialogs.shown()[0].buttons, vbExclamation);
    EXPECT_TRUE(dialogs.shown()[0].prompt.startsWith(QStringLiteral("Invalid Boolean at position")));
    EXPECT_EQ(dialogs.shown()[1].prompt, QStringLiteral("Invalid JSON"));
    EXPECT_EQ(script.Eval(QStringLiteral(R"([{"get":{"name":"v","default":"unset"}}])")), QStringLiteral("unset"));
}

}  // namespace
}  // namespace qz
