#pragma once

#include "base/Text.h"
#include "controls/search/BusquedaCodigo.h"
#include "controls/search/Rt_BusquedaCodigo.h"
#include "tests/support/Plazos.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWidget>

namespace qz::test {

// A form as the transfer form hosts the control: code fields in a frame that
// hand every key release to ActivarBusquedaCodigo, and a handler of the
// chosen code that writes it into the field and hides the control.
class FormularioAnfitrion : public QObject {
public:
    FormularioAnfitrion(QString textoConexion, const QString& tag) : textoConexion_(std::move(textoConexion)) {
        form.resize(640, 420);
        marco = new QFrame(&form);
        marco->setGeometry(40, 60, 560, 320);
        campo = new QLineEdit(marco);
        campo->setGeometry(10, 20, 80, 21);
        campo->setProperty("Tag", tag);
        otro = new QLineEdit(marco);
        otro->setGeometry(10, 260, 80, 21);
        ctl = new BusquedaCodigo(&form);
        ctl->setObjectName(QStringLiteral("BusquedaCodigo1"));
        for (QLineEdit* c : {campo, otro}) c->installEventFilter(this);
        connect(ctl, &BusquedaCodigo::CodigoObtenido, this, [this] {
            codigos << ctl->Codigo;
            campoActivo_->setText(VbTrim(ctl->Codigo));
            campoActivo_->setFocus();
            ctl->hide();
        });
        connect(ctl, &BusquedaCodigo::LostFocus, this, [this] { ctl->hide(); });
        form.show();
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form, test::kPlazoMs);
        campo->setFocus();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field) return false;
        if (event->type() == QEvent::KeyPress) {
            campoActivo_ = field;
            ctl->CodigoAnt = field->text();
        } else if (event->type() == QEvent::KeyRelease) {
            ctl->gConnString = textoConexion_;
            ctl->Buscar = field->text();
            ActivarBusquedaCodigo(*ctl, *field, KeyCodeVb(static_cast<QKeyEvent&>(*event)), QStringLiteral("0"));
        }
        return false;
    }

    // Types as a cashier does: each key goes to whatever holds the focus at
    // that moment, so the key that opens the control lands in the field and
    // the next ones in the control. '\b' is Backspace, '\r' Enter.
    static void Tipea(const QString& teclas) {
        for (const QChar c : teclas) {
            QWidget* foco = QApplication::focusWidget();
            if (!foco) return;
            if (c == u'\b') QTest::keyClick(foco, Qt::Key_Backspace);
            else if (c == u'\r') QTest::keyClick(foco, Qt::Key_Return);
            else QTest::keyClick(foco, c.toLatin1());
        }
    }

    // What the list shows, line by line.
    QStringList Lineas() const {
        QStringList lineas;
        for (int i = 0; i < ctl->LstBusqueda->count(); ++i) lineas << ctl->LstBusqueda->item(i)->text();
        return lineas;
    }

    QWidget form;
    QFrame* marco = nullptr;
    QLineEdit* campo = nullptr;
    QLineEdit* otro = nullptr;
    BusquedaCodigo* ctl = nullptr;
    QStringList codigos;
    QString textoConexion_;

private:
    QLineEdit* campoActivo_ = nullptr;
};

}  // namespace qz::test
