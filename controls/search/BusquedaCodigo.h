#pragma once

#include "base/VbError.h"
#include "controls/search/ConexionBusqueda.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace qz::ado {
class Connection;
}

namespace qz {

class CalendarioBusqueda;
class ImagenBusqueda;

// The code search field: a frameless box that a form opens over one of its
// code fields (see ActivarBusquedaCodigo). On every change of its text it
// lists the first 100 rows of the field's table whose description or code
// holds the typed words; the user picks a row, confirms the typed text,
// creates a missing record on the spot, or, for a date field, picks a day.
// The chosen code goes to the host through CodigoObtenido. It reads the
// database on a connection of its own, opened on the host's connection text.
class BusquedaCodigo : public QWidget {
    Q_OBJECT
public:
    explicit BusquedaCodigo(QWidget* parent = nullptr);
    ~BusquedaCodigo() override;

    // What the host sets and reads.
    QString Buscar;          // the text to search for; each search empties it
    QString TextoIngresado;  // the box's text at the last search
    QString Codigo;          // the code reported by the last CodigoObtenido
    QString CodigoAnt;       // the host field's text before the current key
    QString idLista;         // not blank: every search is the price-list article search
    QString Cuenta;          // written into new maintenance records
    QString Usuario;         // the user: quick creation and the seller filter need it
    bool DeshabilitarBCArticulos = false;
    bool DeshabilitarBCTodos = false;
    QString gConnString;     // the connection text of the control's own connection
    QString ConnString() const { return gConnString; }
    void setConnString(const QString& texto) { gConnString = texto; }
    QString Tabla;           // the table or view searched
    int SelStartInicial = 0; // the host field's caret when the control opened

    QLineEdit* TxtBusqueda = nullptr;
    QListWidget* LstBusqueda = nullptr;
    ImagenBusqueda* IMGOK = nullptr;
    ImagenBusqueda* imgMas = nullptr;
    ImagenBusqueda* ImgX = nullptr;
    CalendarioBusqueda* Calendar = nullptr;
    QLabel* LblFalla = nullptr;  // shown when the search cannot reach its table

    // The rules for a field's Tag: true when the search is available. The
    // name is rewritten in place for some names.
    bool BusquedaDisponible(QString& TB);
    // One search for `Buscar`.
    void Busqueda();
    // Takes the typed text (true) or the chosen line's code (false) and
    // raises CodigoObtenido.
    bool ObtieneCodigo(bool DesdeTxt);
    void AbrirConexion();
    QString sp_Cfg(const QString& Campo, QString& ValorAux);
    int TratamientoErrores(const VbError& CodErr, std::optional<int> Botones = std::nullopt,
                           std::optional<QString> Rutina = std::nullopt);
    bool AltaDisponible();
    void imgMas_Click();

    // The date picker.
    void CargarCalendario();
    void CargarMesAño();
    void ArmarAlmanaque(int Mes, int año);
    void Seleccionar(int DIA, bool Asignar = false);
    int IndCaption(const QString& Caption) const;
    // The whole date typed in the picker's box, while the picker shows.
    std::optional<QDate> FechaTecleada() const;
    // The date mask editor, for every character the box receives but Enter
    // and Esc; KeyAscii comes back 0 when it took the character.
    void ClsDatosOk(QLineEdit* Textos, int& KeyAscii);

    bool Conectado() const { return conectado_; }
    bool CalendarioListo() const { return calendarioListo_; }
    int LargoCodigo() const { return largoCodigo_; }
    const QString& CampoDescripcion() const { return campoDescripcion_; }
    const QString& CampoCodigo() const { return campoCodigo_; }
    const QString& FiltroExtra() const { return filtroExtra_; }
    // Type-ahead queries sent since the control was made.
    int ConsultasEnviadas() const { return consultasEnviadas_; }
    // Quiet tries to open the connection again since the control was made.
    int ReaperturasIntentadas() const { return reaperturas_; }
    // Tests hand the pause between tries a clock of their own.
    void setRelojDeReintento(ReintentoConexion::Reloj reloj) { reintento_ = ReintentoConexion(std::move(reloj)); }
    // The control's own connection, once opened.
    std::shared_ptr<ado::Connection> CnnBusqueda() const { return cnnBusqueda_; }

signals:
    // A code was chosen: read `Codigo`.
    void CodigoObtenido();
    // The focus left the control for another widget of the same window.
    void LostFocus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InicializarAspecto();
    void Distribuye();
    bool ModoFecha() const;
    bool CalendarioVisible() const;
    void TxtBusqueda_Change();
    bool TxtBusqueda_KeyPress(int KeyAscii);
    void TxtBusqueda_Enter();
    void TxtBusqueda_GotFocus();
    void LstBusqueda_Click();
    void IMGOK_Click();
    void ImgX_Click();
    void Escape();
    void OptDia_Click(int indice);
    void OptDia_DblClick(int indice);
    void MesAnio_Click();
    QString FechaDelDia(int indice) const;
    void FiltroVendedor();
    void BuscaEnTabla();
    bool AseguraConexion();
    bool ReabreConexion();
    void MuestraFalla(const QString& descripcion);
    void focoCambiado(QWidget* antes, QWidget* ahora);

    std::shared_ptr<ado::Connection> cnnBusqueda_;
    bool conectado_ = false;
    QString textoAbierto_;  // the connection text the connection was opened on
    QString campoDescripcion_;
    QString campoCodigo_;
    QString filtroExtra_;
    bool noBuscar_ = false;
    bool calendarioListo_ = true;
    int largoCodigo_ = 4;
    int consultasEnviadas_ = 0;
    ReintentoConexion reintento_;
    QString ultimaFalla_;  // why the last try to open the connection failed
    int reaperturas_ = 0;
};

}  // namespace qz
