#pragma once

#include "base/Currency.h"
#include "core/StatementBatch.h"
#include "db/DB_Dll.h"
#include "entries/Conciliaciones.h"
#include "transfer/AsientoRemesa.h"
#include "transfer/LaunchMarkers.h"
#include "transfer/LecturaSaldos.h"
#include "transfer/SaldosAlGrabar.h"
#include "transfer/ReglaImporte.h"

#include <QDate>
#include <QMainWindow>
#include <QSet>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace qz {

class BusquedaCodigo;
class CampoTexto;
class FlexGrid;
class SkinFramework;
class StatusBar;
class UtilKit;

// "REMESAS DE CAJA": the program's working window. The user picks the origin
// and the destination box, the balance range and the accounting date; the
// origin box's balances fill the grid; the amounts typed there are saved as
// one entry, with the voucher counter's advance, in one transaction.
//
// The file is split by concern: the window and its state here and in
// FrmMvPagos.cpp; the grid and its editor in FrmMvPagos_Grilla.cpp; the
// balance load in FrmMvPagos_CargaCaja.cpp; the header and its checks in
// FrmMvPagos_Validacion.cpp; saving and the commands in FrmMvPagos_Grabar.cpp.
class FrmMvPagos : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMvPagos(QWidget* parent = nullptr);
    ~FrmMvPagos() override;

    // Controls, by their names in the suite.
    UtilKit* UtilKit1 = nullptr;
    std::array<QRadioButton*, 3> OptProforma{};
    QToolButton* tbarimp = nullptr;  // the print toggle "Imprimir"
    BusquedaCodigo* BusquedaCodigo1 = nullptr;
    QFrame* FrmEnc = nullptr;
    std::vector<CampoTexto*> TxtFields;
    QLabel* LblDescCaja1 = nullptr;
    QLabel* LblDescCaja2 = nullptr;
    QLabel* LblUNOrigen = nullptr;
    QLabel* LblUNDestino = nullptr;
    QLabel* LblDescTco = nullptr;
    QLabel* LblCpte = nullptr;
    QWidget* CmdCargar = nullptr;
    QLabel* Label1 = nullptr;
    FlexGrid* MSFlexGrid2 = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;  // the balance load's scratch grid, hidden
    CampoTexto* txtEdit2 = nullptr;
    StatusBar* StatB = nullptr;
    StatusBar* sbStatusBar = nullptr;
    SkinFramework* SkinFramework1 = nullptr;

    // The load handler: the start-up road, the look, the defaults, the
    // user's box and the launch markers. The parameter string is the
    // command line's unless one is given.
    void Form_Load(const QString& parametros = QString());

    // Form state shared by the form's procedures.
    QString TablaActiva;
    RecordsetPtr RsTablaActiva;
    RecordsetPtr RsSaldos;
    bool HuboError = false;
    bool Grabando = false;
    CampoTexto* TextoActivo = nullptr;
    int IndiceCampo = 0;
    QString TCActual;
    bool DesdePDV = false;
    bool BlanqueaEfectivo = false;
    QString CptesPDV;
    QString SqlMarcaCierre;
    Currency TotalImporte;
    bool CpteDuplicado = false;
    QString NroAsignado;
    bool CierreCiego = false;

    // The header field bound to `campo` (case ignored).
    CampoTexto* Campo(const QString& campo) const;

    // Procedures the commands and the tests reach.
    void Inicializa();
    QString CajaDestino();
    void DetalleOn(bool Off);
    void AbrirRecordset(const QString& lTablaActiva);
    void Form_Unload();

    void InicializaGrids();
    void ObtieneTotales();
    void CpteMPVaciaLinea(int Enfila);
    void MsflexKey(FlexGrid* grilla, int KeyCode);
    void TextPropiedades(CampoTexto* Texto, int Columna);
    void MsflexGridEdt(FlexGrid* grilla, CampoTexto* Edt, int KeyAscii);
    void EditKeyCode(FlexGrid* grilla, CampoTexto* Edt, int KeyCode);

    void CargaCaja();

    void CampoValida(CampoTexto* Texto);
    bool Datosvalidos();
    void CmdConsultar();
    void CmdCargar_Click();
    QString FNTC();
    void OptProforma_Click(int Index);
    void tbarimp_ButtonClick();

    void ActualizarDatos();
    QString ObtieneTipoRegCont();
    void UtilKit1_click(const QString& BTag);

    // Procedures the form carries for the suite that nothing calls.
    void AsignarNumeroComprobante();
    void AsignarDatos();
    QString ObtieneEQCpteCont(const QString& TC);
    bool ValidaDatosConfiguracion();
    void ObtieneCuentasRetPercep(QString& CtaRetIVA, QString& CtaRetIBtos, QString& CtaRetGan);
    QString NumerarEnBaseA(const QString& TC);

    // The exact amount a cell stands for: the value kept behind the text
    // when the program wrote one, else the text read as an amount.
    Currency ImporteCelda(FlexGrid* grilla, int fila, int columna) const;
    void EscribeImporte(FlexGrid* grilla, int fila, int columna, Currency importe, const QString& texto);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Window.
    void creaControles();
    void creaEncabezado();
    void creaGrilla();
    void creaBarrasEstado();
    void conectaEventos();
    void aplicaMarcas(const Lanzamiento& lanzamiento);
    void llenaYCarga(const MarcaLanzamiento& marca);
    void leeUsuario();
    int opcionSeleccionada() const;
    void seleccionaOpcion(int indice);
    void enfocaPrimerCampo();
    void enfocaCampoReiniciado(int indice);
    bool entradaDelFormulario(QObject* receptor, const QEvent& evento) const;
    bool descartaEntrada(QObject* receptor, const QEvent& evento);

    // Grid and editor events.
    void MSFlexGrid2_KeyPress(int KeyAscii);
    void MSFlexGrid2_DblClick();
    void MSFlexGrid2_KeyDown(int KeyCode);
    void MSFlexGrid2_Click();
    void MSFlexGrid2_GotFocus();
    void MSFlexGrid2_LeaveCell();
    void txtEdit2_KeyDown(int KeyCode);
    void txtEdit2_GotFocus();
    bool escribeEditorEnCelda();
    void ocultaEditor();
    QString textoImporte(FlexGrid* grilla, int fila) const;
    LineasRemesa lineasEnGrilla() const;

    // Header events.
    void TxtFields_GotFocus(int Index);
    void TxtFields_LostFocus(int Index);
    void TxtFields_KeyDown(int Index, int KeyCode);
    void TxtFields_KeyUp(int Index, int KeyCode, Qt::KeyboardModifiers Shift);
    void TxtFields_Validate(int Index);
    bool Form_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    void BusquedaCodigo1_CodigoObtenido();
    void BusquedaCodigo1_LostFocus();
    int indiceDe(const CampoTexto* campo) const;

    // Field rules of CampoValida; each returns the failure's message.
    QString reglaCajaOrigen(const QString& valor);
    QString reglaCajaDestino(const QString& valor, const QString& campo);
    // The date a header date field holds, typed in any form the field
    // accepts ("15/12/26", "15.12.2026"); none when its text is no date.
    std::optional<QDate> fechaDelCampo(const QString& campo) const;
    // The balance range ends after the accounting date (both dates read).
    bool saldosDespuesDelMovimiento() const;
    // That date as the load and the save write it (dd/mm/yyyy); the text as
    // typed when it is no date.
    QString fechaEnTexto(const QString& campo) const;
    // Why the balance load cannot read the header's dates: the first one its
    // rule refuses, named as the form shows it; empty when all serve.
    QString motivoSinCarga() const;
    QString reglaFecha(const QString& valor, CampoTexto* texto, bool esHasta);
    QString reglaTC(const QString& valor);
    QString reglaFechaDesde(const QString& valor, CampoTexto* texto);
    QString reglaSucursalNumero(const QString& valor, CampoTexto* texto, bool esSucursal);
    QString reglaLetra();
    QString reglaDetalle(const QString& valor);
    QString reglaImporte(const QString& valor);
    void proponeNumero(const QString& tc);
    bool numeroDeOtroArchivo();
    QString claveEnPantalla() const;
    bool renumeraPropuestaTomada(const QString& tipo);
    void asignaNumeroLibre(const QString& tipo);
    QString compruebaConPropuestaLibre(bool renumerada, const std::function<QString()>& comprueba);
    void avisaNumeroAsignado();
    QString numeroEnEncabezado() const;
    QString compruebaClave(const QString& tipo);
    QString unidadDeCaja(const RecordsetPtr& caja, bool porDefecto);

    // What the grid's balances were loaded for: the origin box, the balance
    // range and the accounting date, as the load read them.
    struct SaldosCargados {
        QString caja;
        QString desde;
        QString hasta;
        QString fecha;
        bool operator==(const SaldosCargados&) const = default;
    };
    SaldosCargados saldosEnPantalla() const;
    QString saldosDeOtraFecha() const;
    // How the grid's balances were read: the save reads them again, inside
    // its transaction, when the database changed since (`marca`, taken
    // before the load's first read; none where the engine cannot tell).
    struct LecturaCargada {
        ConsultaDeSaldos consulta;
        std::optional<quint64> marca;
    };
    std::optional<LecturaCargada> lecturaCargada_;  // none while the grid holds no load

    // Saving.
    bool grabaConReintentos();
    std::vector<LineaAlGrabar> lineasAlGrabar() const;
    std::optional<QString> saldosAlGrabar(const std::vector<LineaAlGrabar>& lineas,
                                          std::optional<SaldosAhoraLeidos>& leidos) const;
    bool numerosAlDia(CabeceraAsiento& cabecera, const std::vector<LineaAsiento>& lineas, quint64& marcaDelAsiento,
                      ListaSentencias& lote, RenglonesConocidos& renglones, ComprobacionEnLote& comprobacion);
    bool imprimeTestigo(const QString& mes, const QString& numeroAsiento, const QString& periodo);
    void terminaLanzado(int codigoSalida);

    QString tcNumerado_;    // the voucher type the header's number was proposed or checked for
    QString propuesta_;     // the voucher key the program last put in the header (claveEnPantalla)
    quint32 archivoDelNumero_ = 0;  // the database file the number was proposed from (DB_Dll::ArchivoEnUso)
    std::optional<quint64> marcaDelNumero_;  // the database's change mark as it was proposed
    bool validando_ = false;  // a field check on leaving is under way
    bool reiniciando_ = false;  // Inicializa is clearing the form
    bool comandoEnCurso_ = false;  // a command of the action bar, or a box load, is running
    std::optional<SaldosCargados> saldosCargados_;  // none while the grid holds no load
    // While a save checks every line: the lines as it read them, after
    // checking the header's dates.
    const LineasRemesa* lineasDelGrabado_ = nullptr;
    int campoDeLaBusqueda_ = -1;  // the header field the search control opened over
    // The key press the form previewed last (Aplicacion::TeclaEnCurso): the
    // same key travelling up to its receiver's parents is not previewed again.
    quint64 teclaPrevista_ = 0;
    // Keys whose press a command dropped: their release is dropped too.
    QSet<int> teclasDescartadas_;
};

}  // namespace qz
