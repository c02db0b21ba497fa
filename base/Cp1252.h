#pragma once

#include <QByteArray>
#include <QString>

namespace qz {

// The suite's text files (INI, connection registry, logs) are Windows-1252.
// Characters the code page cannot hold are written as '?'. The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the C1
// control of the same value, as Windows reads them, so every byte survives a
// read and a write.
QByteArray ToCp1252(const QString& text);
QString FromCp1252(const QByteArray& bytes);

} // namespace qz
