/*
 * Finds and reads a report definition file, a line-based format of [sections] and «key = value»
 * entries, into a ReportDefinition. ReadReportDefinition decodes the bytes and unifies line
 * endings. DefinitionReader then walks the lines once, and the current section decides which
 * handler reads each entry; a band section also picks the band that later entries fill. Every
 * measure passes through number(), every table and column name through a name pattern and every
 * expression through Expression::Parse, so each error names the report and line. A finished
 * definition must name its table and have a detail or report-header band.
 */
#include "outside/report/ReportDefinition.h"

#include "base/Cp1252.h"
#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "outside/report/ReportErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringList>

#include <optional>

namespace qz::report {

namespace {

const QString kExtension = QStringLiteral(".qzr");

struct PaperName {
    const char* name;
    double width;
    double height;
};
// Sizes in millimetres, width then height, picked by name in the Papel entry.
constexpr PaperName kPapers[] = {{"A4", 210, 297}, {"Carta", 215.9, 279.4}, {"Oficio", 215.9, 355.6}};

// A letter or underscore, then letters, digits or underscores. This is the only shape accepted for
// table, formula and report names, so none of them can carry a path separator or a quote.
const QRegularExpression& PlainName() {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

// Column names may also hold spaces and hyphens after a first word character. With Unicode
// properties, \w includes accented letters, e.g. «Fecha Alta» or «Año-Mes».
const QRegularExpression& ColumnName() {
    static const QRegularExpression re(QStringLiteral("^[\\w][\\w -]*$"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The choice covers the whole file: if any byte sequence is not valid UTF-8, the entire file is
// reread as Windows-1252. One leading byte-order mark is then dropped.
QString DecodeDefinition(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = FromCp1252(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

class DefinitionReader {
public:
    DefinitionReader(const QString& text, const QString& name) : lines_(text.split(u'\n')) { def_.name = name; }

    ReportDefinition run() {
        // lineNo_ is 1-based and stays a member so that fail() can name the line being read.
        for (lineNo_ = 1; lineNo_ <= lines_.size(); ++lineNo_) {
            const QString line = lines_[lineNo_ - 1].trimmed();
            // Lines are trimmed first, so indented entries, comments and sections read the same as
            // unindented ones.
            if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
            if (line.startsWith(u'[')) {
                section(line);
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            // eq <= 0 covers both a missing '=' and an empty key such as «= 5».
            if (eq <= 0) fail(QStringLiteral("se esperaba «clave = valor»"));
            entry(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
        // These checks run after the last line, so they name no line (failAt 0).
        if (def_.table.isEmpty()) failAt(0, QStringLiteral("falta la tabla del reporte ([Datos] Tabla = ...)"));
        if (!def_.band(BandKind::Detail).present && !def_.band(BandKind::ReportHeader).present)
            failAt(0, QStringLiteral("el reporte no tiene ninguna banda que imprimir"));
        return def_;
    }

private:
    enum class Section { None, Report, Data, Formulas, Band };

    // Section names compare through EqualsText. A band section marks its band present even if it
    // holds no entries, and a repeated band section appends to the same band.
    void section(const QString& line) {
        if (!line.endsWith(u']')) fail(QStringLiteral("falta el corchete de cierre de la sección"));
        const QString name = line.mid(1, line.size() - 2).trimmed();
        static const std::pair<const char*, BandKind> bands[] = {
            {"Encabezado", BandKind::ReportHeader}, {"EncabezadoPagina", BandKind::PageHeader},
            {"Detalle", BandKind::Detail},         {"Pie", BandKind::ReportFooter},
            {"PiePagina", BandKind::PageFooter}};
        if (EqualsText(name, QStringLiteral("Reporte"))) {
            section_ = Section::Report;
        } else if (EqualsText(name, QStringLiteral("Datos"))) {
            section_ = Section::Data;
        } else if (EqualsText(name, QStringLiteral("Formulas"))) {
            section_ = Section::Formulas;
        } else {
            for (const auto& [bandName, kind] : bands)
                if (EqualsText(name, QString::fromLatin1(bandName))) {
                    section_ = Section::Band;
                    // band_ points into the std::array of bands inside def_, which is never
                    // reallocated, so the pointer stays valid for the rest of the read.
                    band_ = &def_.band(kind);
                    band_->present = true;
                    return;
                }
            fail(QStringLiteral("la sección [%1] no existe").arg(name));
        }
    }

    void entry(const QString& key, const QString& value) {
        switch (section_) {
        case Section::None: fail(QStringLiteral("«%1» está fuera de toda sección").arg(key));
        case Section::Report: return reportEntry(key, value);
        case Section::Data: return dataEntry(key, value);
        case Section::Formulas:
            if (!PlainName().match(key).hasMatch()) fail(QStringLiteral("«%1» no es un nombre de fórmula").arg(key));
            // Formula names are stored in upper case, matching the upper-case names that @NAME
            // references look up.
            def_.formulas.push_back({key.toUpper(), expression(value)});
            return;
        case Section::Band: return bandEntry(key, value);
        }
    }

    void reportEntry(const QString& key, const QString& value) {
        if (is(key, "Titulo")) {
            def_.title = value;
        } else if (is(key, "Papel")) {
            def_.paper = paper(value);
        } else if (is(key, "Margenes")) {
            // One value sets all four sides. Four values are left, top, right and bottom in
            // QMarginsF order, e.g. «15, 12, 15, 12». Two or three values are refused.
            const std::vector<double> m = numbers(value, 1, 4);
            if (m.size() != 1 && m.size() != 4) fail(QStringLiteral("los márgenes son uno o cuatro números"));
            def_.margins = m.size() == 1 ? QMarginsF(m[0], m[0], m[0], m[0]) : QMarginsF(m[0], m[1], m[2], m[3]);
        } else if (is(key, "Letra")) {
            // The last comma splits family from size, e.g. «DejaVu Sans, 9» gives family «DejaVu
            // Sans» and size 9, which is measured through number().
            const qsizetype comma = value.lastIndexOf(u',');
            if (comma <= 0) fail(QStringLiteral("la letra se escribe «familia, tamaño»"));
            def_.fontFamily = value.left(comma).trimmed();
            def_.fontSize = numbers(value.mid(comma + 1), 1, 1)[0];
        } else {
            unknown(key);
        }
    }

    void dataEntry(const QString& key, const QString& value) {
        if (is(key, "Tabla")) {
            def_.table = tableName(value);
        } else if (is(key, "Relacion") || is(key, "RelacionObligatoria")) {
            // Relacion becomes a LEFT JOIN and RelacionObligatoria an INNER JOIN when the query is
            // built.
            def_.joins.push_back(join(value, is(key, "RelacionObligatoria")));
        } else if (is(key, "Orden")) {
            // «Orden = FECHA, NUMERO» adds main-table columns in that order, and each must pass
            // the column pattern.
            for (const QString& column : value.split(u','))
                def_.order.push_back(columnName(column.trimmed()));
        } else {
            unknown(key);
        }
    }

    void bandEntry(const QString& key, const QString& value) {
        if (is(key, "Alto")) {
            band_->height = numbers(value, 1, 1)[0];
        } else if (is(key, "Texto")) {
            // The first '|' splits the box from the expression. For example, «10, 0, 50, 5,
            // derecha negrita | {V.TOTAL}» gives four measures, an optional options part, and then
            // the text's expression.
            const qsizetype bar = value.indexOf(u'|');
            if (bar < 0) fail(QStringLiteral("un texto se escribe «x, y, ancho, alto, opciones | expresión»"));
            ReportItem item;
            const QStringList parts = value.left(bar).split(u',');
            if (parts.size() < 4 || parts.size() > 5) fail(QStringLiteral("un texto lleva x, y, ancho, alto y opciones"));
            item.box = QRectF(number(parts[0]), number(parts[1]), number(parts[2]), number(parts[3]));
            if (parts.size() == 5) options(parts[4], item);
            item.content = expression(value.mid(bar + 1).trimmed());
            band_->items.push_back(std::move(item));
        } else if (is(key, "Linea")) {
            const std::vector<double> n = numbers(value, 3, 4);
            ReportItem item;
            item.kind = ReportItem::Kind::Line;
            // Three numbers give x, y and width; a fourth is the thickness, which is 0.3 mm when
            // left out.
            item.box = QRectF(n[0], n[1], n[2], n.size() > 3 ? n[3] : 0.3);
            band_->items.push_back(std::move(item));
        } else {
            unknown(key);
        }
    }

    // Options are words separated by spaces, and a later alignment word overrides an earlier one.
    // A word ending in pt sets the text's own size, e.g. «8pt» gives 8.
    void options(const QString& text, ReportItem& item) {
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
            if (is(word, "izquierda")) item.alignment = Alignment::Left;
            else if (is(word, "centro")) item.alignment = Alignment::Center;
            else if (is(word, "derecha")) item.alignment = Alignment::Right;
            else if (is(word, "negrita")) item.bold = true;
            else if (is(word, "cursiva")) item.italic = true;
            else if (is(word, "ajustar")) item.wrap = true;
            else if (word.endsWith(QStringLiteral("pt"), Qt::CaseInsensitive)) item.fontSize = number(word.chopped(2));
            else fail(QStringLiteral("la opción «%1» no existe").arg(word));
        }
    }

    QSizeF paper(const QString& value) {
        for (const PaperName& p : kPapers)
            if (EqualsText(value, QString::fromLatin1(p.name))) return {p.width, p.height};
        // Otherwise the value is «width x height», e.g. «80 x 0» for an 80 mm roll whose length
        // follows the content.
        const QStringList parts = value.split(u'x', Qt::KeepEmptyParts, Qt::CaseInsensitive);
        if (parts.size() != 2) fail(QStringLiteral("el papel es A4, Carta, Oficio o «ancho x alto» en mm"));
        const QSizeF size(number(parts[0]), number(parts[1]));
        // The width must be at least 20 mm; a height of 0 is allowed and marks a roll.
        if (size.width() < 20 || size.height() < 0) fail(QStringLiteral("el papel es demasiado angosto"));
        return size;
    }

    ReportJoin join(const QString& value, bool required) {
        const qsizetype colon = value.indexOf(u':');
        // «CLIENTES: ID = CLIENTE_ID, SUC = SUCURSAL» gives table CLIENTES and the pairs (ID,
        // CLIENTE_ID) and (SUC, SUCURSAL); every pair needs its '='.
        if (colon <= 0) fail(QStringLiteral("una relación se escribe «TABLA: COLUMNA = COLUMNA_DEL_REPORTE, ...»"));
        ReportJoin j;
        j.table = tableName(value.left(colon).trimmed());
        j.required = required;
        for (const QString& pair : value.mid(colon + 1).split(u',')) {
            const qsizetype eq = pair.indexOf(u'=');
            if (eq <= 0) fail(QStringLiteral("cada columna de una relación se escribe «COLUMNA = COLUMNA_DEL_REPORTE»"));
            j.columns.emplace_back(columnName(pair.left(eq).trimmed()), columnName(pair.mid(eq + 1).trimmed()));
        }
        return j;
    }

    QString tableName(const QString& value) {
        if (!PlainName().match(value).hasMatch()) fail(QStringLiteral("«%1» no es un nombre de tabla").arg(value));
        return value;
    }

    QString columnName(const QString& value) {
        // The pattern alone would accept a trailing space, so the value must also equal its
        // trimmed form: «FECHA » is refused.
        if (!ColumnName().match(value).hasMatch() || value.trimmed() != value)
            fail(QStringLiteral("«%1» no es un nombre de columna").arg(value));
        return value;
    }

    // A parse failure keeps its own error number and gains the report name and current line in
    // front of its description.
    Expression expression(const QString& text) {
        try {
            return Expression::Parse(text);
        } catch (const VbError& error) {
            RaiseReportError(error.number, where(lineNo_) + error.description);
        }
    }

    // Every measure is a decimal from 0 to 10000 mm. Anything else, including an empty part, fails
    // on the current line.
    double number(const QString& text) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok || value < 0 || value > 10000) fail(QStringLiteral("«%1» no es una medida en mm").arg(text.trimmed()));
        return value;
    }

    // Splits on commas and checks the count. For example, numbers(«3, 4», 1, 1) fails because two
    // values came where one was wanted.
    std::vector<double> numbers(const QString& text, size_t least, size_t most) {
        std::vector<double> out;
        for (const QString& part : text.split(u',')) out.push_back(number(part));
        if (out.size() < least || out.size() > most) fail(QStringLiteral("«%1» no lleva la cantidad de números esperada").arg(text));
        return out;
    }

    static bool is(const QString& key, const char* name) { return EqualsText(key, QString::fromLatin1(name)); }

    void unknown(const QString& key) { fail(QStringLiteral("la clave «%1» no corresponde a esta sección").arg(key)); }

    // A line of 0 gives a message with no line number.
    QString where(int line) const {
        return line > 0 ? QStringLiteral("El reporte «%1», línea %2: ").arg(def_.name).arg(line)
                        : QStringLiteral("El reporte «%1»: ").arg(def_.name);
    }

    [[noreturn]] void fail(const QString& what) const { failAt(lineNo_, what); }
    [[noreturn]] void failAt(int line, const QString& what) const {
        RaiseReportError(kErrReportFile, where(line) + what + u'.');
    }

    QStringList lines_;
    ReportDefinition def_;
    int lineNo_ = 0;
    Section section_ = Section::None;
    ReportBand* band_ = nullptr;
};

}  // namespace

// The name must match PlainName, so no separator or dot can lead the search outside the folders
// below. Lookups go through FindFileIgnoringCase, and an empty folder means the current directory.
QString FindReportDefinition(const QString& folder, const QString& name) {
    if (!PlainName().match(name).hasMatch())
        RaiseReportError(kErrReportFile, QStringLiteral("«%1» no es un nombre de reporte válido.").arg(name));
    const QString base = folder.isEmpty() ? QDir::currentPath() : folder;
    const QString inReports = QStringLiteral("Reportes/") + name + kExtension;
    // The folder itself is tried before its Reportes subfolder, so a file found in both places
    // resolves to the outer one.
    for (const QString& candidate : {name + kExtension, inReports}) {
        const QString path = FindFileIgnoringCase(QDir(base).filePath(candidate));
        if (QFileInfo(path).isFile()) return path;
    }
    // The reports the build left beside the executable, for a folder that
    // holds none of its own.
    const QString shipped = QDir(ExecutableFolder()).filePath(QStringLiteral("Reportes"));
    const QString path = FindFileIgnoringCase(QDir(shipped).filePath(name + kExtension));
    if (QFileInfo(path).isFile()) return path;
    RaiseReportError(kErrReportFile, QStringLiteral("No se encontró el reporte «%1» (%2) en %3 ni en %4.")
                                         .arg(name, name + kExtension, base, shipped));
}

ReportDefinition ReadReportDefinition(const QString& path) {
    QFile file(path);
    // The report's name in messages is the file name without its extension, as the path spells it.
    const QString name = QFileInfo(path).completeBaseName();
    if (!file.open(QIODevice::ReadOnly))
        RaiseReportError(kErrReportFile, QStringLiteral("No se pudo leer el reporte %1: %2").arg(path, file.errorString()));
    return ParseReportDefinition(DecodeDefinition(file.readAll()), name);
}

ReportDefinition ParseReportDefinition(const QString& text, const QString& name) {
    QString unified = text;
    // CRLF is replaced first so that it becomes one newline, then lone CRs are replaced.
    // split('\n') then counts each line ending once, which keeps line numbers right.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return DefinitionReader(unified, name).run();
}

}  // namespace qz::report
