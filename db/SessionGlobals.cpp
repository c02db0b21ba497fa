#include "db/SessionGlobals.h"

#include "base/Text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qz {

QString gUsuarioLogeado;
QString gClaveUsuario;
bool gConfidencialidad = false;
QString gUsuarioValidado;

namespace {
QString& ExecutableNameOverride() {
    static QString name;
    return name;
}
}  // namespace

bool UsuarioLogeadoValidado() {
    return !VbTrim(gUsuarioValidado).isEmpty() && EqualsText(VbTrim(gUsuarioValidado), VbTrim(gUsuarioLogeado));
}

QString ExecutableName() {
    if (!ExecutableNameOverride().isEmpty()) return ExecutableNameOverride();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void SetExecutableNameForTest(const QString& name) { ExecutableNameOverride() = name; }

}  // namespace qz
