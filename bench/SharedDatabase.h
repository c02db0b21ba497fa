#pragma once

#include <QString>

namespace qz::bench {

// The shared database object (gDB) open on a benchmark's database, and the
// program folder its files are read from, whatever another benchmark of the
// run left them on: each benchmark calls it before it measures. The user is
// an administrator of the database, as the database object's opening
// without the administrator check leaves it.
void UseSharedDatabase(const QString& database, const QString& programFolder);

// A program folder of this run's own, empty, for benchmarks that read no
// file of it.
const QString& RunFolder();

// Closes the shared database object's connection, if open.
void CloseSharedDatabase();

}  // namespace qz::bench
