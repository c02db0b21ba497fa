/*
 * Converts statements to and from one-line corpus entries, reads corpus files, and records
 * statements when QZ_SENTENCIAS names a file. CorpusLine escapes backslash, CR, LF, tab and NUL so
 * each statement fits on one line; StatementOfCorpusLine undoes this; ReadCorpus decodes each
 * non-empty line. Recording is set up during static initialization, which registers Record with
 * ado::SetStatementObserver.
 */
#include "tests/support/StatementCorpus.h"

#include "outside/data/ado/Connection.h"

#include <QFile>

#include <cstdio>

namespace qz::test {

QString CorpusLine(const QString& statement) {
    QString line;
    line.reserve(statement.size());
    for (const QChar c : statement) {
        switch (c.unicode()) {
        case u'\\': line += QLatin1String("\\\\"); break;
        case u'\n': line += QLatin1String("\\n"); break;
        case u'\r': line += QLatin1String("\\r"); break;
        case u'\t': line += QLatin1String("\\t"); break;
        case u'\0': line += QLatin1String("\\0"); break;
        default: line += c;
        }
    }
    return line;
}

QString StatementOfCorpusLine(const QString& line) {
    QString statement;
    statement.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A lone backslash at the end of the line is kept as is.
        if (line[i] != u'\\' || i + 1 == line.size()) {
            statement += line[i];
            continue;
        }
        switch (line[++i].unicode()) {
        case u'n': statement += u'\n'; break;
        case u'r': statement += u'\r'; break;
        case u't': statement += u'\t'; break;
        case u'0': statement += QChar(u'\0'); break;
        // Any other escaped character stands for itself, so "\\\\" yields a single backslash.
        default: statement += line[i];
        }
    }
    return statement;
}

QStringList ReadCorpus(const QString& path) {
    QFile file(path);
    QStringList statements;
    if (!file.open(QIODevice::ReadOnly)) return statements;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) statements << StatementOfCorpusLine(QString::fromUtf8(line));
    return statements;
}

namespace {

// With QZ_SENTENCIAS naming a file, every test program that uses the data
// layer appends the statements it sends to it, one write per statement (the
// test programs run at once).
std::FILE* gCorpus = nullptr;

void Record(const QString& statement) {
    const QByteArray line = CorpusLine(statement).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), gCorpus);
    std::fflush(gCorpus);
}

const bool kRecording = [] {
    const QByteArray path = qgetenv("QZ_SENTENCIAS");
    if (path.isEmpty()) return false;
    gCorpus = std::fopen(path.constData(), "a");
    if (!gCorpus) return false;
    // A 1 MiB buffer holds any shorter line whole, so the fflush in Record sends it in a single
    // write.
    std::setvbuf(gCorpus, nullptr, _IOFBF, 1 << 20);
    ado::SetStatementObserver(&Record);
    return true;
}();

}  // namespace

}  // namespace qz::test
