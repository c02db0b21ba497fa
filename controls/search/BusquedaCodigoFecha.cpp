// The search control's date picker: the month calendar that replaces the
// result list for a date field, and the dd/mm/yyyy mask of the search box.

#include "controls/search/BusquedaCodigo.h"

#include "base/DateText.h"
#include "base/Text.h"
#include "controls/search/Almanaque.h"
#include "controls/search/CalendarioBusqueda.h"
#include "controls/search/MascaraFecha.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>

namespace qz {

void BusquedaCodigo::CargarCalendario() {
    Calendar->show();
    LstBusqueda->hide();
    TxtBusqueda->setMaxLength(kLargoFecha);
    TxtBusqueda->setText(Buscar);
    const int largo = static_cast<int>(TxtBusqueda->text().size());
    TxtBusqueda->setCursorPosition(largo >= SelStartInicial ? SelStartInicial : largo);
    if (Calendar->CmbMes->count() < 2) {
        const QDate hoy = QDate::currentDate();
        CargarMesAño();
        ArmarAlmanaque(hoy.month(), hoy.year());
        Seleccionar(IndCaption(QString::number(hoy.day())));
        Calendar->CmbMes->setCurrentText(NombreMes(hoy.month()));
        Calendar->CmbAño->setCurrentText(QString::number(hoy.year()));
    }
    if (const auto fecha = FechaCompleta(Buscar)) {
        ArmarAlmanaque(fecha->month(), fecha->year());
        TxtBusqueda->setText(FormatDmy(*fecha));
        Seleccionar(IndCaption(QString::number(fecha->day())));
        Calendar->CmbMes->setCurrentText(NombreMes(fecha->month()));
        Calendar->CmbAño->setCurrentText(QString::number(fecha->year()));
    }
    // Only a shown control takes the focus: the rules load the picker before
    // the host shows the control, and the field must not be left before the
    // host has read its text.
    if (isVisible()) TxtBusqueda->setFocus();
}

std::optional<QDate> BusquedaCodigo::FechaTecleada() const {
    if (!CalendarioVisible()) return std::nullopt;
    return FechaCompleta(TxtBusqueda->text());
}

void BusquedaCodigo::CargarMesAño() {
    const QDate hoy = QDate::currentDate();
    Calendar->CmbMes->clear();
    Calendar->CmbMes->addItems(NombresDeMeses());
    Calendar->CmbMes->setCurrentText(NombreMes(hoy.month()));
    Calendar->CmbAño->clear();
    for (int anio = kPrimerAnioCalendario; anio <= kUltimoAnioCalendario; ++anio)
        Calendar->CmbAño->addItem(QString::number(anio));
    Calendar->CmbAño->setCurrentText(QString::number(hoy.year()));
}

void BusquedaCodigo::ArmarAlmanaque(int Mes, int año) {
    calendarioListo_ = false;
    Calendar->MuestraCeldas(CeldasDelMes(Mes, año, PrimerDiaDeLaSemana()));
    calendarioListo_ = true;
}

// A day chosen from code, which must not act as the user's click.
void BusquedaCodigo::Seleccionar(int DIA, bool) {
    Calendar->EnnegreceVacias();
    calendarioListo_ = false;
    Calendar->MarcaDia(DIA);
    calendarioListo_ = true;
}

int BusquedaCodigo::IndCaption(const QString& Caption) const {
    for (int i = 0; i < kCeldasAlmanaque; ++i)
        if (Calendar->OptDia[static_cast<size_t>(i)]->text() == Caption) return i;
    return 0;
}

QString BusquedaCodigo::FechaDelDia(int indice) const {
    const QString dia = VbTrim(Calendar->OptDia[static_cast<size_t>(indice)]->text());
    return dia.rightJustified(2, u'0') + u'/' +
           QString::number(Nromes(Calendar->CmbMes->currentText())).rightJustified(2, u'0') + u'/' +
           VbTrim(Calendar->CmbAño->currentText());
}

void BusquedaCodigo::OptDia_Click(int indice) {
    if (!calendarioListo_) return;
    const QString dia = VbTrim(Calendar->OptDia[static_cast<size_t>(indice)]->text());
    TxtBusqueda->setText(FechaDelDia(indice));
    Seleccionar(IndCaption(dia));
}

void BusquedaCodigo::OptDia_DblClick(int indice) {
    TxtBusqueda->setText(FechaDelDia(indice));
    ObtieneCodigo(false);
}

void BusquedaCodigo::MesAnio_Click() {
    ArmarAlmanaque(Nromes(Calendar->CmbMes->currentText()), VbTrim(Calendar->CmbAño->currentText()).toInt());
}

void BusquedaCodigo::ClsDatosOk(QLineEdit* Textos, int& KeyAscii) {
    if (!EqualsText(Textos->property("Tag").toString(), QLatin1String("FECHA"))) return;
    const TextoYCursor final = EditaFecha({Textos->text(), Textos->cursorPosition()}, Textos->maxLength(),
                                          QChar(KeyAscii), [Textos](const QString& texto) { Textos->setText(texto); });
    Textos->setText(final.texto);
    Textos->setCursorPosition(final.cursor);
    KeyAscii = 0;
}

}  // namespace qz
