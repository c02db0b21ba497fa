#pragma once

#include "base/Variant.h"
#include "base/VbError.h"
#include "db/ConnectionHooks.h"
#include "db/ConnectionStrings.h"
#include "db/KeyLookupTexts.h"
#include "db/ReconnectGuard.h"
#include "db/StepTail.h"
#include "db/Synonyms.h"
#include "outside/components/FuncionesGenerales.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qz::ado {
class Connection;
class Recordset;
}  // namespace qz::ado

namespace qz {

class DialogoArchivo;

using RecordsetPtr = std::shared_ptr<ado::Recordset>;

// A check of a text asked again and again, answered once per text: the text
// is held, so that its characters cannot change, and the same characters
// give the same answer.
class HeldTextCheck {
public:
    template <class Check>
    bool operator()(const QString& text, Check check) const {
        if (!known_ || text.constData() != held_.constData() || text.size() != held_.size()) {
            held_ = text;
            answer_ = check(text);
            known_ = true;
        }
        return answer_;
    }

private:
    mutable QString held_;
    mutable bool answer_ = false;
    mutable bool known_ = false;
};
using ConnectionPtr = std::shared_ptr<ado::Connection>;

// The database class: every query, statement and connection check of the
// program goes through an instance of it and the connection it owns.
class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // Public variables, in the legacy declaration order.
    std::shared_ptr<DialogoArchivo> CmdDlg;  // created on first use: OpenLocalADODB's file dialog
    bool gOpenFlag = false;
    Variant gIgnoraPassWord;
    ConnectionPtr gCnn;  // never replaced: the open operations reopen this object
    RecordsetPtr glrcs;
    Variant gCursorLocation;
    QString gProveedor;
    QString gDsn;
    QString gServidor;
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString;
    QString gExtended;
    QString gLogErr;
    bool ParametrosSQL = false;
    int16_t gQZTimeOut = 0;

