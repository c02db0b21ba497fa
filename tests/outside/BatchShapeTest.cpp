/*
 * Checks that ShapeOfBatch, which reads a batch's shape in one pass, agrees with a reference built
 * from tokens. ShapeOfTokens tokenizes the batch and lets MarkLiftableLiterals pick the literals.
 * It then copies every other token's text, and in place of each literal it writes one marker
 * character whose code is the literal's class, noting that literal's class, start and length.
 * ExpectSameShape demands that both sides refuse alike or give the same shape and literal list,
 * over hand-made edge cases and over a corpus of statements.
 */
#include "outside/data/dialect/LiteralLifting.h"
#include "outside/data/dialect/SqlTokenizer.h"
#include "tests/support/StatementCorpus.h"

#include <gtest/gtest.h>

#include <optional>

// A batch's shape is read in one pass that skips plain words, blanks and
// symbols; it must be the very shape the tokens give, literal for literal.
namespace qz::sql {
namespace {

std::optional<BatchShape> ShapeOfTokens(const QString& batch) {
    // A batch holding a character whose code is at or below that of LiteralClass::Real is refused,
    // so that no such character can mix with the markers written for literals.
    for (const QChar c : batch)
        if (c.unicode() <= static_cast<char16_t>(LiteralClass::Real)) return std::nullopt;
    QVector<SqlToken> tokens = TokenizeSql(batch);
    MarkLiftableLiterals(tokens);
    BatchShape shape;
    qsizetype at = 0;
    for (const SqlToken& t : tokens) {
        // An unclosed quoted token, as in "SELECT 'sin cerrar", makes the reference refuse the
        // whole batch.
        if (t.isText() && !IsClosedQuote(t.kind, t.text)) return std::nullopt;
        if (t.literal < 0) {
            shape.shape += t.text;
        } else {
            const LiteralClass kind = ClassOfLiteral(t);
            shape.shape += QChar(static_cast<char16_t>(kind));
            // Start counts in the batch, not in the shape: in "a = 12" the literal starts at 4
            // with length 2, though the shape holds it as a single character.
            shape.literals.push_back({kind, at, t.text.size()});
        }
        at += t.text.size();
    }
    return shape;
}

void ExpectSameShape(const QString& batch) {
    SCOPED_TRACE(batch.toStdString());
    const auto fast = ShapeOfBatch(batch);
    const auto tokens = ShapeOfTokens(batch);
    // Stops the case when only one side refuses, before either optional is dereferenced below.
    ASSERT_EQ(fast.has_value(), tokens.has_value());
    if (!fast) return;
    EXPECT_EQ(fast->shape, tokens->shape);
    ASSERT_EQ(fast->literals.size(), tokens->literals.size());
    for (size_t i = 0; i < fast->literals.size(); ++i) {
        EXPECT_EQ(fast->literals[i].kind, tokens->literals[i].kind) << i;
        EXPECT_EQ(fast->literals[i].start, tokens->literals[i].start) << i;
        EXPECT_EQ(fast->literals[i].length, tokens->literals[i].length) << i;
    }
}

TEST(BatchShape, IsTheShapeTheTokensGive) {
    const char* const texts[] = {
        "SELECT * FROM T WHERE A = 1 AND B = 'x' AND C = N'y' AND D = 2.5 AND E = .5 AND F = 1e3",
        "SELECT abc123, x12 FROM T WHERE c = 12abc OR d = a.5 OR e = 'a''b' OR f=x'0A'",
        "INSERT INTO T (A,B) VALUES (-5,+7)--'comment' 3\r\nUPDATE T SET A=1/*'x' 2*/WHERE B=[a'b]AND\"c'd\"=4",
        "SELECT nA,N'x',n'y',N FROM T WHERE N'z'=Z",
        "SELECT 1<>2, 3<=4, 5>=6, 7!=8, 9!<10, 11!>12, 'a'||'b', x::y, 13<--14\n, 15",
        "SELECT $a, a$1, #t, @v, @@ROWCOUNT, _x1 FROM T WHERE a=@p1",
        "SELECT caché1, é2, x€3, \u0663 FROM T WHERE nombre = 'ñandú' AND a = 1\u00a02",
        "SELECT .\u0661 FROM T WHERE Importe * .\u0665 = 5 AND x = .é",
        "SELECT 'sin cerrar",
        "SELECT 'termina en comillas dobladas''",
        "SELECT N'termina en comillas dobladas''",
        "SELECT 'cerrada tras comillas dobladas'''",
        "SELECT ''''",
        "SELECT 'a' + 'b''",
        "SELECT [sin cerrar",
        "/* sin cerrar 'x' 1",
        "SELECT 12345678901234567890, 123456789012345678, 0.000, 1.e5, 1e+, 2E-3x",
        "",
        "   \t\r\n",
        "a",
        "'x'",
        "7",
    };
    for (const char* text : texts) ExpectSameShape(QString::fromUtf8(text));
}

TEST(BatchShape, OfEveryStatementTheTestsSend) {
    const QStringList corpus = test::ReadCorpus(QStringLiteral(QZ_SOURCE_DIR "/tests/outside/corpus/statements.txt"));
    ASSERT_GT(corpus.size(), 100);
    for (const QString& statement : corpus) ExpectSameShape(statement);
}

}  // namespace
}  // namespace qz::sql
