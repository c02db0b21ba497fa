#include "outside/data/sqlite/GuardMessages.h"

#include "base/SystemError.h"

namespace qz::ado {

namespace {

QString whatHappened(const FileChange& change) {
    switch (change.kind) {
    case FileChange::Kind::Deleted: return QStringLiteral("fue borrado");
    case FileChange::Kind::Replaced: return QStringLiteral("fue reemplazado por otro archivo");
    case FileChange::Kind::Unreadable: return QStringLiteral("no se puede leer");
    case FileChange::Kind::Overwritten: return QStringLiteral("fue vaciado o sobrescrito");
    case FileChange::Kind::Cut:
        return QStringLiteral("fue recortado (tiene %1 bytes y la base de datos ocupaba %2)")
            .arg(change.fileBytes)
            .arg(change.databaseBytes);
    }
    return {};
}

const QString kCheckIt = QStringLiteral(" Cierre el programa y revise la base de datos antes de volver a usarla.");

QString whatBecameOfTheLog(const QString& path, const FileChange& change, std::optional<LogLeft> log) {
    if (change.damagedInPlace())
        return QStringLiteral(" El programa no vuelve a escribir en ese archivo y deja a su lado, tal como está, su "
                              "registro de cambios (\"%1\"), que puede guardar lo grabado hasta ahora: no lo borre ni "
                              "lo mueva.")
                   .arg(LogPathOf(path)) +
               kCheckIt;
    switch (log.value_or(LogLeft::None)) {
    case LogLeft::None: return QStringLiteral(" El programa cerró su conexión con el archivo que había abierto.") + kCheckIt;
    case LogLeft::Emptied:
        if (change.kind == FileChange::Kind::Replaced)
            return QStringLiteral(" El programa pasó al archivo que había abierto, dondequiera que esté ahora, lo que "
                                  "guardaba su registro de cambios (\"%1\"), dejó vacío ese registro y cerró su "
                                  "conexión con ese archivo: el registro no se leerá como parte del archivo que ahora "
                                  "lleva ese nombre.")
                       .arg(LogPathOf(path)) +
                   kCheckIt;
        return QStringLiteral(" El programa dejó vacío su registro de cambios (\"%1\") y cerró su conexión con el "
                              "archivo borrado: ese registro no se leerá como parte de otro archivo que se ponga con "
                              "ese nombre.")
                   .arg(LogPathOf(path)) +
               kCheckIt;
    case LogLeft::Kept:
        return QStringLiteral(" El programa cerró su conexión con el archivo que había abierto, pero otro programa "
                              "todavía lo usa y no se pudo vaciar su registro de cambios \"%1\": no abra la base de "
                              "datos mientras ese registro esté a su lado; cierre todos los programas que la usan y "
                              "revísela antes de volver a usarla.")
            .arg(LogPathOf(path));
    }
    return {};
}

QString anotherFilesLog(const QString& path, const QString& why) {
    return QStringLiteral("La base de datos \"%1\" no se abrió: el registro de cambios \"%2\" que tiene al lado no "
                          "corresponde a este archivo (%3), y leerlo como suyo pondría en él los cambios de otro "
                          "archivo. No se escribió ni se movió nada. Ese registro guarda los últimos cambios de otro "
                          "archivo con el mismo nombre (por ejemplo, del que estaba en ese lugar antes de que se "
                          "pusiera allí una copia). Para poner una copia en lugar de la base de datos sin perder nada: "
                          "cierre todos los programas que la usan; vuelva a poner en su lugar el archivo al que "
                          "corresponde ese registro, inicie el programa una vez con él y ciérrelo (sus últimos cambios "
                          "pasan al archivo y el registro desaparece); recién entonces ponga la copia en su lugar. Si "
                          "esos cambios no se quieren conservar, con todos los programas cerrados guarde \"%2\" y "
                          "\"%4\" en otra carpeta, sin borrarlos, y vuelva a iniciar el programa. Nunca escriba sobre "
                          "el archivo mientras un programa lo tiene abierto.")
        .arg(path, LogPathOf(path), why, IndexPathOf(path));
}

QString noTurn(const QString& path, int systemError, int waitSeconds) {
    if (systemError == 0)
        return QStringLiteral("La base de datos \"%1\" no se abrió: otro programa que se está iniciando con ella revisa "
                              "su registro de cambios \"%2\" y no terminó dentro del tiempo de espera (%3). No se "
                              "escribió nada. Vuelva a intentarlo en unos momentos.")
            .arg(path, LogPathOf(path),
                 waitSeconds == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(waitSeconds));
    return QStringLiteral("La base de datos \"%1\" no se abrió: no se pudo abrir su registro de cambios \"%2\" para "
                          "revisarlo (%3), y el programa no lo lee sin antes tomar su turno. No se escribió nada.")
        .arg(path, LogPathOf(path), SystemErrorCause(systemError));
}

}  // namespace

QString ChangedFileText(const QString& path, const FileChange& change, std::optional<LogLeft> log) {
    return QStringLiteral("El archivo de la base de datos \"%1\" %2 mientras el programa lo tenía abierto: no se grabó "
                          "nada.")
               .arg(path, whatHappened(change)) +
           whatBecameOfTheLog(path, change, log);
}

QString LogRefusalText(const QString& path, const LogRefusal& refusal) {
    switch (refusal.why) {
    case LogRefusal::Why::UsedForAnotherFile:
        return QStringLiteral("La base de datos \"%1\" no se abrió: otro programa todavía usa su registro de cambios "
                              "\"%2\" con el archivo que antes tenía ese nombre (borrado o reemplazado mientras lo "
                              "tenía abierto), y ese registro no debe leerse como parte de este archivo. Cierre los "
                              "programas que usan la base de datos y vuelva a intentarlo.")
            .arg(path, LogPathOf(path));
    case LogRefusal::Why::OtherPageSize: return anotherFilesLog(path, QStringLiteral("sus páginas son de otro tamaño"));
    case LogRefusal::Why::WrittenForAnotherFile:
        return anotherFilesLog(path, QStringLiteral("este archivo no tiene lo que tenía el archivo para el que se "
                                                    "escribió"));
    case LogRefusal::Why::DoesNotReadWithTheFile:
        return QStringLiteral("La base de datos \"%1\" no se abrió: leída con el registro de cambios \"%2\" que tiene "
                              "al lado resulta dañada, y el archivo solo, sin ese registro, está sano. Ese registro "
                              "puede ser de otro archivo con el mismo nombre o estar dañado, y puede guardar cambios "
                              "grabados en esta base de datos: el programa no lo leyó, y no escribió ni movió nada. No "
                              "borre ni mueva \"%2\" ni \"%3\": guarde una copia de la carpeta completa y consulte a "
                              "quien administra el sistema antes de volver a usar la base de datos.")
            .arg(path, LogPathOf(path), IndexPathOf(path));
    case LogRefusal::Why::NoTurn: return noTurn(path, refusal.systemError, refusal.waitSeconds);
    }
    return {};
}

QString CutAtOpeningText(const QString& path, const FileChange& cut) {
    return QStringLiteral("La base de datos \"%1\" no se abrió: el archivo %2, y su registro de cambios \"%3\" no "
                          "guarda las páginas que le faltan. No se escribió nada. No borre ni mueva el archivo ni ese "
                          "registro: guarde una copia de la carpeta completa y consulte a quien administra el sistema "
                          "antes de volver a usar la base de datos.")
        .arg(path, whatHappened(cut), LogPathOf(path));
}

QString ChangedAsItOpenedText(const QString& path) {
    return QStringLiteral("El archivo de la base de datos \"%1\" fue reemplazado mientras se abría: no se abrió. "
                          "Vuelva a intentarlo.")
        .arg(path);
}

QString NetworkFolderText(const QString& path, const QString& fileSystem) {
    return QStringLiteral("La base de datos \"%1\" está en una carpeta de red o compartida por varias computadoras "
                          "(sistema de archivos \"%2\"), y el programa no la abre ni la crea allí: si otra computadora "
                          "la usara al mismo tiempo, cada una vería sólo sus propias grabaciones y el archivo se "
                          "dañaría. No se creó ni se modificó ningún archivo de la base de datos. Ponga la base de "
                          "datos en un disco de esta computadora; para trabajar desde varias computadoras, use el "
                          "servidor de la suite.")
        .arg(path, fileSystem);
}

}  // namespace qz::ado
