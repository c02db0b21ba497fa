/*
 * Test fixture for the application start-up in which the login dialog is scripted rather than
 * shown. SetUp installs connection hooks whose login dialog records every request in pedidos and
 * plays the queued intentos in order, and it captures the masks path reported at start-up in
 * rutaMascaras. TearDown puts back the hooks saved in SetUp and clears the start-up links and the
 * executable name. Tests queue their intentos before calling Inicia, then inspect pedidos, the
 * dialogs shown and the database rows.
 */
#pragma once

#include "tests/core/StartupFixture.h"

#include "base/Cp1252.h"
#include "base/Program.h"
#include "core/IniciaAplicacion.h"
#include "db/ConnectionHooks.h"

#include <QFile>

#include <optional>
#include <vector>

namespace qz {

// What the login dialog is scripted to do on one attempt: the user and
// password "Conectar" writes, and the database and server it hands back;
// nullopt for "Cancelar".
struct Intento {
    QString usuario;
    QString clave;
    QString dbName;  // empty: the database in use
};

class IniciaAplicacionTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The start-up runs as the program "qzremes", and TearDown resets this name so that it
        // does not leak into later tests.
        SetExecutableNameForTest(QStringLiteral("qzremes"));
        demo_ = carpeta.filePath(QStringLiteral("DEMO.db"));
        ConnectionHooks hooks;
        // Every call is recorded, including cancels. Attempts are used up front first, and an
        // empty queue or a nullopt entry answers as "Cancelar". A real attempt also sets the
        // logged-in user and password globals before it answers.
        hooks.loginDialog = [this](const LoginRequest& pedido) -> std::optional<LoginAnswer> {
            pedidos.push_back(pedido);
            if (intentos.empty()) return std::nullopt;
            const std::optional<Intento> i = intentos.front();
            intentos.erase(intentos.begin());
            if (!i) return std::nullopt;
            gUsuarioLogeado = i->usuario;
            gClaveUsuario = i->clave;
            // An empty dbName keeps the requested database, and the server is always the requested
            // one.
            return LoginAnswer{i->dbName.isEmpty() ? pedido.dbName : i->dbName, pedido.servidor, 0};
        };
        // The previous hooks are saved here because TearDown must restore them.
        anteriores_ = SetConnectionHooks(std::move(hooks));
        // The first link records the masks path that the start-up reports, and the second link is
        // left empty.
        FijaEnlacesInicio({[this](const QString&, const QString& ruta) { rutaMascaras = ruta; }, {}});
    }
    void TearDown() override {
        SetConnectionHooks(anteriores_);
        FijaEnlacesInicio({});
        SetExecutableNameForTest({});
        StartupTest::TearDown();
    }

    // The suite's parameter string for the demo database of this test.
    QString Linea(const QString& usuario, const QString& clave, const QString& resto = QStringLiteral("@Caja=2;")) {
        // With ("CAJERO", "cajero") this gives "@Server=SQLITE; @DbName=<folder>/DEMO.db;
        // @Usuario=CAJERO; @Password=cajero; @Caja=2;".
        return QStringLiteral("@Server=SQLITE; @DbName=") + demo_ + QStringLiteral("; @Usuario=") + usuario +
               QStringLiteral("; @Password=") + clave + QStringLiteral("; ") + resto;
    }
    // Runs the start-up; the code the program ended with, or nullopt.
    std::optional<int> Inicia(const QString& linea) {
        // An end of the program raised during the start-up is caught here as ProgramEnded, and its
        // code is returned. A start-up that returns normally gives nullopt.
        ThrowOnEndProgram fin;
        QString conn;
        try {
            IniciaAplicacion(false, linea, conn, 3);
        } catch (const ProgramEnded& e) {
            return e.code;
        }
        return std::nullopt;
    }
    int FilasAcceso(const QString& condicion = QStringLiteral("1=1")) {
        return Cuenta(QStringLiteral("Control_Acceso"), condicion);
    }
    int IntentosFallidos() {
        return Cuenta(QStringLiteral("V_MV_CPTEACCIONES"), QStringLiteral("SYSTEMUSER = 'Intento de inicio de sesion fallido'"));
    }
    void NadieVioLaClave(const QString& clave) {
        // Fails once for every shown prompt that contains the password, and prints that prompt.
        for (const ShownDialog& d : dialogos.shown()) EXPECT_FALSE(d.prompt.contains(clave)) << d.prompt.toStdString();
    }
    QString TextoLogErrores() const {
        QFile log(carpeta.filePath(QStringLiteral("QZERR.LOG")));
        // If the log cannot be opened, for example because nothing was logged, the result is
        // empty. Otherwise the log is decoded from CP1252.
        return log.open(QIODevice::ReadOnly) ? FromCp1252(log.readAll()) : QString();
    }

    std::vector<std::optional<Intento>> intentos;
    std::vector<LoginRequest> pedidos;
    QString rutaMascaras;

private:
    QString demo_;
    ConnectionHooks anteriores_;
};

}  // namespace qz
