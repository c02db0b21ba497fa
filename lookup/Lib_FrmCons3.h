#pragma once

#include "base/Variant.h"
#include "lookup/DialogoConsulta.h"
#include "outside/components/FuncionesGenerales.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qz::ado {
class Recordset;
}

namespace qz {

class ModeloConsulta;

// "Consulta...": the list lookup. It runs one SELECT, shows its rows with a
// search box over each column, and lets the user pick a row (or tick several
// in check mode). The engine sets the public members, calls Form_Load, shows
// it modally, reads the results once it hides, then calls Form_Unload.
class Lib_FrmCons3 : public DialogoConsulta {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // Besides the shared members (an empty sql loads nothing; CampoDevuelto
    // and CmpsDevueltos name columns by their headers):
    Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // row colours of the stock levels
    QString MuestraStock;                                // "SI" colours article rows
    QString ValoresDefault;  // keys pre-ticked in check mode; "@10" widens every column
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;  // save the column widths when unloading
    bool UsarUDBC = false;   // run the statement on gDB2

    // Controls.
    QPushButton* CmdNuevo = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CmdTodos = nullptr;
    QWidget* picFields = nullptr;  // the strip of search boxes over the columns
    std::vector<QLineEdit*> CmbSearch;
    QTableView* ListView1 = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    ModeloConsulta& modelo() const { return *modelo_; }

    void Form_Load();
    void Form_Unload();
    void CalcularAncho();

    // The option pickers' list, after a load without a statement: caption and
    // one column headed Titulo, the options in the order given (ticked where
    // `marcadas` says, in check mode), the window 120 twips per character of
    // `largoMayor` wide, at most the screen.
    void CargaOpciones(const QString& Titulo, const QStringList& opciones, const std::vector<bool>& marcadas,
                       bool conMarcas, int largoMayor);

    // The 1-based row whose column Clave (0 = first) starts with QueValor; 0 for none.
    int Busqueda(int Clave, const QString& QueValor) const;
    // The 1-based column whose header is Columna (trimmed, case ignored); 0 for none.
    int IndiceColumna(const QString& Columna) const;
    void OrdenarPorFecha(const QString& Cual);

    void CmdAceptar_Click();
    void CmdNueva_Click();
    void CmdNuevo_Click();
    void CmdTodos_Click();
    void ListView1_ColumnClick(int columna);

    // State a reader of the dialog may want to see.
    const QString& TablaConsulta() const { return TablaConsulta_; }
    const QString& SqlInicial() const { return SqlInicial_; }
    const QString& SqlActual() const { return SqlActual_; }
    bool EsListaArticulos() const { return EsListaArticulos_; }
    int BusquedaActiva() const { return BusquedaActiva_; }
    // The selected row (0-based), -1 when none.
    int filaSeleccionada() const;
    // The list sorts itself, by which column and in which order.
    bool ordenActivo() const { return ordenActivo_; }
    int columnaOrden() const { return columnaOrden_; }
    bool ordenAscendente() const { return ordenAscendente_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    bool teclaPrevia(QKeyEvent* evento) override { return Form_KeyDown(evento); }
    void alAbrir() override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void creaControles();
    QLineEdit* cajaBusqueda(int indice);
    void Encolumnar();
    void Leer(int Cdesde, int Cuantas);
    void LeerAnchosColumnas();
    void GrabarAnchosColumnas();
    void ubicaCajas();
    int anchoDePantalla() const;
    void aplicaOrden();
    void seleccionaFila(int fila);
    QString celda(int fila, int columna1) const;
    QString rutaAnchos() const;

    void CmbSearch_GotFocus(int indice);
    void CmbSearch_LostFocus(int indice);
    bool CmbSearch_KeyDown(int indice, QKeyEvent* evento);
    void CmbSearch_Change(int indice);
    bool Form_KeyDown(QKeyEvent* evento);
    bool ListView1_KeyDown(QKeyEvent* evento);
    void refina(int indice);
    void teclaCantidad(int tecla, bool conShift);
    void escribeEnBusqueda(const QString& texto, bool borra);
    void informaFaltante();

    ModeloConsulta* modelo_ = nullptr;
    std::shared_ptr<ado::Recordset> rs_;
    FuncionesGenerales fg_;
    bool EsListaArticulos_ = false;
    QString SqlInicial_;
    QString SqlActual_;
    QString TablaConsulta_;
    int BusquedaActiva_ = 0;
    bool anchosDanadosAnotados_ = false;  // the width file's damage is in the error log
    bool ordenActivo_ = false;
    int columnaOrden_ = 0;
    bool ordenAscendente_ = true;
};

}  // namespace qz