    // Connection (the login dialog and the lost-connection roads: ConnectionHooks.h).
    void OpenServerADODB(bool PideParametrosSQL = false, int32_t lCursor = 3, const QString& ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    // Why the last opening failed, when the login cannot be the cause: the
    // driver or the program's extension cannot be found or loaded, or the
    // database is a file, which has no login. Empty otherwise.
    QString CausaAjenaAlLogin() const;
    // What the login dialog starts with: the connection in use and the
    // application user, the server written as it is typed for its road ('#'
    // before an Oracle server, whatever named the road), so that "Conectar"
    // keeps it.
    LoginRequest PedidoDeLogin() const;
    // The dialog's database and server, and its road: Oracle when its
    // platform is Oracle or its server is written with '#' (kept with it).
    void TomaDatosDeLogin(const LoginAnswer& answer);
    // There is no Jet here: the local database file opens on the embedded engine.
    void OpenLocalADODB(const QString& ConnString = {}, const QString& CadenaID = QStringLiteral("User Id"),
                        const QString& CadenaPWD = QStringLiteral("Password"));
    QString pJETOLEDB40() const { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    QString pJETOLEDB35() const { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    QString pSQLOLEDB() const { return kProviderSqlServer; }
    bool AsegurarConexion();
    bool ReintentaConectar();
    // Changes each time the connection goes over to the file now at its path
    // after its own database file changed under it (a save into it refused):
    // what was read from the old file, a proposed voucher number, is to be
    // read again.
    quint32 ArchivoEnUso() const { return archivoEnUso_; }
    // A mark of the database's content as the connection last saw it: equal
    // marks, nothing written since by anyone (ado::Connection::ChangeMark).
    // None when the engine cannot tell, or with no connection.
    std::optional<quint64> MarcaDeCambios() const;
    // Why the last ReintentaConectar failed (the opening's message); empty after one that succeeded.
    const QString& MotivoReapertura() const { return motivoReapertura_; }
    // What a connection opened on this object's connection text is handed:
    // the same values quoted, so no value can add attributes. Other texts
    // come back unchanged.
    QString TextToOpen(const QString& text) const;

    // Recordsets and statements. The statement text comes back rewritten.
    void AbrirRecordset(QString& SentenciaSQL, const RecordsetPtr& LRCS, const ConnectionPtr& Conexionactiva = {},
                        int32_t CursorType = 0, int32_t LockType = 1, int32_t Options = -1, bool ConvOracle = true);
    void AbrirRecordset(const QString& SentenciaSQL, const RecordsetPtr& LRCS, const ConnectionPtr& Conexionactiva = {},
                        int32_t CursorType = 0, int32_t LockType = 1, int32_t Options = -1, bool ConvOracle = true);
    void CierraRecordset(const RecordsetPtr& LrcsTemp);
    // LRCS, when it points at a recordset, receives the one the execution returns.
    void EjecutaConsultaSQL(QString& SentenciaSQL, int32_t* RecordsAffected = nullptr, RecordsetPtr* LRCS = nullptr);
    void EjecutaConsultaSQL(const QString& SentenciaSQL, int32_t* RecordsAffected = nullptr, RecordsetPtr* LRCS = nullptr);
    void EjecutaConsultaRSQL(QString& SentenciaSQL, int32_t* RecordsAffected = nullptr, RecordsetPtr* LRCS = nullptr);
    void QConsulta(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&, const Variant&) {}
    void QGridConsulta(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&) {}

    // Key lookups (texts built by KeyLookupSql.h) and column extremes.
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                       const RecordsetPtr& LRCS = {}, const Variant& Tipodato = Variant(int32_t{8}),
                       const QString& Condicion = {}, bool SoloLectura = true);
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                         const RecordsetPtr& LRCS = {}, const Variant& Tipodato = Variant(int32_t{8}),
                         const QString& Condicion = {}, bool SoloLectura = false);
    Variant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                       const QString& Campo = QStringLiteral("Codigo"), const Variant& Tipodato = Variant(int32_t{8}),
                       const QString& Condicion = {}, bool UsaTrim = true, bool IgnoraError = false);
    // The same, writing 8 back into a Tipodato given as the text "'".
    Variant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                       const QString& Campo, Variant& Tipodato, const QString& Condicion = {}, bool UsaTrim = true,
                       bool IgnoraError = false);
    // These raise their errors to the caller; Condicion may be extended in place.
    Variant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo = {},
                        Variant* Condicion = nullptr);
    Variant BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo = {},
                        const Variant* Condicion = nullptr);
    Variant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo = Variant(int32_t{8}),
                              const QString& Condicion = {});

    // Literals (SqlLiterals.h).
    QString SQLValue(const Variant& Valor, const QString& Tipo) const;
    QString SQLValue2(const Variant& Valor, const QString& Tipo) const { return SQLValue(Valor, Tipo); }
    bool adodate(int Qtype) const;
    QString ADOComilla(int Qtype) const;
    bool ADOText(int Qtype) const;
    bool ADONumeric(int Qtype) const;
    bool ADOCurrency(int Qtype) const;
    bool ADOBoolean(int Qtype) const;

    // Object names (ObjectNames.h) and schema.
    QString stSTF(QString& rsName, int16_t rnPart) const;
    QString AddBrackets(const QString& rObjName) const;
    QString StripConnect(const QString& rsTblName) const;
    QString StripBrackets(const QString& rsObjName) const;
    QString StripOwner(QString& rsTblName) const;
    QString StripFileName(const QString& rsFileName) const;
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const std::optional<Variant>& ValorDefault = std::nullopt);
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar = true, const QString& Tipo = {},
                    bool PermiteNulos = false, const std::optional<Variant>& ValorDefault = std::nullopt);

    // Table-name prefix and synonyms, Oracle translation.
    QString SS_TSinonimos(const QString& sql) const;
    QString ORACLE_Dicc(const QString& Valor);

    // Error treatment and log.
    Variant ArchivoErrores() const { return Variant(gLogErr); }
    void setArchivoErrores(const Variant& value) { gLogErr = CStr(value); }
    // Where error lines go: the configured file, else QZERR.LOG in the program folder.
    QString RutaLogErrores() const;
    int16_t TratamientoErrores(const VbError& CodErr, std::optional<int> Botones = std::nullopt,
                               std::optional<QString> Rutina = std::nullopt);

    // Kept per object for the lost-connection roads.
    int16_t contadorRecordset = 0;
    int16_t contadorConexion = 0;
    bool preguntaEnPantalla = false;

private:
    AfterError LostConnectionTail(const VbError& error, int16_t& counter, const QString& routine,
                                  ReconnectGuard& guard);
    void LoginSubroutine();
    bool ChooseDatabaseFile();
    void BuildConnString();
    void OpenConnection(const QString& text);
    bool IsOracleConnection() const;
    void ReadAdministratorFlag();
    bool LookupRow(bool ownConnection, const QString& text, const RecordsetPtr& LRCS, bool SoloLectura);
    bool RoadAAsksRetry(RoadAVariant variant, int16_t& counter, const VbError& error, ReconnectGuard& guard);
    Variant FirstRowNumber(const QString& text, const QString& column);

    FuncionesGenerales funciones_;
    KeyLookupTexts keyTexts_;
    QString builtLegacyText_;     // the legacy text BuildConnString produced...
    QString builtTransportText_;  // ...and the same values quoted for the layer
    // Whether the connection's texts name Oracle: asked at every open.
    HeldTextCheck connectionNamesOracle_;  // the connection's own text
    HeldTextCheck connStringNamesOracle_;  // gConnString
    mutable SynonymRewriter synonyms_;
    quint32 archivoEnUso_ = 0;
    bool otroArchivoPendiente_ = false;  // reopening a connection whose file changed, until a try succeeds
    QString motivoReapertura_;
};

// The shared instances, each created on first use and kept for the run.
DB_Dll& gDB();
DB_Dll& gDBEstadisticas();
DB_Dll& gDB2();
DB_Dll& gDB3();

}  // namespace qz
