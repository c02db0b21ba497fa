/*
 * Reads the bar's configuration from the program's kx000tm.ini, the environment and the command
 * line. User, computer and database names come from environment variables, or from "@DbName" on
 * the command line, with fixed fallbacks. From these names ResolveBarStyle builds candidate
 * section names and takes the first that holds a usable Styles number, with the file's first
 * styles section as a fallback. After that it tries the component library's reader, then a
 * per-database "Estilo" key, and finally 4. BarCaptionFontName uses the same names to find the
 * caption font.
 */
#include "controls/actionbar/ModUtilKitBar.h"

#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "base/Variant.h"
#include "base/VbError.h"
#include "core/Skin.h"
#include "outside/components/ArchivoIni.h"
#include "outside/components/DatosEquipo.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <exception>
#include <optional>

namespace qz {

namespace {

const QString kIni = QStringLiteral("kx000tm.ini");
// Every value read through ReadBarIniValue is cut to this many characters.
constexpr qsizetype kIniValueLength = 1023;

// The first of the environment variables that is set, trimmed.
QString FirstVariable(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // A blank or all-space variable counts as unset, so the next name is tried.
        const QString value = VbTrim(qEnvironmentVariable(name));
        if (!value.isEmpty()) return value;
    }
    return {};
}

// The number a value begins with, rounded to a 16-bit integer (halves to
// even); nullopt when it does not fit.
std::optional<int16_t> LeadingStyleNumber(const QString& value) {
    try {
        return CInt(Variant(LeadingNumber(value)));
    } catch (const VbError&) {
        return std::nullopt;
    }
}

QString SectionOfLine(const QString& line) {
    const QString t = VbTrim(line);
    // The trimmed line needs brackets at both ends: "[]" or any shorter line gives empty, and "
    // [ABStyles] " gives "ABStyles".
    if (t.size() < 3 || !t.startsWith(u'[') || !t.endsWith(u']')) return {};
    return t.mid(1, t.size() - 2);
}

// The workstation user's own style setting, read through the component
// library: "0" when it finds none.
QString LibraryStylesValue() {
    return gArchivoIni().LeeValor(kIni, gDatosEquipo().UsuarioEquipo().toUpper() + QStringLiteral("Styles"),
                                  QStringLiteral("Styles"), QStringLiteral("0"));
}

BarLibraryStylesReader& LibraryStylesReader() {
    // A function-local static, so a reader installed by SetBarLibraryStylesReaderForTest stays
    // until it is replaced; an empty reader sends ResolveBarStyle to LibraryStylesValue.
    static BarLibraryStylesReader reader;
    return reader;
}

// One step of the style resolution: a step that fails gives an empty result
// and the resolution goes on with the next source.
template <class Step>
auto Tolerant(Step step) -> decltype(step()) {
    // Both VbError and standard exceptions become a default-constructed result, which is an empty
    // string for the QString steps.
    try {
        return step();
    } catch (const VbError&) {
    } catch (const std::exception&) {
    }
    return {};
}

}  // namespace

QString NormalizeBarFolder(const QString& path) {
    QString folder = VbTrim(path);
    if (folder.isEmpty()) return {};
    // Either separator counts as a trailing one; "/opt/app" becomes "/opt/app/".
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    return folder;
}

QString ResolveBarIniPath(const QString& name) {
    const QString trimmed = VbTrim(name);
    if (trimmed.isEmpty()) return {};
    // A bare file name is looked up in the program folder; anything containing a separator is used
    // as given, whether relative or not.
    if (!trimmed.contains(u'/') && !trimmed.contains(u'\\')) return NormalizeBarFolder(ProgramFolder()) + trimmed;
    return trimmed;
}

QString ReadBarIniValue(const QString& file, const QString& section, const QString& key, const QString& porDefecto) {
    const QString path = ResolveBarIniPath(file);
    if (path.isEmpty()) return porDefecto;
    const QString value = gArchivoIni().LeeValor(path, section, key, QString());
    // A missing key and a key set to nothing both yield porDefecto.
    return value.isEmpty() ? porDefecto : value.left(kIniValueLength);
}

QString GetBarUserName() {
    const QString user = FirstVariable({"USERNAME", "USER", "LOGNAME"});
    return user.isEmpty() ? QStringLiteral("DEFAULT") : user;
}

QString GetBarComputerName() {
    const QString computer = FirstVariable({"COMPUTERNAME"});
    // With COMPUTERNAME unset, the host name that Qt reports is used.
    return computer.isEmpty() ? QSysInfo::machineHostName() : computer;
}

QString GetBarDbName() {
    // The command line wins over the environment, and "DEFAULT" stands in when neither gives a
    // name.
    QString db = GetBarCommandLineValue(QStringLiteral("@DbName"));
    if (db.isEmpty()) db = FirstVariable({"KRV_DBNAME", "GDBNAME", "DBNAME"});
    return db.isEmpty() ? QStringLiteral("DEFAULT") : db;
}

QString GetBarCommandLine() {
    if (!QCoreApplication::instance()) return {};
    // Skips the program path in argument 0; the rest are joined with single blanks, so each
    // argument's own quoting is not kept.
    return QCoreApplication::arguments().mid(1).join(u' ');
}

