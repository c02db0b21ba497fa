#include "db/ErrorLog.h"

#include "base/Cp1252.h"
#include "base/StepRunner.h"
#include "base/Text.h"

#include <QFile>

namespace qz {

namespace {

// The word the log gives an answer code ("Reintentar", "Ignorar"...; OK and
// unknown codes give the empty text).
QString AnswerWord(int answer) {
    switch (answer) {
    case vbRetry: return QStringLiteral("Reintentar");
    case vbIgnore: return QStringLiteral("Ignorar");
    case vbAbort: return QStringLiteral("Abortar");
    case vbCancel: return QStringLiteral("Cancelar");
    case vbYes: return QStringLiteral("Sí");
    case vbNo: return QStringLiteral("No");
    default: return QString();
    }
}

}  // namespace

QString ErrorBoxMessage(const VbError& error) {
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.number) + QStringLiteral(") ") +
           VbTrim(error.description);
}

QString ErrorLogLine(const QDateTime& when, const std::optional<QString>& rutina, const QString& message,
                     int answer) {
    const QString routinePart = rutina ? QStringLiteral(" - ") + *rutina : QString();
    return when.toString(QStringLiteral("MM-dd-yyyy")) + u' ' + when.toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral(" Rutina: ") + VbTrim(routinePart) + QStringLiteral(" Mensaje ") + VbTrim(message) +
           QStringLiteral(" Respondió : ") + AnswerWord(answer);
}

bool AppendErrorLogLine(const QString& path, const QString& line) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray bytes = ToCp1252(line) + QByteArrayLiteral("\r\n");
    return file.write(bytes) == bytes.size();
}

}  // namespace qz
