#include "base/Dialogs.h"

#include "base/StepRunner.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace qz {
namespace {

struct ButtonSet {
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;  // in VB's order, with its answer
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
};

ButtonSet ButtonsFor(int style) {
    using B = QMessageBox;
    switch (style & 0x0F) {
    case vbOKCancel: return {{{B::Ok, vbOK}, {B::Cancel, vbCancel}}, B::Cancel};
    case vbAbortRetryIgnore: return {{{B::Abort, vbAbort}, {B::Retry, vbRetry}, {B::Ignore, vbIgnore}}, B::NoButton};
    case vbYesNoCancel: return {{{B::Yes, vbYes}, {B::No, vbNo}, {B::Cancel, vbCancel}}, B::Cancel};
    case vbYesNo: return {{{B::Yes, vbYes}, {B::No, vbNo}}, B::NoButton};
    case vbRetryCancel: return {{{B::Retry, vbRetry}, {B::Cancel, vbCancel}}, B::Cancel};
    default: return {{{B::Ok, vbOK}}, B::Ok};
    }
}

QMessageBox::Icon IconFor(int style) {
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// With nobody to ask, the answer that goes no further: never Retry or Ignore.
int RefusalFor(int style) {
    switch (style & 0x0F) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNo: return vbNo;
    default: return vbOK;
    }
}

int DefaultButtonIndex(int style) {
    if (style & vbDefaultButton3) return 2;
    if (style & vbDefaultButton2) return 1;
    return 0;
}

// VB shows the application's title when the caller gives none.
QString TitleOrAppName(const QString& title) {
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// The width a box needs for the window manager to show its title whole: the
// title in the window system's title face, bold as title bars draw it, and
// room for the window's menu icon and its minimize, maximize and close
// buttons, each a square as high as a title bar. No wider than the screen.
// Qt sizes a box for its message and buttons, which leaves a short message's
// title cut ("Aviso ... ador...").
int AnchoParaTitulo(const QWidget& caja) {
    QFont letra = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    letra.setBold(true);
    const int botones = 4 * caja.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &caja);
    const int ancho = QFontMetrics(letra).horizontalAdvance(caja.windowTitle()) + botones;
    const QScreen* pantalla = caja.screen();
    return pantalla ? std::min(ancho, pantalla->availableGeometry().width()) : ancho;
}

// The boxes fix their own size as they show, from their layout: the room for
// the title goes into the layout, as a row of that width.
void DaLugarAlTitulo(QDialog& caja) {
    (void)caja.minimumSizeHint();  // an input box builds its layout when first measured
    QLayout* disposicion = caja.layout();
    if (!disposicion) return;
    const QMargins margenes = disposicion->contentsMargins();
    auto* fila = new QSpacerItem(AnchoParaTitulo(caja) - margenes.left() - margenes.right(), 0, QSizePolicy::Fixed,
                                 QSizePolicy::Fixed);
    if (auto* grilla = qobject_cast<QGridLayout*>(disposicion))
        grilla->addItem(fila, grilla->rowCount(), 0, 1, grilla->columnCount());
    else
        disposicion->addItem(fila);
}

bool CanShowWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

class QtDialogs : public DialogAdapter {
public:
    int msgBox(const QString& prompt, int buttons, const QString& title) override {
        const ButtonSet set = ButtonsFor(buttons);
        if (!CanShowWidgets()) {
            qWarning("MsgBox without a window system: %s", qPrintable(prompt));
            return RefusalFor(buttons);
        }
        QMessageBox box(IconFor(buttons), TitleOrAppName(title), prompt, QMessageBox::NoButton,
                        QApplication::activeWindow());
        for (const auto& [button, code] : set.buttons) box.addButton(button);
        const int defaultIndex = DefaultButtonIndex(buttons);
        if (defaultIndex < static_cast<int>(set.buttons.size()))
            box.setDefaultButton(set.buttons[static_cast<size_t>(defaultIndex)].first);
        if (set.escape != QMessageBox::NoButton) box.setEscapeButton(set.escape);
        DaLugarAlTitulo(box);
        const int chosen = box.exec();
        for (const auto& [button, code] : set.buttons)
            if (chosen == button) return code;
        // Closed without a button (only possible where VB has an escape answer).
        return set.escape == QMessageBox::Ok ? int(vbOK) : int(vbCancel);
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override {
        if (!CanShowWidgets()) {
            qWarning("InputBox without a window system: %s", qPrintable(prompt));
            return std::nullopt;
        }
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(TitleOrAppName(title));
        dialog.setLabelText(prompt);
        dialog.setTextValue(defaultText);
        DaLugarAlTitulo(dialog);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.textValue();
    }
};

QtDialogs& DefaultAdapter() {
    static QtDialogs adapter;
    return adapter;
}

DialogAdapter*& CurrentAdapter() {
    static DialogAdapter* adapter = nullptr;
    return adapter;
}

DialogAdapter& ActiveAdapter() {
    DialogAdapter* adapter = CurrentAdapter();
    return adapter ? *adapter : DefaultAdapter();
}

QString Describe(const QString& kind, const QString& prompt, const QString& title) {
    return QStringLiteral("%1 shown without a scripted answer: title \"%2\", prompt \"%3\"")
        .arg(kind, title, prompt);
}

}  // namespace

DialogAdapter* setDialogAdapter(DialogAdapter* adapter) { return std::exchange(CurrentAdapter(), adapter); }

int MsgBox(const QString& prompt, int buttons, const QString& title) {
    return ActiveAdapter().msgBox(prompt, buttons, title);
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return ActiveAdapter().inputBox(prompt, title, defaultText);
}

ScriptedDialogs::ScriptedDialogs() : previous_(setDialogAdapter(this)) {}

ScriptedDialogs::~ScriptedDialogs() { setDialogAdapter(previous_); }

ScriptedDialogs& ScriptedDialogs::answer(int vbAnswer) {
    msgAnswers_.push_back(vbAnswer);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerInput(std::optional<QString> text) {
    inputAnswers_.push_back(std::move(text));
    return *this;
}

QString ScriptedDialogs::lastPrompt() const { return shown_.empty() ? QString() : shown_.back().prompt; }

int ScriptedDialogs::msgBox(const QString& prompt, int buttons, const QString& title) {
    shown_.push_back({ShownDialog::Message, prompt, title, buttons, {}});
    if (msgAnswers_.empty())
        throw UnscriptedDialog(Describe(QStringLiteral("Message box"), prompt, title).toStdString());
    const int answer = msgAnswers_.front();
    msgAnswers_.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    shown_.push_back({ShownDialog::Input, prompt, title, 0, defaultText});
    if (inputAnswers_.empty())
        throw UnscriptedDialog(Describe(QStringLiteral("Input box"), prompt, title).toStdString());
    std::optional<QString> answer = std::move(inputAnswers_.front());
    inputAnswers_.pop_front();
    return answer;
}

}  // namespace qz
