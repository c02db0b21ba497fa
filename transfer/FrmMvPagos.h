#pragma once

#include <QMainWindow>

namespace qz {

class SkinFramework;
class StatusBar;
class UtilKit;

// The cash transfer form, the program's working window. For now it carries
// what the start-up addresses on it: the status bar, the skin host and the
// action bar; its header, grid and commands come with the transfer itself.
class FrmMvPagos : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMvPagos(QWidget* parent = nullptr);

    StatusBar* sbStatusBar = nullptr;
    SkinFramework* SkinFramework1 = nullptr;
    UtilKit* UtilKit1 = nullptr;

    // The load handler: the start-up road first (reading the program's own
    // command line), then the bar, the look and the icon.
    void Form_Load();

private:
    void creaBarraEstado();
};

}  // namespace qz
