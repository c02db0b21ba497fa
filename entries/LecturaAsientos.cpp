/*
 * Reads the text of SQL statements back to find inserts into MV_ASIENTOS and deletions from it. It
 * works over a SQL tokenizer's tokens rather than raw characters, so quoted values and comments
 * are never taken for syntax. Tokens keeps only the significant tokens and maps each one back to
 * the full stream. The readers walk an index k forward through them: the table name, the column
 * list, the VALUES rows, or the rest of a DELETE up to the next statement. Each reader moves k by
 * reference, so callers go on scanning from the first token not yet read.
 */
#include "entries/LecturaAsientos.h"

#include "base/Text.h"
#include "outside/data/dialect/SqlTokenizer.h"

#include <QSet>

namespace qz {

namespace {

using sql::SqlToken;

// The significant tokens of a text (no blanks, no comments), each with its
// place among all the tokens so the text between two can be taken back.
class Tokens {
public:
    explicit Tokens(const QString& texto) : todos_(sql::TokenizeSql(texto)) {
        for (qsizetype i = 0; i < todos_.size(); ++i)
            if (!todos_[i].isBlankOrComment()) indices_.push_back(i);
    }
    qsizetype size() const { return indices_.size(); }
    const SqlToken& operator[](qsizetype k) const {
        // An index out of range yields an empty token instead of failing. Readers can therefore
        // probe past the end without checking bounds, since every isName or isSymbol test on it is
        // false.
        static const SqlToken vacio;
        return k >= 0 && k < size() ? todos_[indices_[k]] : vacio;
    }
    // The text from just after significant token k to just before token end, as written.
    QString TextoEntre(qsizetype k, qsizetype end) const {
        // k must be a valid index. An end past the last significant token runs to the end of the
        // stream. In "DELETE FROM T WHERE X=1", with k on T and end at size(), the result is "
        // WHERE X=1".
        const qsizetype desde = indices_[k] + 1;
        const qsizetype hasta = end < size() ? indices_[end] : todos_.size();
        return sql::JoinedText(todos_, desde, hasta);
    }

private:
    QVector<SqlToken> todos_;
    std::vector<qsizetype> indices_;
};

bool EsTablaDeAsientos(const QString& nombre) {
    QString tabla = nombre;
    // The 7-character prefix is removed in any case. The comparison is then made on the whole
    // name, so "@ADMIN_MV_ASIENTOS" matches and MV_ASIENTOSCCOSTO does not.
    if (tabla.startsWith(QLatin1String("@ADMIN_"), Qt::CaseInsensitive)) tabla = tabla.mid(7);
    return EqualsText(tabla, QStringLiteral("MV_ASIENTOS"));
}

// A table name at k ("dbo.[MV_ASIENTOS]"): whether it names the entry
// rows; k moves past it.
bool LeeTablaDeAsientos(const Tokens& t, qsizetype& k) {
    QString ultimo;
    // Dotted parts are read one by one and only the last is kept, so "dbo.[MV_ASIENTOS]" is judged
    // by "MV_ASIENTOS". A name not followed by a dot ends the walk, with k just past it.
    while (t[k].isName()) {
        ultimo = sql::UnquotedText(t[k]);
        ++k;
        if (!t[k].isSymbol('.')) break;
        ++k;
    }
    // When the token at k is not a name at all, for example "(", ultimo stays empty and the answer
    // is false.
    return !ultimo.isEmpty() && EsTablaDeAsientos(ultimo);
}

// The items of the parenthesised list opening at k, split at the commas of
// its own level; k moves past its ")". Each item is the tokens' texts.
bool LeeLista(const Tokens& t, qsizetype& k, std::vector<std::vector<SqlToken>>& items) {
    if (!t[k].isSymbol('(')) return false;
    ++k;
    int nivel = 0;
    // The list starts with one empty item, so "()" yields a single empty item rather than none.
    items.assign(1, {});
    for (; k < t.size(); ++k) {
        const SqlToken& token = t[k];
        if (token.isSymbol('(')) ++nivel;
        // The test uses the level before the decrement, so only a ")" at level 0 closes the list.
        // In "(a,(b,c))" the inner ")" drops the level from 1 to 0 and is kept in the item; the
        // outer one closes.
        if (token.isSymbol(')') && nivel-- == 0) {
            ++k;
            return true;
        }
        if (token.isSymbol(',') && nivel == 0) {
            items.emplace_back();
            continue;
        }
        // Commas and parentheses at inner levels stay inside the current item's tokens.
        items.back().push_back(token);
    }
    // If the tokens run out before the closing ")", the read fails and k is left at size().
    return false;
}

QString Valor(const std::vector<SqlToken>& item) {
    // A single quoted token is unquoted. Anything else, such as "- 1" or "GETDATE ( )", is the
    // concatenation of its tokens' texts, so any blanks between them are lost.
    if (item.size() == 1 && item.front().isText()) return sql::UnquotedText(item.front());
    QString texto;
    for (const SqlToken& token : item) texto += token.text;
    return texto;
}

void LeeColumnas(const Tokens& t, qsizetype& k, InsertAsiento& insert) {
    std::vector<std::vector<SqlToken>> items;
    if (!LeeLista(t, k, items)) {
        insert.ilegible = QStringLiteral("no lista sus columnas");
        return;
    }
    for (const auto& item : items) {
        // Each column must be exactly one name token. An expression, or the empty item that "()"
        // gives, makes the insert unreadable.
        if (item.size() != 1 || !item.front().isName()) {
            insert.ilegible = QStringLiteral("su lista de columnas no se puede leer");
            return;
        }
        insert.columnas << sql::UnquotedText(item.front());
    }
}

void LeeValores(const Tokens& t, qsizetype& k, InsertAsiento& insert) {
    // An insert that takes its rows from a query (INSERT ... SELECT) reads no rows.
    if (!t[k].isWord("VALUES")) {
        insert.conValores = false;
        return;
    }
    ++k;
    do {
        std::vector<std::vector<SqlToken>> items;
        if (!LeeLista(t, k, items)) {
            insert.ilegible = QStringLiteral("sus valores no se pueden leer");
            return;
        }
        QStringList fila;
        for (const auto& item : items) fila << Valor(item);
        // A count mismatch is recorded only when no earlier reason is set, so the first reason
        // wins. The row is kept either way.
        if (insert.ilegible.isEmpty() && fila.size() != insert.columnas.size())
            insert.ilegible = QStringLiteral("no da un valor por columna");
        // The loop goes on while a comma is followed by "(". Because ++k sits inside the
        // condition, a comma followed by anything else still leaves k past the comma.
        insert.filas.push_back(fila);
    } while (t[k].isSymbol(',') && t[++k].isSymbol('('));
}

// At parenthesis level 0, any of these words ends a DELETE's condition. "DELETE FROM MV_ASIENTOS
// WHERE X=1 INSERT ..." therefore stops before INSERT.
const QSet<QString> kInicioDeSentencia = {
    "INSERT", "UPDATE", "DELETE", "SELECT", "EXEC", "EXECUTE", "BEGIN", "COMMIT", "ROLLBACK",
    "DECLARE", "SET", "IF", "CREATE", "DROP", "ALTER", "TRUNCATE", "MERGE"};

// The first significant token after k that begins another statement.
qsizetype FinDeSentencia(const Tokens& t, qsizetype k) {
    int nivel = 0;
    for (; k < t.size(); ++k) {
        const SqlToken& token = t[k];
        if (token.isSymbol('(')) ++nivel;
        if (token.isSymbol(')')) --nivel;
        // A SELECT of a subquery lies inside parentheses, at level 1 or more, so it does not end
        // the statement.
        if (nivel == 0 && (token.isSymbol(';') ||
                           (token.kind == SqlToken::Kind::Word && sql::ContainsUpper(kInicioDeSentencia, token.text))))
            return k;
    }
    // When no statement follows, the condition runs to the end of the text.
    return t.size();
}

}  // namespace

int InsertAsiento::Columna(const QString& nombre) const {
    // The search is linear, so a column listed twice answers with its first position.
    for (int i = 0; i < columnas.size(); ++i)
        if (EqualsText(columnas[i], nombre)) return i;
    return -1;
}

std::vector<InsertAsiento> InsertsDeAsientos(const QString& sentencia) {
    const Tokens t(sentencia);
    std::vector<InsertAsiento> inserts;
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (!t[k].isWord("INSERT")) continue;
        qsizetype j = k + 1;
        if (t[j].isWord("INTO")) ++j;
        // An insert into another table is skipped, and the scan moves on by only one token.
        if (!LeeTablaDeAsientos(t, j)) continue;
        InsertAsiento insert;
        LeeColumnas(t, j, insert);
        LeeValores(t, j, insert);
        // Unreadable inserts are returned too, with ilegible saying why, so callers can tell them
        // apart from readable ones.
        inserts.push_back(insert);
        // The loop's ++k then lands on j, the first token the insert did not use.
        k = j - 1;
    }
    return inserts;
}

QStringList BorradosDeAsientos(const QString& sentencia) {
    const Tokens t(sentencia);
    QStringList condiciones;
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (!t[k].isWord("DELETE")) continue;
        qsizetype j = k + 1;
        if (t[j].isWord("FROM")) ++j;
        if (!LeeTablaDeAsientos(t, j)) continue;
        const qsizetype fin = FinDeSentencia(t, j);
        // j - 1 is the last token of the table name, so the condition begins right after the name
        // and is kept as written.
        condiciones << t.TextoEntre(j - 1, fin);
        // The scan resumes at the token that begins the next statement.
        k = fin - 1;
    }
    return condiciones;
}

}  // namespace qz
