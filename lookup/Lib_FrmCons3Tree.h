#pragma once

#include "lookup/DialogoConsulta.h"

#include <QStringList>

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

// For each code in order, the index of the earlier code that is its longest
// prefix (case ignored); -1 hangs it under the root. Codes repeated (case
// ignored) get -2: they cannot be a second node.
std::vector<int> PadresPorPrefijo(const QStringList& codigos);

// The families query of the tree: each family with the greatest shorter code
// below its own as the parent ("relative").
QString SentenciaFamilias();

// "Consulta...": the rows of a query as a tree of codes. The engine sets
// sql, CampoDevuelto and CheckBoxes, calls Form_Load, shows it modally and
// reads ValorDevuelto (single mode) or Valores (check mode).
// CampoDevuelto is "IDFAMILIA", "IDPOSICION" or "CODIGO"; FiltroInicial,
// CampoBusqueda, OrdenarPorLwv, Cantidades and UsaCantidades are not used.
class Lib_FrmCons3Tree : public DialogoConsulta {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);

    QLineEdit* CmbSearch = nullptr;
    QTreeWidget* TreeV = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    void Form_Load();
    void Form_Unload();
    void CmdAceptar_Click();
    void CmdNueva_Click();

    // The node of a key ("A" + code), case ignored; nullptr when none.
    QTreeWidgetItem* nodo(const QString& clave) const;
    static QString claveDe(const QTreeWidgetItem* nodo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void alAbrir() override;

private:
    void creaControles();
    void construye();
    void ArmarTreeVFamilias();
    void ArmarTreeVAutomatico();
    struct FilaArbol {
        QString codigo;
        QString descripcion;
        std::optional<QString> padre;  // families: the parent's code; none hangs from the root
    };
    std::vector<FilaArbol> leeFilas(bool conPadre);
    QTreeWidgetItem* agregaRaiz();
    QTreeWidgetItem* agregaNodo(QTreeWidgetItem* padre, const QString& codigo, const QString& descripcion);
    void CmbSearch_Change();
    void refina();
    void TreeV_NodeCheck(QTreeWidgetItem* nodo);
    // The found row's value of CampoDevuelto; nullopt when the table lacks the code.
    std::optional<QString> valorDe(const QString& tabla, const QString& codigo) const;

    bool propagando_ = false;
};

}  // namespace qz
