/*
 * Splits a report formula into tokens (braced table-and-column fields, quoted text, numbers, @
 * references, words and a few symbols) and turns number tokens into values. Lexer walks the text
 * once with a single cursor, skips blanks and chooses each token by its first character; every
 * token records its 1-based position. Malformed input goes through RaiseFormulaError. The token
 * list always ends with a default-constructed token placed one past the text's length.
 */
#include "outside/report/FormulaLexer.h"

#include "outside/report/ReportErrors.h"

#include <algorithm>

namespace qz::report {
namespace {

// Used for table names, plain words and @ names: letters, digits and underscore only.
bool IsTableChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Column names of the suite hold blanks and hyphens ("NUMERO ASIENTO",
// "DEBE-HABER"); nothing else that could close a bracketed SQL name.
bool IsColumnChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u' ' || c == u'-'; }

class Lexer {
public:
    explicit Lexer(const QString& formula) : text_(formula) {}

    // The closing token lets a parser stop without bounds checks, and its position points errors
    // at the end of the formula. An empty or all-blank formula yields only that token.
    std::vector<FormulaToken> run() {
        std::vector<FormulaToken> tokens;
        for (;;) {
            while (at_ < text_.size() && text_[at_].isSpace()) ++at_;
            if (at_ >= text_.size()) break;
            tokens.push_back(next());
        }
        FormulaToken end;
        end.position = static_cast<int>(text_.size()) + 1;
        tokens.push_back(end);
        return tokens;
    }

private:
    // A digit starts a number even if letters follow, and number() rejects that case. Anything
    // that is not a letter or underscore must be a symbol. For @, the position is taken before the
    // cursor moves, so it still names the @.
    FormulaToken next() {
        FormulaToken t;
        t.position = static_cast<int>(at_) + 1;
        const QChar c = text_[at_];
        if (c == u'{') {
            t.kind = FormulaToken::Kind::Field;
            t.field = field();
        } else if (c == u'\'' || c == u'"') {
            t.kind = FormulaToken::Kind::Text;
            t.text = quoted(c);
        } else if (c.isDigit()) {
            t.kind = FormulaToken::Kind::Number;
            t.text = number();
        } else if (c == u'@') {
            ++at_;
            t.kind = FormulaToken::Kind::Formula;
            t.text = word();
            if (t.text.isEmpty()) fail(t.position, QStringLiteral("falta el nombre de la fórmula después de @"));
        } else if (c.isLetter() || c == u'_') {
            t.kind = FormulaToken::Kind::Word;
            t.text = word();
        } else {
            t.kind = FormulaToken::Kind::Symbol;
            t.text = symbol();
        }
        return t;
    }

    // The field ends at the first '}' and the first dot splits table from column, so {A.B.C} fails
    // because its column "B.C" holds a dot. With no dot, or a dot at index 0, the table stays
    // empty and the field fails. The column may hold inner blanks but none at its ends: {MV.NUMERO
    // ASIENTO} passes and {MV. NUMERO} does not.
    FieldRef field() {
        const qsizetype open = at_;
        const qsizetype close = text_.indexOf(u'}', open);
        if (close < 0) fail(static_cast<int>(open) + 1, QStringLiteral("falta la llave de cierre del campo"));
        const QString inside = text_.mid(open + 1, close - open - 1);
        const qsizetype dot = inside.indexOf(u'.');
        FieldRef ref;
        if (dot > 0) {
            ref.table = inside.left(dot);
            ref.column = inside.mid(dot + 1);
        }
        const bool tableOk = !ref.table.isEmpty() && std::all_of(ref.table.begin(), ref.table.end(), IsTableChar);
        const bool columnOk = !ref.column.trimmed().isEmpty() && ref.column.trimmed() == ref.column &&
                              std::all_of(ref.column.begin(), ref.column.end(), IsColumnChar);
        if (!tableOk || !columnOk)
            fail(static_cast<int>(open) + 1,
                 QStringLiteral("el campo {%1} no es un nombre de la forma {TABLA.COLUMNA}").arg(inside));
        at_ = close + 1;
        return ref;
    }

