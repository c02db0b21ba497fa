/*
 * Fuzz tests that feed the JSON reader and the script evaluator three kinds of input: random
 * character soups, generated scripts with random single-character mutations, and extremely deep
 * nesting. AnsweringDialogs answers every dialog at once, so evaluating a script never waits for a
 * user. Fixed seeds make each run reproducible, and SCOPED_TRACE prints the text that caused a
 * failure. The only exception that readAndEvaluate tolerates is VbError.
 */
#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/VbError.h"
#include "core/json/JsonReader.h"
#include "core/json/cJSONScript.h"

#include <gtest/gtest.h>

#include <random>

namespace qz {
namespace {

// Answers every box at once, so scripts of any shape can be evaluated.
class AnsweringDialogs : public DialogAdapter {
public:
    // Installs itself as the dialog adapter and keeps the previous adapter, which the destructor
    // restores. Copying is deleted because two copies would each restore it.
    AnsweringDialogs() : previous_(setDialogAdapter(this)) {}
    ~AnsweringDialogs() override { setDialogAdapter(previous_); }
    AnsweringDialogs(const AnsweringDialogs&) = delete;
    AnsweringDialogs& operator=(const AnsweringDialogs&) = delete;

    int msgBox(const QString&, int, const QString&) override { return vbOK; }
    // Returning the default text lets script input calls go on without a reply.
    std::optional<QString> inputBox(const QString&, const QString&, const QString& defaultText) override {
        return defaultText;
    }

private:
    DialogAdapter* previous_;
};

// Characters used by randomText and by the mutations. '{', '[' and 'u' each appear twice, so they
// are drawn twice as often.
const QString kAlphabet = QStringLiteral("{}[]:,\"'\\/*() \t\r\n0123456789.eE+-tfnrulasxu{[");
const char* const kWords[] = {"true", "false", "null", "\"alert\"", "\"input\"", "\"switch\"", "\"set\"",
                              "\"get\"", "\"if\"", "\"return\"", "\"items\"", "\"name\"", "\"value\"",
                              "\"case\"", "\"type\"", "\"gt\"", "\"default\"", "1.5e3", "-0", "//", "/*", "*/"};

QString randomText(std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, 120);
    std::uniform_int_distribution<int> pick(0, int(kAlphabet.size()) - 1);
    std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
    std::bernoulli_distribution useWord(0.25);
    // The opening bracket gets the text past the reader's first-character check. After it come 0
    // to 120 pieces, each one a keyword with probability 0.25 and a single character otherwise.
    QString text = random() % 2 ? QStringLiteral("[") : QStringLiteral("{");
    for (int i = length(random); i > 0; --i)
        text += useWord(random) ? QString::fromLatin1(kWords[word(random)]) : QString(kAlphabet[pick(random)]);
    return text;
}

QString randomScriptValue(std::mt19937& random, int depth) {
    // Once depth exceeds 6, only the scalar kinds 0 to 2 can be drawn, which ends the recursion.
    // Below that depth, kinds 4 and 5 both fall to default, so a draw of 5 also gives an object,
    // making objects twice as likely as arrays.
    const int kind = int(random() % (depth > 6 ? 3 : 6));
    switch (kind) {
    case 0: return QStringLiteral("\"t%1\"").arg(random() % 10);
    case 1: return QStringLiteral("null");
    case 2: return QString::number(random() % 100);
    case 3: {
        QStringList items;
        // Each container holds 0 to 3 children, one level deeper.
        for (int i = int(random() % 4); i > 0; --i) items << randomScriptValue(random, depth + 1);
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    default: {
        static const char* const names[] = {"alert", "input", "switch", "set", "get", "if", "return", "x",
                                            "message", "value", "name", "items", "case", "type", "true"};
        QStringList members;
        for (int i = int(random() % 4); i > 0; --i)
            members << QStringLiteral("\"%1\":").arg(QLatin1String(names[random() % std::size(names)])) +
                           randomScriptValue(random, depth + 1);
        return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
}

// Whatever the text, reading and evaluating it ends with a result, parse
// faults or a VbError: never a crash, a hang or another exception.
void readAndEvaluate(const QString& text) {
    // The reader's result and its fault text are discarded, because only surviving the call is
    // checked.
    ParseJson(text);
    JsonParserErrors();
    try {
        cJSONScript().Eval(text);
    } catch (const VbError&) {
    }
}

TEST(JsonFuzz, RandomTextsNeverCrash) {
    AnsweringDialogs dialogs;
    std::mt19937 random(20240611);
    for (int i = 0; i < 3000; ++i) {
        const QString text = randomText(random);
        SCOPED_TRACE(text.toStdString());
        readAndEvaluate(text);
    }
}

TEST(JsonFuzz, RandomScriptsAndTheirMutationsNeverCrash) {
    AnsweringDialogs dialogs;
    std::mt19937 random(77);
    for (int i = 0; i < 1500; ++i) {
        QString text = QLatin1Char('[') + randomScriptValue(random, 0) + QLatin1Char(']');
        readAndEvaluate(text);
        // random() % 3 yields 0 to 2, and the loop runs cut + 1 times, so each script gets 1 to 3
        // characters replaced with characters from the alphabet.
        for (int cut = int(random() % 3); cut >= 0 && !text.isEmpty(); --cut)
            text[qsizetype(random() % text.size())] = kAlphabet[qsizetype(random() % kAlphabet.size())];
        SCOPED_TRACE(text.toStdString());
        readAndEvaluate(text);
    }
}

TEST(JsonFuzz, DeepNestingNeverCrashes) {
    AnsweringDialogs dialogs;
    // Every shape opens 100000 levels, including balanced and unclosed brackets and quoted and
    // unquoted keys, and the reader must report the nesting fault.
    const int depth = 100000;
    const QString shapes[] = {
        QString(depth, QLatin1Char('[')),
        QStringLiteral("{a:").repeated(depth),
        QStringLiteral("{\"a\":").repeated(depth),
        QStringLiteral("[{\"x\":").repeated(depth),
        QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']')),
        QStringLiteral("[{\"return\":\"x\",\"l\":").repeated(depth),
    };
    for (const QString& text : shapes) {
        // Only the first 20 characters go into the trace, to keep failure output short.
        SCOPED_TRACE(text.left(20).toStdString());
        readAndEvaluate(text);
        EXPECT_TRUE(JsonParserErrors().contains(QStringLiteral("Nesting level exceeded")));
    }
}

TEST(JsonFuzz, DeepScriptsStopAtTheNestingLimit) {
    // Although this text is one level inside the reader's limit, Eval is expected to return its
    // nesting error as a result string rather than throw.
    const int depth = kMaxJsonNesting - 1;
    const QString text = QString(depth, QLatin1Char('[')) + QStringLiteral("\"x\"") + QString(depth, QLatin1Char(']'));
    EXPECT_EQ(cJSONScript().Eval(text), QStringLiteral("ERROR: Nesting level exceeded."));
}

}  // namespace
}  // namespace qz
