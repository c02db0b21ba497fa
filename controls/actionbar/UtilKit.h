#pragma once

#include <QWidget>

#include <cstdint>

namespace qz {

// The action bar as the form look reaches it, until the bar itself is
// built: a strip that takes a colour style (1 to 5) from its theme.
class UtilKit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint16 Theme READ Theme WRITE setTheme)
public:
    explicit UtilKit(QWidget* parent = nullptr);

    qint16 Theme() const { return theme_; }
    // The written value is not used: the bar resolves its own style again.
    void setTheme(qint16 valor);
    // A style outside 1 to 5 becomes 2.
    Q_INVOKABLE void ApplyColorStyle(qint16 estilo);

    qint16 estilo() const { return estilo_; }
    bool themeCambiado() const { return themeCambiado_; }

private:
    qint16 ResuelveEstilo() const;

    qint16 theme_ = 0;
    qint16 estilo_ = 2;
    bool themeCambiado_ = false;
};

}  // namespace qz
