#pragma once

#include <QString>
#include <QStringList>

// The statements the tests send to the data layer, gathered into a corpus
// that a test replays (scripts/gather-statements.sh): one statement per
// line, with backslash, line ends, tabs and NUL escaped.
namespace qz::test {

QString CorpusLine(const QString& statement);
QString StatementOfCorpusLine(const QString& line);

// The statements of a corpus file, in its order.
QStringList ReadCorpus(const QString& path);

}  // namespace qz::test
