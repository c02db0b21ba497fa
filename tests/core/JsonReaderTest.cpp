/*
 * Table-driven tests for the lenient JSON reader and for exact decimal numbers. Each reader case
 * parses its text, describes the root with describe, and compares the accumulated fault text,
 * which is a run of lines each ending in "\r\n". Other tests check that faults reset on each
 * parse, that the reading functions report and advance 1-based positions, and that nesting beyond
 * kMaxJsonNesting becomes a fault. The decimal cases check parsing, rounding, overflow and
 * type-mismatch error numbers.
 */
#include "base/VbError.h"
#include "core/json/Decimal.h"
#include "core/json/JsonReader.h"
#include "tests/core/JsonTestText.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

using test::describe;

// Array roots in the table are expected as "[...]", so they pass this check as well. Only a
// missing root prints "none".
QString rootText(const JsonValue& root) { return root.isObject() ? describe(root) : QStringLiteral("none"); }

// In tree text, numbers carry an "n:" prefix, and "empty" stands for the empty value.
struct ReaderCase {
    const char* name;
    const char* json;
    const char* tree;    // "none" when there is no root
    const char* errors;  // the whole error text
};

// The cases show how faults cut reading short. "[1" ends inside a number, giving "[empty]" and a
// missing ']'. A misspelt null leaves the rest of the text read as the key "nul}". An inner fault
// returns what has been read so far, and the remaining text "x], "b":2" is read as a key with its
// blanks removed, which gives "x],b".
const ReaderCase kReaderCases[] = {
    {"empty text has no root", "", "none", "Invalid JSON"},
    {"a text not starting with { or [ has no root", "  x[1]", "none", "Invalid JSON"},
    {"an empty object", " {} ", "{}", ""},
    {"text after the root is not read", "[] ]]}garbage", "[]", ""},
    {"every value kind", R"({"t":"x","n":1.5,"b":true,"f":false,"z":null,"l":[],"o":{}})",
     R"({"t":"x","n":n:1.5,"b":true,"f":false,"z":null,"l":[],"o":{}})", ""},
    {"members keep their order and their case", R"({"z":1,"a":[{"B":2,"b":3}]})",
     R"({"z":n:1,"a":[{"B":n:2,"b":n:3}]})", ""},
    {"comments and parentheses read as blanks",
     "// heading\r\n( [ 1, /* the second */ 2 (\t) // last\n ] )", "[n:1,n:2]", ""},
    {"members need no commas", R"({"a":1 "b":2})", R"({"a":n:1,"b":n:2})", ""},
    {"keys may stand unquoted and strings use single quotes", "{name:'x', other : 'y'}",
     R"({"name":"x","other":"y"})", ""},
    {"a quoted key loses its blanks", R"({"my key":1})", R"({"mykey":n:1})", ""},
    {"a colon inside a quoted key belongs to it", R"({"a:b":1})", R"({"a:b":n:1})", ""},
    {"escapes", R"(["\u0041\q\n\"\\\/\'"])", "[\"Aq\n\"\\/'\"]", ""},
    {"backspace, form feed, return and tab escapes", R"(["\b\f\r\t"])", "[\"\b\f\r\t\"]", ""},
    {"a short unicode escape still consumes four characters", R"(["\u41"])", "[\"A\"]",
     "Missing ']': [\"\\u41\"]\r\n"},
    {"only the opening quote closes a string", R"(['say "hi"', "it's"])", R"(["say "hi"","it's"])", ""},
    {"exact numbers", "[1.5,-0.25,1e3,2E-2,+7,12345678901234567890.123456789]",
     "[n:1.5,n:-0.25,n:1000,n:0.02,n:7,n:12345678901234567890.123456789]", ""},
    {"a duplicate key ends the object", R"({"a":1,"a":2,"b":3})", R"({"a":n:1})",
     "Esta clave ya está asociada a un elemento de esta colección: a\r\n"},
    {"a malformed number in an array", "[0, 1.2.3, 4]", "[n:0]", "No coinciden los tipos: , 4]\r\n"},
    {"a malformed number in an object", R"({"a":--})", "{}", "No coinciden los tipos: a\r\n"},
    {"a number too large", "[1e29]", "[]", "Desbordamiento: ]\r\n"},
    {"literals are lower case only", "[True]", "[]", "No coinciden los tipos: True]\r\n"},
    {"a number running to the end is the empty value", "[1", "[empty]", "Missing ']': [1\r\n"},
    {"an unclosed object", R"({"a":"x")", R"({"a":"x"})", "Missing '}': {\"a\":\"x\"\r\n"},
    {"a quote not followed by a colon ends the key", R"({"a" 1})", R"({"a":n:1})",
     "Invalid Key at position 6 : a\r\n"},
    {"a misspelt Boolean ends its array", "[1, tru, 2]", "[n:1,false]",
     "Invalid Boolean at position 5 : tru, 2]\r\n"},
    {"a misspelt null reads as the empty value", R"({"a":nul})", R"({"a":empty,"nul}":empty})",
     "Invalid null value at position 6 : nul}\r\nMissing '}': {\"a\":nul}\r\n"},
    {"an inner fault returns what the inner list holds", R"({"l":[1, x], "b":2})",
     R"({"l":[n:1],"x],b":n:2})", "No coinciden los tipos: x], \"b\":2}\r\n"},
};

