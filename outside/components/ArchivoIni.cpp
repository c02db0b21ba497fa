#include "outside/components/ArchivoIni.h"

#include "base/Cp1252.h"
#include "base/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <chrono>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

// One line of the file with the end it had, so that a write keeps the lines
// it does not change byte for byte.
struct Line {
    QString text;
    QByteArray end;
};

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

std::vector<Line> splitLines(const QByteArray& bytes) {
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype pos = start;
        while (pos < bytes.size() && bytes[pos] != '\r' && bytes[pos] != '\n')
            ++pos;
        Line line{FromCp1252(bytes.mid(start, pos - start)), {}};
        if (pos < bytes.size()) {
            const bool crLf = bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n';
            line.end = bytes.mid(pos, crLf ? 2 : 1);
            pos += line.end.size();
        }
        lines.push_back(line);
        start = pos;
    }
    return lines;
}

std::optional<QString> sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isComment(const QString& line) {
    return line.trimmed().startsWith(QLatin1Char(';'));
}

std::optional<QString> keyName(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || isComment(line))
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString storedValue(const QString& line) {
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

// Where the section starts (its header line) and where it ends (one past its
// last line); nullopt when the file has no such section.
struct SectionSpan {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, const QString& seccion) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i].text);
        if (!name || !sameName(*name, seccion))
            continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionName(lines[end].text))
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, const SectionSpan& span,
                                   const QString& clave) {
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const auto key = keyName(lines[i].text);
        if (key && sameName(*key, clave))
            return i;
    }
    return std::nullopt;
}

std::optional<std::vector<Line>> readLines(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::vector<Line>{};
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return splitLines(file.readAll());
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The file is Windows-1252: a text it cannot hold would be stored as '?'.
bool fitsTheCodePage(const QString& text) {
    return FromCp1252(ToCp1252(text)) == text;
}

bool acceptableForWriting(const QString& seccion, const QString& clave, const QString& valor) {
    if (hasLineBreak(seccion) || hasLineBreak(clave) || hasLineBreak(valor))
        return false;
    if (seccion.contains(QLatin1Char(']')) || clave.contains(QLatin1Char('=')))
        return false;
    // A line starting with '[' reads as a section, one starting with ';' as
    // a comment: such a key could never be read back.
    const QString key = clave.trimmed();
    if (key.isEmpty() || key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')))
        return false;
    return fitsTheCodePage(seccion) && fitsTheCodePage(clave) && fitsTheCodePage(valor);
}

// An exclusive advisory lock on the file for one read-change-replace, so
// that the suite's programs writing settings at once each see the others'
// writes. The file is replaced by a rename: once the lock is held, the path
// must still name the file locked, else the new file is locked instead.
// Each such retry means another writer got through, so the retries are
// bounded by time, not by count: a writer that keeps the lock for a run of
// writes makes the others retry once per write.
class FileLock {
public:
    explicit FileLock(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        QDeadlineTimer deadline(std::chrono::seconds(30));
        while (fd_ < 0 && !deadline.hasExpired()) {
            const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                return;
            struct stat locked {};
            struct stat named {};
            if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &locked) == 0 && ::stat(name.constData(), &named) == 0
                && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                fd_ = fd;
            } else {
                ::close(fd);
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0)
            ::close(fd_);  // closing the descriptor releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

void ensureLastLineEnded(std::vector<Line>& lines) {
    if (!lines.empty() && lines.back().end.isEmpty())
        lines.back().end = kCrLf;
}

// A new key goes after the section's last non-blank line, so that the blank
// line that often separates sections stays between them.
std::size_t insertionPoint(const std::vector<Line>& lines, const SectionSpan& span) {
    std::size_t at = span.end;
    while (at > span.header + 1 && lines[at - 1].text.trimmed().isEmpty())
        --at;
    return at;
}

void setValue(std::vector<Line>& lines, const QString& seccion, const QString& clave,
              const QString& valor) {
    const auto span = findSection(lines, seccion);
    if (!span) {
        ensureLastLineEnded(lines);
        lines.push_back({QLatin1Char('[') + seccion + QLatin1Char(']'), kCrLf});
        lines.push_back({clave + QLatin1Char('=') + valor, kCrLf});
        return;
    }
    if (const auto at = findKey(lines, *span, clave)) {
        Line& line = lines[*at];
        line.text = keyName(line.text).value_or(clave) + QLatin1Char('=') + valor;
        return;
    }
    const std::size_t at = insertionPoint(lines, *span);
    if (lines[at - 1].end.isEmpty())
        lines[at - 1].end = kCrLf;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                 Line{clave + QLatin1Char('=') + valor, kCrLf});
}

bool writeLines(const QString& path, const std::vector<Line>& lines) {
    QByteArray bytes;
    for (const Line& line : lines)
        bytes += ToCp1252(line.text) + line.end;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

} // namespace

QString ArchivoIni::LeeValor(const QString& archivo, const QString& seccion, const QString& clave,
                             const QString& porDefecto) const {
    const auto lines = readLines(ProgramFile(archivo));
    if (!lines)
        return porDefecto;
    const auto span = findSection(*lines, seccion);
    if (!span)
        return porDefecto;
    const auto at = findKey(*lines, *span, clave);
    return at ? storedValue((*lines)[*at].text) : porDefecto;
}

bool ArchivoIni::GrabaValor(const QString& archivo, const QString& seccion, const QString& clave,
                            const QString& valor) const {
    if (!acceptableForWriting(seccion, clave, valor))
        return false;
    const QString path = ProgramFile(archivo);
    const FileLock lock(path);
    if (!lock.held())
        return false;
    auto lines = readLines(path);
    if (!lines)
        return false;
    setValue(*lines, seccion.trimmed(), clave.trimmed(), valor);
    return writeLines(path, *lines);
}

ArchivoIni& gArchivoIni() {
    static ArchivoIni instance;
    return instance;
}

QString LeeInstalacion(const QString& clave, const QString& porDefecto) {
    return gArchivoIni().LeeValor(QStringLiteral("kx000tm.ini"), QStringLiteral("Instalacion"), clave, porDefecto);
}

} // namespace qz
