/*
 * Checks the LIKE that RegisterSqliteExtensions installs against a table of cases, each answered
 * as SQL Server would. Memoria holds a fresh in-memory connection with only the extensions
 * registered. Its like method binds the text, pattern and escape as parameters, so patterns reach
 * the engine untranslated. Each case runs once as given and once wrapped in ñ and Ñ, so the
 * byte-by-byte path and the Unicode path must agree.
 */
#include "outside/data/dialect/SqliteDialect.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qz::sql {
namespace {

// LIKE as SQL Server answers it. Each case runs twice: on plain ASCII texts,
// which are matched byte by byte, and with a non-ASCII letter added at both
// ends of text and pattern, which takes the Unicode road; both must agree.
struct CasoLike {
    const char* nombre;
    const char* texto;
    const char* patron;
    const char* escape;  // nullptr: no ESCAPE clause
    bool coincide;
};

// Worked cases: "%aab" against "aaab" first fails at the third character and has to retry one
// place later. "ab%ba" needs at least four characters, so "aba" fails. With escape "!", the
// pattern "%a!b%" means %ab%, which "a!b" does not contain.
const CasoLike kCasos[] = {
    {"case is ignored", "Caja Central", "%CAJA%cen%", nullptr, true},
    {"words in order", "CAJA CENTRAL", "%central%caja%", nullptr, false},
    {"one character", "CAJA", "c_ja", nullptr, true},
    {"one character is not none", "CJA", "c_ja", nullptr, false},
    {"a set", "CAJA 7", "caja [0-9]", nullptr, true},
    {"a set in upper case", "caja b", "caja [A-C]", nullptr, true},
    {"a negated set", "caja 7", "caja [^0-9]", nullptr, false},
    {"a listed set", "caja x", "caja [xyz]", nullptr, true},
    {"an unclosed bracket is itself", "a[b", "a[b", nullptr, true},
    {"a closing bracket first in a set", "a]", "a[]]", nullptr, true},
    {"an escaped percent", "50% OFF", "50!% off", "!", true},
    {"an escaped percent is not a run", "50 OFF", "50!%%", "!", false},
    {"an escape in upper case", "AXB", "aXxb", "X", true},
    {"trailing runs", "abc", "abc%%", nullptr, true},
    {"an empty pattern", "abc", "", nullptr, false},
    {"an empty text", "", "%", nullptr, true},
    {"backtracking", "aaab", "%aab", nullptr, true},
    {"the whole text", "caja", "CAJA", nullptr, true},
    {"the whole text, not more", "cajas", "caja", nullptr, false},
    {"a prefix and a suffix", "caja central", "caja%tral", nullptr, true},
    {"prefix and suffix do not overlap", "aba", "ab%ba", nullptr, false},
    {"a suffix", "caja central", "%TRAL", nullptr, true},
    {"the same word twice", "abab", "%ab%ab%", nullptr, true},
    {"the same word twice, once there", "xab", "%ab%ab%", nullptr, false},
    {"a word with the escape character in it", "a!b", "%a!b%", "!", false},
    {"a word that is the text's start only", "ab", "b%", nullptr, false},
};

class Memoria {
public:
    Memoria() {
        sqlite3_open(":memory:", &db_);
        RegisterSqliteExtensions(db_);
    }
    ~Memoria() { sqlite3_close(db_); }
    Memoria(const Memoria&) = delete;
    Memoria& operator=(const Memoria&) = delete;

    // A null escape picks the statement without ESCAPE. The result is 1 or 0, or -1 when the step
    // yields no row, so an engine error cannot pass for a plain mismatch.
    int like(const QString& texto, const QString& patron, const char* escape) {
        const QByteArray sql = escape ? QByteArray("SELECT ?1 LIKE ?2 ESCAPE ?3") : QByteArray("SELECT ?1 LIKE ?2");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr);
        const QByteArray t = texto.toUtf8(), p = patron.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, p.constData(), -1, SQLITE_TRANSIENT);
        if (escape) sqlite3_bind_text(st, 3, escape, -1, SQLITE_TRANSIENT);
        const int resultado = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return resultado;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(SqliteLike, AsciiYUnicodeDanLoMismoQueElServidor) {
    Memoria db;
    for (const CasoLike& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        const QString texto = QString::fromUtf8(c.texto), patron = QString::fromUtf8(c.patron);
        EXPECT_EQ(db.like(texto, patron, c.escape), c.coincide ? 1 : 0);
        // Wrapping an empty pattern would make it non-empty, so the wrapped run would no longer
        // test what the case names.
        if (*c.patron == '\0') continue;
        const QString n = QStringLiteral("ñ");
        // Using ñ in the text and Ñ in the pattern makes the wrapped run also check case folding
        // beyond ASCII.
        EXPECT_EQ(db.like(n + texto + n, QStringLiteral("Ñ") + patron + QStringLiteral("Ñ"), c.escape),
                  c.coincide ? 1 : 0);
    }
}

}  // namespace
}  // namespace qz::sql