TEST(JsonReader, ReadsTheTreeAndCollectsFaults) {
    // Each case makes a fresh ParseJson call, so its fault text never includes faults from the
    // previous case.
    for (const auto& c : kReaderCases) {
        SCOPED_TRACE(c.name);
        const JsonValue root = ParseJson(QString::fromUtf8(c.json));
        EXPECT_EQ(rootText(root), QString::fromUtf8(c.tree));
        EXPECT_EQ(JsonParserErrors(), QString::fromUtf8(c.errors));
    }
}

TEST(JsonReader, EachParseStartsWithNoFaults) {
    // The first parse faults and the second one does not. An empty result therefore shows that
    // faults do not accumulate across ParseJson calls.
    ParseJson(QStringLiteral("x"));
    ParseJson(QStringLiteral("[]"));
    EXPECT_EQ(JsonParserErrors(), QString());
}

TEST(JsonReader, ReadingFunctionsReportWhereTheyStand) {
    qsizetype position = 1;
    ParseJson(QStringLiteral("[]"));
    // Blanks are skipped from position 1 to the 'x' at position 3. The array snippet is cut to 20
    // characters, which is 'y' plus 19 digits.
    ParseJsonObject(QStringLiteral("  x"), position);
    ParseJsonArray(QStringLiteral("y12345678901234567890123"), position = 1);
    EXPECT_EQ(JsonParserErrors(), QStringLiteral("Invalid Object at position 3 : x\r\n"
                                                 "Invalid Array at position 1 : y1234567890123456789\r\n"));
    position = 1;
    // Counting from 1, the closing quote is at position 5, so the position afterwards is 6. For
    // the key, the colon is also at 5, so the position afterwards is again 6.
    EXPECT_EQ(ParseJsonString(QStringLiteral(" 'ab' rest"), position), QStringLiteral("ab"));
    EXPECT_EQ(position, 6);
    EXPECT_EQ(ParseJsonKey(QStringLiteral("key : 1"), position = 1), QStringLiteral("key"));
    EXPECT_EQ(position, 6);
}

TEST(JsonReader, TooDeepANestingIsAFaultNotACrash) {
    // One level past the limit still gives a list root. The fault names position depth and quotes
    // 20 characters from there: the last '[' and 19 ']'.
    const int depth = kMaxJsonNesting + 1;
    const QString text = QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
    const JsonValue root = ParseJson(text);
    EXPECT_TRUE(root.isList());
    EXPECT_EQ(JsonParserErrors(), QStringLiteral("Nesting level exceeded at position %1 : [").arg(depth) +
                                      QString(19, QLatin1Char(']')) + QStringLiteral("\r\n"));
    // Exactly kMaxJsonNesting levels parse without any fault.
    const QString deepest = QString(kMaxJsonNesting, QLatin1Char('[')) + QString(kMaxJsonNesting, QLatin1Char(']'));
    ParseJson(deepest);
    EXPECT_EQ(JsonParserErrors(), QString());
    // After a parse that is too deep, a fresh ParseJsonArray still reads normally, so the nesting
    // count does not stay raised.
    ParseJson(text);
    qsizetype position = 1;
    EXPECT_EQ(describe(JsonValue(ParseJsonArray(QStringLiteral("[1,2]"), position))), QStringLiteral("[n:1,n:2]"));
}

