#pragma once

#include <QChar>
#include <QString>
#include <QWidget>

class QPushButton;

namespace qz {

// An on-screen numeric keypad for touch screens. The host sets its text to
// the text of the field being edited; each key changes that text and hands
// the new text back through TextoTecleado, and the Enter key raises
// TeclaEnter. The keys never take the focus, so the field being edited keeps
// it and the physical keyboard goes on working there.
class UCTecladoNum : public QWidget {
    Q_OBJECT
public:
    // The decimal key writes `separador`; by default the workstation's.
    explicit UCTecladoNum(QWidget* parent = nullptr);
    UCTecladoNum(QChar separador, QWidget* parent);

    QString Texto() const { return texto_; }
    void setTexto(const QString& texto) { texto_ = texto; }

    // The key with that caption ("0"…"9", the separator, "←", "C", "Enter"),
    // for the host's tests; nullptr for any other caption.
    QPushButton* Tecla(const QString& rotulo) const;

    static inline const QString kBorrar = QStringLiteral("\u2190");
    static inline const QString kLimpiar = QStringLiteral("C");
    static inline const QString kEnter = QStringLiteral("Enter");

signals:
    void TextoTecleado(const QString& texto);
    void TeclaEnter();

private:
    void creaTeclas();
    QPushButton* tecla(const QString& rotulo, int fila, int columna, int filas = 1, int columnas = 1);
    void pulsa(const QString& rotulo);

    QChar separador_;
    QString texto_;
};

}  // namespace qz
