/*
 * Holds a lookup's rows in memory for Qt views and sorts them in place. encabezados_ fixes the
 * column count and filas_ holds one Fila per row. reinicia, vacia and setMarcable go through model
 * resets, agregaFilas through row inserts, and fijaTexto and marca through dataChanged. sort
 * rebuilds filas_ and moves persistent indexes so that selections follow their rows. marcable_
 * decides whether column 0 reports a check state and the user-checkable flag.
 */
#include "lookup/ModeloConsulta.h"

#include "base/Text.h"

#include <QFont>

#include <algorithm>

namespace qz {

void ModeloConsulta::reinicia(const QStringList& encabezados) {
    // Headers and rows change inside one reset, so the view never sees new columns over old rows.
    beginResetModel();
    encabezados_ = encabezados;
    filas_.clear();
    endResetModel();
}

void ModeloConsulta::agregaFilas(std::vector<Fila> filas) {
    if (filas.empty()) return;
    // With 3 rows already present and 2 added, the announced range is rows 3 to 4. The empty case
    // returned above because it would give a last row below the first.
    beginInsertRows({}, rowCount(), rowCount() + static_cast<int>(filas.size()) - 1);
    std::move(filas.begin(), filas.end(), std::back_inserter(filas_));
    endInsertRows();
}

void ModeloConsulta::vacia() {
    beginResetModel();
    filas_.clear();
    endResetModel();
}

void ModeloConsulta::setMarcable(bool marcable) {
    // The early return saves a reset, which drops selections, when nothing changes. Otherwise a
    // reset is used because the check role and flags of every column-0 cell change at once.
    if (marcable == marcable_) return;
    beginResetModel();
    marcable_ = marcable;
    endResetModel();
}

int ModeloConsulta::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloConsulta::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(encabezados_.size());
}

QVariant ModeloConsulta::data(const QModelIndex& indice, int rol) const {
    // Rows past the end give an empty variant rather than indexing filas_.
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    const Fila& fila = filas_[static_cast<size_t>(indice.row())];
    switch (rol) {
    case Qt::DisplayRole:
        return texto(indice.row(), indice.column());
    case Qt::CheckStateRole:
        // Only column 0 reports a state, and only while the model is marcable.
        if (marcable_ && indice.column() == 0) return fila.marcada ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        // A row with a colour is drawn in that colour and, below, in a bold default font. Rows
        // without one keep the view's defaults.
        if (fila.color) return *fila.color;
        return {};
    case Qt::FontRole:
        if (fila.color) {
            QFont negrita;
            negrita.setBold(true);
            return negrita;
        }
        return {};
    default:
        return {};
    }
}

QVariant ModeloConsulta::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    // Only horizontal display headers are given. A section outside encabezados_ gets none.
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion >= encabezados_.size())
        return {};
    return encabezados_[seccion];
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex& indice) const {
    if (!indice.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The check box flag goes with the check state that data reports for the same cells.
    if (marcable_ && indice.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ModeloConsulta::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
    // Only ticks are editable. Any state other than Qt::Checked, partial included, clears the
    // tick.
    if (!indice.isValid() || rol != Qt::CheckStateRole || !marcable_ || indice.column() != 0) return false;
    marca(indice.row(), valor.toInt() == Qt::Checked);
    return true;
}

void ModeloConsulta::sort(int columna, Qt::SortOrder orden) {
    if (columna < 0 || columna >= columnCount()) return;
    // The vertical sort hint tells views that only the row order changes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList antes = persistentIndexList();
    // posiciones lists original row numbers in their new order, and nuevaPosicion below is its
    // inverse. For cells "b","A","c" ascending, posiciones becomes 1,0,2, so a persistent index on
    // old row 0 moves to row 1.
    std::vector<int> posiciones(filas_.size());
    for (size_t i = 0; i < posiciones.size(); ++i) posiciones[i] = static_cast<int>(i);
    const auto celda = [&](int fila) -> const QString& {
        // A static empty string keeps the returned reference valid for rows shorter than the
        // sorted column, which sort as empty text.
        static const QString vacia;
        const QStringList& c = filas_[static_cast<size_t>(fila)].celdas;
        return columna < c.size() ? c[columna] : vacia;
    };
    // stable_sort keeps equal rows in their current order. Descending flips the test rather than
    // the result, so ties stay in order in both directions.
    std::stable_sort(posiciones.begin(), posiciones.end(), [&](int a, int b) {
        const int comparacion = celda(a).compare(celda(b), Qt::CaseInsensitive);
        return orden == Qt::AscendingOrder ? comparacion < 0 : comparacion > 0;
    });
    std::vector<Fila> ordenadas;
    ordenadas.reserve(filas_.size());
    std::vector<int> nuevaPosicion(filas_.size());
    for (size_t i = 0; i < posiciones.size(); ++i) {
        // Each row is moved, not copied. filas_ holds moved-from rows until it is replaced just
        // below.
        ordenadas.push_back(std::move(filas_[static_cast<size_t>(posiciones[i])]));
        nuevaPosicion[static_cast<size_t>(posiciones[i])] = static_cast<int>(i);
    }
    filas_ = std::move(ordenadas);
    QModelIndexList despues;
    for (const QModelIndex& i : antes)
        despues << index(nuevaPosicion[static_cast<size_t>(i.row())], i.column());
    // Current and selected indexes must be remapped before layoutChanged, or they would point at
    // whatever row now sits at their old number.
    changePersistentIndexList(antes, despues);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString ModeloConsulta::texto(int fila, int columna) const {
    // Reads past a row's own cells give empty text.
    if (fila < 0 || fila >= rowCount() || columna < 0) return {};
    const QStringList& c = filas_[static_cast<size_t>(fila)].celdas;
    return columna < c.size() ? c[columna] : QString();
}

void ModeloConsulta::fijaTexto(int fila, int columna, const QString& texto) {
    // Writes are limited to existing rows and to the columns the headers define.
    if (fila < 0 || fila >= rowCount() || columna < 0 || columna >= columnCount()) return;
    QStringList& c = filas_[static_cast<size_t>(fila)].celdas;
    while (c.size() <= columna) c << QString();
    c[columna] = texto;
    emit dataChanged(index(fila, columna), index(fila, columna), {Qt::DisplayRole});
}

bool ModeloConsulta::marcada(int fila) const {
    return fila >= 0 && fila < rowCount() && filas_[static_cast<size_t>(fila)].marcada;
}

void ModeloConsulta::marca(int fila, bool marcada) {
    if (fila < 0 || fila >= rowCount()) return;
    filas_[static_cast<size_t>(fila)].marcada = marcada;
    // Only the tick of column 0 is signalled as changed.
    emit dataChanged(index(fila, 0), index(fila, 0), {Qt::CheckStateRole});
}

int ModeloConsulta::primeraQueEmpieza(int columna, const QString& valor) const {
    // This is a linear scan in the current, possibly sorted, order. For example, " ab " matches a
    // cell "ABC " because both sides are trimmed and case is ignored.
    const QString buscado = VbTrim(valor);
    for (int f = 0; f < rowCount(); ++f)
        if (VbTrim(texto(f, columna)).startsWith(buscado, Qt::CaseInsensitive)) return f;
    return -1;
}

}  // namespace qz
