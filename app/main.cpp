#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("REMESAS DE CAJA"));
    window.setWindowTitle(QStringLiteral("REMESAS DE CAJA"));
    window.setMinimumSize(480, 200);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
