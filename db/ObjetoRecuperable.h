#pragma once

#include "db/Reconexion.h"

namespace qz {

class DB_Dll;

// A database object as the recovery roads see it. Its reopen puts back the
// command time-out, isolation level and default database the connection had
// before the first try of the recovery: a reconnection leaves the time-out
// at 10 seconds and the server's default database otherwise.
class ObjetoRecuperable : public ConexionRecuperable {
public:
    explicit ObjetoRecuperable(DB_Dll& db) : db_(db) {}
    bool ReintentaConectar() override;
    bool OpenFlag() const override;
    std::optional<QString> ArchivoCambiado() const override;
    QString RelatoDelCambio() const override;
    QString MotivoUltimoIntento() const override;
    void AnotaEnLog(const QString& mensaje, int respuesta) const override;

private:
    DB_Dll& db_;
};

// The questions name the main connection, whichever object lost its own.
NombresConexion ConexionPrincipal();

} // namespace qz