QString CommandLineValue(const QString& commandLine, const QString& key) {
    const QString cmd = VbTrim(commandLine);
    const QString k = VbTrim(key).toUpper();
    if (cmd.isEmpty() || k.isEmpty()) return {};
    // p is 1-based and 0 means the key is absent; only the first occurrence is examined.
    const int p = InStrText(1, cmd, k);
    if (p == 0) return {};
    // Trace: with the command line "@DbName = \"DB1\"; x=1" and key "@dbname", the rest after the
    // key is "= \"DB1\"; x=1", the value before ";" is "\"DB1\"", and stripping the quotes leaves
    // DB1.
    const QString rest = VbTrim(Mid(cmd, p + static_cast<int>(k.size())));
    // If the text after the first occurrence does not start with "=", there is no value, even when
    // the key appears again later with one.
    if (!rest.startsWith(u'=')) return {};
    QString value = rest.mid(1);
    if (const qsizetype semicolon = value.indexOf(u';'); semicolon >= 0) value = value.left(semicolon);
    value = VbTrim(value);
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
    return VbTrim(value);
}

QString GetBarCommandLineValue(const QString& key) { return CommandLineValue(GetBarCommandLine(), key); }

int ReadStylesValue(const QString& file, const QString& section) {
    if (VbTrim(section).isEmpty()) return -1;
    const QString value = VbTrim(ReadBarIniValue(file, section, QStringLiteral("Styles"), QString()));
    if (value.isEmpty()) return -1;
    const auto n = LeadingStyleNumber(value);
    // A value that is not a 16-bit number, or lies outside 0 to 99, reads as -1, the same as a
    // missing key.
    return n && *n >= 0 && *n <= 99 ? *n : -1;
}

QStringList StylesSectionCandidates(const QString& user, const QString& db, const QString& computer) {
    const QString u = VbTrim(user).toUpper();
    const QString d = VbTrim(db).toUpper();
    const QString pc = VbTrim(computer).toUpper();
    const QString styles = QStringLiteral("Styles");
    QStringList candidates;
    // For user U1, database DB and computer PC the order is U1Styles, PC|U1Styles, U1_DBStyles,
    // PC|U1_DBStyles, DB_DBStyles; a blank user leaves only the last one.
    if (!u.isEmpty()) candidates << u + styles;
    if (!u.isEmpty() && !pc.isEmpty()) candidates << pc + u'|' + u + styles;
    if (!u.isEmpty() && !d.isEmpty()) candidates << u + u'_' + d + styles;
    if (!u.isEmpty() && !d.isEmpty() && !pc.isEmpty()) candidates << pc + u'|' + u + u'_' + d + styles;
    // The database name twice, as the suite's other programs look it up.
    if (!d.isEmpty()) candidates << d + u'_' + d + styles;
    return candidates;
}

QString FindStylesSection(const QString& file, const QString& user, const QString& db) {
    // The first candidate with a usable number wins; if none has one, the first section in the
    // file named like a styles section is returned, even when its value is not usable.
    for (const QString& candidate : StylesSectionCandidates(user, db, GetBarComputerName()))
        if (ReadStylesValue(file, candidate) != -1) return candidate;
    return FindFirstStylesSection(file);
}

QString FindFirstStylesSection(const QString& file) {
    const QString path = ResolveBarIniPath(file);
    if (path.isEmpty()) return {};
    // The path is matched to an existing file without regard to case before opening; a failed open
    // returns empty.
    QFile ini(FindFileIgnoringCase(path));
    if (!ini.open(QIODevice::ReadOnly)) return {};
    while (!ini.atEnd()) {
        QByteArray line = ini.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        // The raw bytes are decoded as Windows-1252 before the line is checked for a section
        // header.
        const QString section = SectionOfLine(FromCp1252(line));
        // The last six letters are compared without case, so a section named just "Styles" also
        // matches.
        if (section.right(6).toUpper() == QLatin1String("STYLES")) return section;
    }
    return {};
}

int16_t SkinToStyle(int16_t skin) { return TemaDeEstilo(skin); }

void SetBarLibraryStylesReaderForTest(BarLibraryStylesReader reader) { LibraryStylesReader() = std::move(reader); }

int16_t ResolveBarStyle(const QString& user, const QString& db) {
    QString u = VbTrim(user).toUpper();
    // A blank argument is replaced by the environment name; if that lookup fails, the name stays
    // empty and the search goes on.
    if (u.isEmpty()) u = Tolerant([] { return GetBarUserName().toUpper(); });
    QString d = VbTrim(db).toUpper();
    if (d.isEmpty()) d = Tolerant([] { return GetBarDbName().toUpper(); });
    const QString section = Tolerant([&] { return FindStylesSection(kIni, u, d); });
    QString value;
    if (!section.isEmpty())
        value = Tolerant([&] { return VbTrim(ReadBarIniValue(kIni, section, QStringLiteral("Styles"), QString())); });
    // The library reader is used only when no section gave a value, and the per-database
    // UtilKitBar_ key only when the reader also gave nothing.
    if (value.isEmpty()) {
        value = Tolerant([] { return LibraryStylesReader() ? LibraryStylesReader()() : LibraryStylesValue(); });
        if (value.isEmpty())
            value = Tolerant([&] {
                return VbTrim(ReadBarIniValue(kIni, QStringLiteral("UtilKitBar_") + d, QStringLiteral("Estilo"), QString()));
            });
    }
    // With every source empty the style number is 4; a value without a leading number converts as
    // 0 before SkinToStyle.
    if (value.isEmpty()) value = QStringLiteral("4");
    return SkinToStyle(LeadingStyleNumber(value).value_or(0));
}

QString BarCaptionFontName() {
    // Built from the environment user and database, not from any caller's arguments; for user U1
    // and database DB the section is U1_DBFont.
    const QString section =
        GetBarUserName().toUpper() + u'_' + GetBarDbName().toUpper() + QStringLiteral("Font");
    // There is no Tolerant wrapper here, so errors from the name lookups or the ini read reach the
    // caller.
    const QString font = VbTrim(ReadBarIniValue(kIni, section, QStringLiteral("Font"), QStringLiteral("Segoe UI")));
    return font.isEmpty() ? QStringLiteral("Segoe UI") : font;
}

}  // namespace qz
