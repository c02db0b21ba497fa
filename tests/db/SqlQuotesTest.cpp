/*
 * Checks ReplaceOutsideQuotes and IndexOutsideQuotes against reference answers built by splitting
 * the text with SplitQuoted and by searching MaskQuoted's form of it. Fixed texts cover doubled
 * quotes, an unclosed literal, adjacent matches, a non-ASCII letter and empty text; a seeded
 * generator then builds thousands of texts from quote and word fragments.
 */
#include "db/SqlQuotes.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// The rewriting of SQL texts searches them outside their quoted literals
// without taking them apart. It must answer as taking them apart does: the
// text split into stretches, each plain one searched with Qt's own
// case-insensitive search.
QString ReplacedStretchByStretch(const QString& sql, const QString& find, const QString& with) {
    QString out;
    for (const SqlStretch& stretch : SplitQuoted(sql)) {
        // Quoted stretches pass through unchanged, and an empty search word leaves every stretch
        // as it is.
        if (stretch.quoted || find.isEmpty()) {
            out += stretch.text;
            continue;
        }
        QString plain = stretch.text;
        // The search resumes just past the inserted text, so the replacement is never searched
        // again; replacing "@Admin_" with "" in "@ad@admin_MIN_" gives "@adMIN_", whose match
        // across the cut starts before the resume point and is left alone.
        for (qsizetype at = plain.indexOf(find, 0, Qt::CaseInsensitive); at >= 0;
             at = plain.indexOf(find, at + with.size(), Qt::CaseInsensitive))
            plain.replace(at, find.size(), with);
        out += plain;
    }
    return out;
}

int IndexInMask(const QString& sql, const QString& find, int from) {
    // The reference for IndexOutsideQuotes: Qt's case-insensitive search run on MaskQuoted's form
    // of the text.
    return static_cast<int>(MaskQuoted(sql).indexOf(find, from, Qt::CaseInsensitive));
}

TEST(SqlQuotes, SearchesAndReplacesOutsideLiteralsAsSplittingTheTextWould) {
    // The Kelvin sign is a non-ASCII letter, so both sides must agree on Qt's case-insensitive
    // rules, not on ASCII ones only.
    const QString kelvin = QString(QChar(0x212A));
    const QString texts[] = {
        "SELECT * FROM @ADMIN_MV_ASIENTOS WHERE TC = '@admin_x' AND x = @Admin_Y",
        "INSERT INTO t VALUES ('it''s @ADMIN_', @admin_z) -- '@ADMIN_",
        "SELECT '@ADMIN_ never closed",
        "@ADMIN_@ADMIN_'@ADMIN_'@ADMIN_",
        "'''' @ADMIN_ ''",
        "SELECT 1 FROM MA_CUENTAS WHERE x = '' OR y = 'MA_CUENTAS'",
        "@ADMIN" + kelvin + "_ADMIN_",
        "",
    };
    const QString words[] = {"@Admin_", "MA_CUENTAS", "'", "''", "A", kelvin};
    for (const QString& sql : texts) {
        for (const QString& find : words) {
            SCOPED_TRACE((sql + " / " + find).toStdString());
            EXPECT_EQ(ReplaceOutsideQuotes(sql, find, "<>"), ReplacedStretchByStretch(sql, find, "<>"));
            // Every start position is tried, including sql.size(), one past the last character.
            for (int from = 0; from <= sql.size(); ++from)
                ASSERT_EQ(IndexOutsideQuotes(sql, find, from), IndexInMask(sql, find, from)) << from;
        }
    }
    // Texts of quotes and the word's pieces, at random.
    const QString pieces[] = {"'", "''", "@ad", "MIN_", "@admin_", " ", "x", "M" + kelvin};
    uint32_t dice = 11;
    for (int round = 0; round < 3000; ++round) {
        QString sql;
        for (int i = 0; i < 8; ++i) {
            // A fixed linear congruential generator seeded with 11 makes the 3000 texts the same
            // on every run, so a failure can be replayed; bits 16 and up pick one of the eight
            // pieces.
            dice = dice * 1103515245u + 12345u;
            sql += pieces[(dice >> 16) % std::size(pieces)];
        }
        ASSERT_EQ(ReplaceOutsideQuotes(sql, "@Admin_", ""), ReplacedStretchByStretch(sql, "@Admin_", ""))
            << sql.toStdString();
        ASSERT_EQ(IndexOutsideQuotes(sql, "@ADMIN_", 0), IndexInMask(sql, "@ADMIN_", 0)) << sql.toStdString();
    }
}

}  // namespace
}  // namespace qz
