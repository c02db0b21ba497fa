#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace qz {

// How the action bar finds, for a user and a database, its colour style and
// caption font in the suite's INI file "kx000tm.ini". Nothing is cached:
// every call reads the file, the environment and the command line again.

// Trimmed, with "/" added unless empty or already ending in "/" or "\".
QString NormalizeBarFolder(const QString& path);
// A bare name lives in the program folder; a name with a folder stays as it
// is; a blank name gives an empty path.
QString ResolveBarIniPath(const QString& name);
// The stored value, cut to 1,023 characters; `porDefecto` for a missing file,
// section or key and for an empty value.
QString ReadBarIniValue(const QString& file, const QString& section, const QString& key, const QString& porDefecto);

// The user the INI sections are named after: USERNAME, else (on this
// platform) USER or LOGNAME, trimmed; "DEFAULT" when none is set.
QString GetBarUserName();
// The workstation: COMPUTERNAME, else the host name.
QString GetBarComputerName();
// The database: "@DbName" of the command line, else KRV_DBNAME, GDBNAME or
// DBNAME; "DEFAULT" when none is set.
QString GetBarDbName();
// The program's command line, its arguments joined by blanks.
QString GetBarCommandLine();
// The value after `key` and "=" up to ";" in `commandLine`, the key found
// without regard to case (its first occurrence only), one pair of enclosing
// double quotes removed; empty when missing.
QString CommandLineValue(const QString& commandLine, const QString& key);
QString GetBarCommandLineValue(const QString& key);

// The style number of a section's "Styles" key: 0 to 99, or -1 when the
// section is blank, the value empty, or its leading number out of range.
int ReadStylesValue(const QString& file, const QString& section);
// The sections tried for a user, database and workstation, in order.
QStringList StylesSectionCandidates(const QString& user, const QString& db, const QString& computer);
// The first candidate whose style number is valid, else the first section of
// the file whose name ends in "STYLES"; empty when none.
QString FindStylesSection(const QString& file, const QString& user, const QString& db);
QString FindFirstStylesSection(const QString& file);

// A skin number of the INI file as a bar style (1 to 5).
int16_t SkinToStyle(int16_t skin);
// The style for a user and a database (either may be empty: the
// environment's are taken), 1 to 5. Never fails: a source whose reading
// fails counts as empty and the next one is tried; the last resort is style 5.
int16_t ResolveBarStyle(const QString& user, const QString& db);

// Tests stand in for the component library's reading of the workstation
// user's style; an empty function restores the library.
using BarLibraryStylesReader = std::function<QString()>;
void SetBarLibraryStylesReaderForTest(BarLibraryStylesReader reader);

// The caption font of the environment's user and database ("Segoe UI" when
// none is set).
QString BarCaptionFontName();

}  // namespace qz
