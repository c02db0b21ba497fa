#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace qz {

// Stands in for the skinning control a styled form carries as
// "SkinFramework1": a skin is a Qt style sheet of the program's "Styles"
// folder, applied to the whole window.
class SkinFramework : public QObject {
    Q_OBJECT
public:
    explicit SkinFramework(QObject* parent = nullptr);

    // Reads the style sheet `skin`, or `skin`/`ini` when an INI file name is
    // given (the suite's skins kept their variants in a folder). False, with
    // the skin left as it was, when the file cannot be read.
    bool LoadSkin(const QString& skin, const QString& ini = {});
    // Bit 1: the window's dialogs and children follow the skin as well.
    int ApplyOptions = 0;
    // Gives `window` the loaded style sheet.
    void ApplyWindow(QWidget* window);

    const QString& hojaDeEstilo() const { return hoja_; }
    const QString& archivoCargado() const { return archivo_; }

private:
    QString hoja_;
    QString archivo_;
};

}  // namespace qz
