#pragma once

namespace qz {

// The amounts grid's ten columns, read and written by number; row 0 holds
// the titles.
enum ColumnaImportes {
    kColCuenta = 0,
    kColDescripcion = 1,
    kColImporte = 2,
    kColImporteOriginal = 3,
    kColMoneda = 4,
    kColCotizacion = 5,
    kColCantidad = 6,
    kColDH = 7,
    kColSaldoActual = 8,
    kColMedioDePago = 9,
};
constexpr int kColumnasGrilla = 10;

// Title and width: the width of that many capital X, 0 hidden, -1 the
// width of the title itself. A column of amounts is never narrower than the
// largest amount a line can hold, as the grid shows it.
struct ColumnaGrilla {
    const char* titulo;
    int letras;
    bool importes = false;
};
inline constexpr ColumnaGrilla kColumnas[kColumnasGrilla] = {
    {"Cuenta", 14},   {"Descripción", 36},      {"Importe", 13, true}, {"ImporteOriginal", 0},       {"Moneda", -1},
    {"Cotizacion", -1}, {"Cantidad", -1, true}, {"DH", -1},            {"Saldo Actual", 13, true},   {"Medio de Pago", 0},
};

}  // namespace qz
