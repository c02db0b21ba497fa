/*
 * A four-column grid of push buttons edits a copy of the host's text. Each click goes through a
 * lambda to pulsa, which changes texto_ and emits TextoTecleado only when the text really changed;
 * Enter emits TeclaEnter alone. Object names from nombreDeTecla let Tecla find any button again by
 * its caption.
 */
#include "outside/components/TecladoNumerico.h"

#include "outside/components/FuncionesGenerales.h"

#include <QGridLayout>
#include <QPushButton>

namespace qz {
namespace {

// Caption to object name: "7" gives "Tecla7", the separator gives "TeclaDecimal", and an unknown
// caption gives an empty name, which makes Tecla return nullptr.
QString nombreDeTecla(const QString& rotulo, QChar separador) {
    if (rotulo == UCTecladoNum::kBorrar) return QStringLiteral("TeclaBorrar");
    if (rotulo == UCTecladoNum::kLimpiar) return QStringLiteral("TeclaLimpiar");
    if (rotulo == UCTecladoNum::kEnter) return QStringLiteral("TeclaEnter");
    if (rotulo == QString(separador)) return QStringLiteral("TeclaDecimal");
    if (rotulo.size() == 1 && rotulo.at(0) >= u'0' && rotulo.at(0) <= u'9') return QStringLiteral("Tecla") + rotulo;
    return {};
}

}  // namespace

UCTecladoNum::UCTecladoNum(QWidget* parent)
    : UCTecladoNum(gFuncionesGenerales().locale().decimalPoint().at(0), parent) {}

UCTecladoNum::UCTecladoNum(QChar separador, QWidget* parent) : QWidget(parent), separador_(separador) {
    setObjectName(QStringLiteral("UCTecladoNum"));
    setFocusPolicy(Qt::NoFocus);
    creaTeclas();
}

void UCTecladoNum::creaTeclas() {
    auto* grilla = new QGridLayout(this);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setSpacing(3);
    const char* const digitos[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    for (int fila = 0; fila < 3; ++fila)
        for (int columna = 0; columna < 3; ++columna) tecla(QLatin1String(digitos[fila][columna]), fila, columna);
    // Rows 0 to 2 hold 7 8 9, 4 5 6 and 1 2 3; 0 spans two columns of row 3, and Enter spans rows
    // 2 and 3 of column 3.
    tecla(QStringLiteral("0"), 3, 0, 1, 2);
    tecla(QString(separador_), 3, 2);
    tecla(kBorrar, 0, 3);
    tecla(kLimpiar, 1, 3);
    tecla(kEnter, 2, 3, 2, 1);
}

QPushButton* UCTecladoNum::tecla(const QString& rotulo, int fila, int columna, int filas, int columnas) {
    auto* boton = new QPushButton(rotulo, this);
    boton->setObjectName(nombreDeTecla(rotulo, separador_));
    boton->setFocusPolicy(Qt::NoFocus);
    boton->setAutoDefault(false);
    // The Ignored size policy lets the grid size the keys to the widget, whatever their captions
    // would ask for.
    boton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QFont letra = boton->font();
    // Enter keeps the base font size because its caption is a whole word; the one-character keys
    // are enlarged by 1.4.
    letra.setPointSizeF(letra.pointSizeF() * (rotulo == kEnter ? 1.0 : 1.4));
    letra.setBold(true);
    boton->setFont(letra);
    static_cast<QGridLayout*>(layout())->addWidget(boton, fila, columna, filas, columnas);
    connect(boton, &QPushButton::clicked, this, [this, rotulo] { pulsa(rotulo); });
    return boton;
}

QPushButton* UCTecladoNum::Tecla(const QString& rotulo) const {
    const QString nombre = nombreDeTecla(rotulo, separador_);
    return nombre.isEmpty() ? nullptr : findChild<QPushButton*>(nombre, Qt::FindDirectChildrenOnly);
}

void UCTecladoNum::pulsa(const QString& rotulo) {
    if (rotulo == kEnter) {
        emit TeclaEnter();
        return;
    }
    QString nuevo = texto_;
    if (rotulo == kBorrar) nuevo.chop(1);
    else if (rotulo == kLimpiar) nuevo.clear();
    else if (rotulo != QString(separador_) || !nuevo.contains(separador_)) nuevo += rotulo;
    // A second separator, or Borrar on an empty text, leaves the text as it was, and then no
    // signal is sent.
    if (nuevo == texto_) return;
    texto_ = nuevo;
    emit TextoTecleado(texto_);
}

}  // namespace qz
