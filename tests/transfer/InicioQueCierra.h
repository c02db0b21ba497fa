#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace qz::test {

// Starts qzremes offscreen on the program folder `home` with the parameter
// string, as the suite's menu does, closing by itself once its form is ready
// for typing; it must end well (a box on screen would keep it waiting).
inline void IniciaYCierraSolo(const QString& home, const QStringList& parametros) {
    QProcess qzremes;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QZREMES_HOME"), home);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("QZREMES_CIERRA_AL_INICIAR"), QStringLiteral("1"));
    entorno.insert(QStringLiteral("TEMP"), home);
    qzremes.setProcessEnvironment(entorno);
    qzremes.start(QStringLiteral(QZREMES_BIN), parametros);
    ASSERT_TRUE(qzremes.waitForFinished(60000)) << qzremes.readAllStandardError().toStdString();
    EXPECT_EQ(qzremes.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(qzremes.exitCode(), 0) << qzremes.readAllStandardError().toStdString();
}

}  // namespace qz::test
