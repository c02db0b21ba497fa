#include "outside/data/sqlite/LogBesideFile.h"

#include "outside/data/sqlite/DatabaseFileChange.h"
#include "outside/data/sqlite/FileLocks.h"
#include "outside/data/sqlite/WriteAheadLog.h"

#include <QFile>

#include <algorithm>
#include <sys/xattr.h>

namespace qz::ado {

namespace {

// The attribute of a log that names the database file it was written for.
constexpr char kLogOwner[] = "user.qzremes.base";

QByteArray identityText(const FileIdentity& file) {
    return QByteArray::number(static_cast<qulonglong>(file.device)) + ':' +
           QByteArray::number(static_cast<qulonglong>(file.inode));
}

// The database file the program marked the log as written for; none when
// unmarked (written by another program, or a file system without
// attributes).
std::optional<QByteArray> logOwner(const QString& log) {
    char value[64];
    const ssize_t length = ::getxattr(QFile::encodeName(log).constData(), kLogOwner, value, sizeof value);
    if (length <= 0) return std::nullopt;
    return QByteArray(value, static_cast<qsizetype>(length));
}

// Another program still has the log open for the file that had this name
// before (deleted or replaced under it): it holds the log's index and does
// not have the file now at the path open. Opening would share that
// program's log. A program whose descriptors this one may not look at is
// judged by its locks alone: holding the index and no lock on the file.
bool usedForAnotherFile(const QString& path, const FileIdentity& file) {
    const std::optional<FileIdentity> index = IdentityAt(path + QStringLiteral("-shm"));
    if (!index) return false;
    const LocksNow locks;
    const std::set<qint64> logUsers = locks.otherProcessesLocking(*index);
    if (logUsers.empty()) return false;
    const std::set<qint64> fileUsers = locks.otherProcessesLocking(file);
    return std::any_of(logUsers.cbegin(), logUsers.cend(), [&](qint64 pid) {
        return fileUsers.count(pid) == 0 && !ProcessHasOpen(pid, file).value_or(false);
    });
}

// The transactions of a log: the frames up to each commit.
struct Transaction {
    quint32 pagesAfter = 0;
    const WriteAheadLog::Frame* firstPage = nullptr;  // its last frame of page 1, if it wrote page 1
};

std::vector<Transaction> transactionsOf(const WriteAheadLog& log) {
    std::vector<Transaction> transactions(1);
    for (const WriteAheadLog::Frame& frame : log.frames) {
        if (frame.page == 1) transactions.back().firstPage = &frame;
        if (frame.pagesAfterCommit == 0) continue;
        transactions.back().pagesAfter = frame.pagesAfterCommit;
        transactions.emplace_back();
    }
    transactions.pop_back();
    return transactions;
}

// Why a log that holds transactions cannot have been written for the file
// whose first page is `firstPage`; nullopt when it can. The log continues
// the file: its first transaction that wrote page 1 counted the file's
// change counter on by one, from the first page the file had then; a
// checkpoint since copies page 1 of a later transaction into the file as it
// is (its header is compared: a write cut by a power failure keeps the
// header whole or not at all, the rest of the page may be cut). Until a
// transaction writes page 1 the database keeps the size the file's header
// records.
std::optional<QString> misfit(const WriteAheadLog& log, const QByteArray& firstPage, const DatabaseHeader& header) {
    if (log.pageSize != header.pageSize) return QStringLiteral("sus páginas son de otro tamaño");
    const std::vector<Transaction> transactions = transactionsOf(log);
    auto from = transactions.cbegin();
    const auto firstWrite = std::find_if(transactions.cbegin(), transactions.cend(),
                                         [](const Transaction& t) { return t.firstPage != nullptr; });
    if (firstWrite != transactions.cend() &&
        BigEndian32(firstWrite->firstPage->firstPage.constData() + 24) != header.changeCounter + 1) {
        // The file's first page must then be one the log holds, copied by a checkpoint.
        const auto copied = std::find_if(transactions.crbegin(), transactions.crend(), [&](const Transaction& t) {
            return t.firstPage && t.firstPage->firstPage.first(kSqliteHeaderBytes) == firstPage.first(kSqliteHeaderBytes);
        });
        if (copied == transactions.crend()) return QStringLiteral("su copia de la primera página es de otro archivo");
        from = copied.base();
    }
    for (auto t = from; t != transactions.cend() && !t->firstPage; ++t)
        if (header.pages && t->pagesAfter != *header.pages) return QStringLiteral("registra otra cantidad de páginas");
    return std::nullopt;
}

QString foreignText(const QString& path, const QString& why) {
    const QString log = path + QStringLiteral("-wal");
    return QStringLiteral("La base de datos \"%1\" no se abrió: el registro de cambios \"%2\" que tiene al lado no "
                          "corresponde a este archivo (%3), y leerlo como suyo pondría en él los cambios de otro "
                          "archivo. No se escribió ni se movió nada. Cuando ningún programa use la base de datos, "
                          "mueva \"%2\" y \"%4\" a otra carpeta y vuelva a iniciar el programa.")
        .arg(path, log, why, path + QStringLiteral("-shm"));
}

}  // namespace

std::optional<QString> ForeignLogBeside(const QString& path) {
    const std::optional<FileIdentity> file = IdentityAt(path);
    if (!file) return std::nullopt;
    const QString log = path + QStringLiteral("-wal");
    if (usedForAnotherFile(path, *file))
        return QStringLiteral("La base de datos \"%1\" no se abrió: otro programa todavía usa su registro de cambios "
                              "\"%2\" con el archivo que antes tenía ese nombre (borrado o reemplazado mientras lo "
                              "tenía abierto), y ese registro no debe leerse como parte de este archivo. Cierre los "
                              "programas que usan la base de datos y vuelva a intentarlo.")
            .arg(path, log);
    const std::optional<WriteAheadLog> wal = ReadWriteAheadLogAt(log, true);
    if (!wal || wal->empty()) return std::nullopt;  // nothing in it would be read
    if (const std::optional<QByteArray> owner = logOwner(log); owner && *owner != identityText(*file))
        return foreignText(path, QStringLiteral("el programa lo escribió para otro archivo"));
    const std::optional<QByteArray> head = ReadFileStart(path, kSqliteHeaderBytes);
    const std::optional<DatabaseHeader> header = head ? ReadDatabaseHeader(*head) : std::nullopt;
    if (!header) return std::nullopt;  // no database: the opening says so
    const std::optional<QByteArray> firstPage = ReadFileStart(path, static_cast<int>(header->pageSize));
    if (!firstPage) return std::nullopt;
    if (const std::optional<QString> why = misfit(*wal, *firstPage, *header)) return foreignText(path, *why);
    return std::nullopt;
}

QString ChangedAsItOpenedText(const QString& path) {
    return QStringLiteral("El archivo de la base de datos \"%1\" fue reemplazado mientras se abría: no se abrió. "
                          "Vuelva a intentarlo.")
        .arg(path);
}

void MarkLogAsTheFilesOwn(const QString& path, const FileIdentity& file) {
    const QByteArray owner = identityText(file);
    ::setxattr(QFile::encodeName(path + QStringLiteral("-wal")).constData(), kLogOwner, owner.constData(),
               static_cast<size_t>(owner.size()), 0);
}

}  // namespace qz::ado