struct DecimalCase {
    const char* name;
    const char* text;
    const char* expected;  // nullptr when the conversion fails
    // The expected VbError number, used only when expected is nullptr.
    int error;
};

// The largest value has 29 digits, and results keep at most 28 decimal places. An exact half
// rounds to even: a 29th-place 5 after 2 gives 2, and after 3 gives 4. "9.999…9" needs more digits
// than fit, so it rounds up to 10.
const DecimalCase kDecimalCases[] = {
    {"zero", "0", "0", 0},
    {"negative zero", "-0.00", "0", 0},
    {"trailing fraction zeros dropped", "1.50", "1.5", 0},
    {"plus sign", "+7", "7", 0},
    {"no integer digits", ".5", "0.5", 0},
    {"no fraction digits", "5.", "5", 0},
    {"exponent", "1.5E-3", "0.0015", 0},
    {"exponent with plus", "1e+2", "100", 0},
    {"largest value", "79228162514264337593543950335", "79228162514264337593543950335", 0},
    {"largest scale", "7.9228162514264337593543950335", "7.9228162514264337593543950335", 0},
    {"beyond 28 places rounds", "0.1234567890123456789012345678901", "0.1234567890123456789012345679", 0},
    {"half rounds to even down", "0.00000000000000000000000000025", "0.0000000000000000000000000002", 0},
    {"half rounds to even up", "0.00000000000000000000000000035", "0.0000000000000000000000000004", 0},
    {"too many digits lose places", "9.9999999999999999999999999999", "10", 0},
    {"too small reads as zero", "1e-30", "0", 0},
    {"zero with a huge exponent", "0e999999999999", "0", 0},
    {"just too large", "79228162514264337593543950336", nullptr, kErrOverflow},
    {"exponent too large", "1e29", nullptr, kErrOverflow},
    {"empty", "", nullptr, kErrTypeMismatch},
    {"sign alone", "-", nullptr, kErrTypeMismatch},
    {"two points", "1.2.3", nullptr, kErrTypeMismatch},
    {"exponent without digits", "1e", nullptr, kErrTypeMismatch},
    {"exponent alone", "e5", nullptr, kErrTypeMismatch},
    {"sign after digits", "1-2", nullptr, kErrTypeMismatch},
};

TEST(Decimal, ReadsJsonNumbersExactly) {
    for (const auto& c : kDecimalCases) {
        SCOPED_TRACE(c.name);
        // Cases that succeed compare the printed text. Cases that fail must throw a VbError with
        // the listed number, and returning normally is itself recorded as a failure.
        if (c.expected) {
            EXPECT_EQ(Decimal::fromJsonText(QString::fromLatin1(c.text)).toString(), QString::fromLatin1(c.expected));
            continue;
        }
        try {
            Decimal::fromJsonText(QString::fromLatin1(c.text));
            ADD_FAILURE() << "no error";
        } catch (const VbError& error) {
            EXPECT_EQ(error.number, c.error);
        }
    }
}

TEST(Decimal, WritesTheDecimalPointAsked) {
    EXPECT_EQ(Decimal::fromJsonText(QStringLiteral("-1234.05")).toString(QStringLiteral(",")),
              QStringLiteral("-1234,05"));
    // Equality is by value rather than by written form: 1.10 and 11e-1 both equal 1.1.
    EXPECT_EQ(Decimal::fromJsonText(QStringLiteral("1.10")), Decimal::fromJsonText(QStringLiteral("11e-1")));
}

}  // namespace
}  // namespace qz
