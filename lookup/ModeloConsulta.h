#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <optional>
#include <vector>

namespace qz {

// The rows of a lookup, held once: one text per column, a tick, and the
// stock colour of an article row (drawn bold). The view sorts them in place.
class ModeloConsulta : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Fila {
        QStringList celdas;
        bool marcada = false;
        std::optional<QColor> color;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // New columns, no rows.
    void reinicia(const QStringList& encabezados);
    void agregaFilas(std::vector<Fila> filas);
    void vacia();

    // Rows carry a check box in their first column.
    void setMarcable(bool marcable);
    bool marcable() const { return marcable_; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol) override;
    // By the column's text, case ignored, keeping the order of equal rows.
    void sort(int columna, Qt::SortOrder orden) override;

    const QStringList& encabezados() const { return encabezados_; }
    // The cell's text; "" outside the rows or columns.
    QString texto(int fila, int columna) const;
    void fijaTexto(int fila, int columna, const QString& texto);
    bool marcada(int fila) const;
    void marca(int fila, bool marcada);

    // The first row whose column starts with `valor` (both trimmed, case
    // ignored); -1 when none does. An empty value matches the first row.
    int primeraQueEmpieza(int columna, const QString& valor) const;

private:
    QStringList encabezados_;
    std::vector<Fila> filas_;
    bool marcable_ = false;
};

}  // namespace qz
