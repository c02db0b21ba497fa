#include "base/VbError.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/DemoDestination.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// Creates the embedded demo database (and its statistics database):
//   qzdemo --recreate [path]   builds it anew, replacing what is there
//   qzdemo --ensure [path]     builds it only when the file is missing
// The path is a file, or a folder to hold DEMO.db; without it, DEMO.db in
// the program folder.
// Demo logins: ADMIN / admin (administrator), CAJERO / cajero (cashier of box 2).
namespace {

int usage() {
    std::fprintf(stderr, "uso: qzdemo --recreate|--ensure [archivo.db|carpeta]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2)
        return usage();
    const QString mode = args[0];
    if (mode != QLatin1String("--recreate") && mode != QLatin1String("--ensure"))
        return usage();
    const QString path = qz::demo::DemoPathFor(args.size() == 2 ? args[1] : QString());
    try {
        bool creada = true;
        if (mode == QLatin1String("--recreate"))
            qz::demo::CreateDemoDatabase(path);
        else
            creada = qz::demo::EnsureDemoDatabase(path);
        if (creada) std::printf("Base de demostración creada: %s\n", qPrintable(path));
    } catch (const qz::VbError& e) {
        std::fprintf(stderr, "qzdemo: %s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
