#pragma once

#include <QLabel>

namespace qz {

// One of the three small images beside the search box, which act when
// clicked: a white sign on black, drawn at 16 x 16 and stretched to its size.
class ImagenBusqueda : public QLabel {
    Q_OBJECT
public:
    enum class Signo { Tilde, Mas, Cruz };
    ImagenBusqueda(Signo signo, QWidget* parent = nullptr);

    // The 16 x 16 picture of a sign.
    static QPixmap Dibujo(Signo signo);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace qz
