#pragma once

#include "tests/support/Plazos.h"

#include <QProcess>
#include <QString>

namespace qz::ado {

// Another workstation: a process of its own whose SQLite connection has read
// the file, and so holds it and the log's index until it goes.
class OtroPuesto {
public:
    explicit OtroPuesto(const QString& archivo) {
        proceso_.start(QStringLiteral(MIRA_BIN), {QStringLiteral("--usa"), archivo});
        while (!proceso_.canReadLine() && proceso_.waitForReadyRead(qz::test::kPlazoMs)) {
        }
        usando_ = proceso_.canReadLine() && proceso_.readLine().startsWith("USANDO");
    }
    ~OtroPuesto() {
        proceso_.closeWriteChannel();
        if (!proceso_.waitForFinished(qz::test::kPlazoMs)) proceso_.kill();
    }
    OtroPuesto(const OtroPuesto&) = delete;
    OtroPuesto& operator=(const OtroPuesto&) = delete;
    bool usando() const { return usando_; }

private:
    QProcess proceso_;
    bool usando_ = false;
};

}  // namespace qz::ado
