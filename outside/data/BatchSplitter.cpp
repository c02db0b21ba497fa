#include "outside/data/BatchSplitter.h"

namespace qz::sql {

QStringList SplitBatch(const QString& sqlServerBatch) { return {sqlServerBatch.trimmed()}; }

}  // namespace qz::sql