    // A doubled quote stands for one: 'it''s' gives it's. The other quote character counts as
    // plain text. If the text runs out first, the error points at the opening quote.
    QString quoted(QChar quote) {
        const int start = static_cast<int>(at_) + 1;
        QString value;
        for (++at_; at_ < text_.size(); ++at_) {
            if (text_[at_] != quote) {
                value += text_[at_];
            } else if (at_ + 1 < text_.size() && text_[at_ + 1] == quote) {
                value += quote;
                ++at_;
            } else {
                ++at_;
                return value;
            }
        }
        fail(start, QStringLiteral("falta la comilla de cierre del texto"));
    }

    // "12.50" is one token, but "12.", "1.2.3" and "3x" fail. A letter or dot right after the
    // digits is an error rather than the start of the next token.
    QString number() {
        const qsizetype start = at_;
        while (at_ < text_.size() && text_[at_].isDigit()) ++at_;
        if (at_ + 1 < text_.size() && text_[at_] == u'.' && text_[at_ + 1].isDigit()) {
            ++at_;
            while (at_ < text_.size() && text_[at_].isDigit()) ++at_;
        }
        if (at_ < text_.size() && (text_[at_].isLetter() || text_[at_] == u'.'))
            fail(static_cast<int>(start) + 1, QStringLiteral("el número está mal escrito"));
        return text_.mid(start, at_ - start);
    }

    QString word() {
        const qsizetype start = at_;
        while (at_ < text_.size() && IsTableChar(text_[at_])) ++at_;
        return text_.mid(start, at_ - start);
    }

    // Only <> takes two characters, and a lone < or > is rejected. '-' is always a symbol, because
    // numbers never carry their sign; NumberValue applies it.
    QString symbol() {
        const QChar c = text_[at_];
        if (c == u'<' && at_ + 1 < text_.size() && text_[at_ + 1] == u'>') {
            at_ += 2;
            return QStringLiteral("<>");
        }
        static const QString single = QStringLiteral("=&(),-");
        if (!single.contains(c))
            fail(static_cast<int>(at_) + 1, QStringLiteral("el carácter «%1» no corresponde a una fórmula").arg(c));
        ++at_;
        return QString(c);
    }

    [[noreturn]] void fail(int position, const QString& what) const { RaiseFormulaError(text_, position, what); }

    // Held by reference, so the formula must outlive the Lexer. TokenizeFormula keeps the formula
    // alive by using a temporary Lexer.
    const QString& text_;
    qsizetype at_ = 0;
};

}  // namespace

// Uppercased so that {ma.codigo} and {MA.CODIGO} give the same key. braced() keeps the original
// case.
QString FieldRef::key() const { return (table + u'.' + column).toUpper(); }

QString FieldRef::braced() const { return u'{' + table + u'.' + column + u'}'; }

std::vector<FormulaToken> TokenizeFormula(const QString& formula) { return Lexer(formula).run(); }

// Digits without a dot that fit int32 become an integer, including "-2147483648" when negative.
// Others, such as "2147483648" or "1.5", go to Currency::parsePlain, and a value it rejects is
// reported as too large.
Variant NumberValue(const QString& formula, const FormulaToken& token, bool negative) {
    const QString digits = negative ? u'-' + token.text : token.text;
    if (!digits.contains(u'.')) {
        bool ok = false;
        const int32_t whole = digits.toInt(&ok);
        if (ok) return Variant(whole);
    }
    const std::optional<Currency> amount = Currency::parsePlain(digits);
    if (!amount) RaiseFormulaError(formula, token.position, QStringLiteral("el número %1 es demasiado grande").arg(digits));
    return Variant(*amount);
}

void FormulaCursor::fail(const FormulaToken& at, const QString& what) const {
    RaiseFormulaError(formula_, at.position, what);
}

// The message shows at most 160 characters plus an ellipsis, but the position still counts within
// the whole formula.
void RaiseFormulaError(const QString& formula, int position, const QString& what) {
    constexpr int kShown = 160;
    const QString shown = formula.size() > kShown ? formula.left(kShown) + QStringLiteral("…") : formula;
    RaiseReportError(kErrReportFormula, QStringLiteral("La fórmula no se puede leer: %1 (posición %2).\n%3")
                                            .arg(what)
                                            .arg(position)
                                            .arg(shown));
}

}  // namespace qz::report
