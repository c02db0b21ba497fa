#pragma once

#include "outside/data/dialect/SqlTokenizer.h"

namespace qz::sql {

// Table and index definitions in SQLite's terms: text columns take the QZTEXT
// collation, IDENTITY primary keys become AUTOINCREMENT, CLUSTERED, ON [PRIMARY]
// and (max) go, INCLUDE columns join the index key, CREATE SYNONYM becomes a
// view. Statements other than CREATE and ALTER TABLE ... ADD are left alone.
void RewriteDdl(QVector<SqlToken>& tokens, qsizetype first);

// SQL Server's text types (CHAR, VARCHAR, NCHAR, NVARCHAR, TEXT, NTEXT, SYSNAME), any case.
bool IsTextTypeName(QStringView name);

}  // namespace qz::sql
