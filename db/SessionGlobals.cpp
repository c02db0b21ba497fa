/*
 * Defines the start-up globals that the database layer reads and checks whether the logged user is
 * the validated one. It also gives the program's base name, read once per application object and
 * overridable for tests.
 */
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
    // An empty validated name never matches, not even an empty logged user.
    return !VbTrim(gUsuarioValidado).isEmpty() && EqualsText(VbTrim(gUsuarioValidado), VbTrim(gUsuarioLogeado));
}

QString ExecutableName() {
    if (!ExecutableNameOverride().isEmpty()) return ExecutableNameOverride();
    // Asked for every statement the synonyms rewrite: read once per application object.
    static const QCoreApplication* readFor = nullptr;
    static QString name;
    const QCoreApplication* application = QCoreApplication::instance();
    // Read again when another QCoreApplication has taken the place of the one it was read for. A
    // null name forces the first read.
    if (application != readFor || name.isNull()) {
        name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        readFor = application;
    }
    return name;
}

void SetExecutableNameForTest(const QString& name) { ExecutableNameOverride() = name; }

}  // namespace qz
