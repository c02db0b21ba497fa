#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qz {

// VB MsgBox button and icon flags.
enum VbMsgBoxStyle {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512
};

// Every message box and input box goes through one adapter, so tests can
// script the answers and read what was shown.
class DialogAdapter {
public:
    virtual ~DialogAdapter() = default;
    // Returns a VB answer code (vbOK, vbCancel... see StepRunner.h).
    virtual int msgBox(const QString& prompt, int buttons, const QString& title) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
};

// Not owned; nullptr restores the default (Qt) adapter. Returns the previous one.
DialogAdapter* setDialogAdapter(DialogAdapter* adapter);

int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});
std::optional<QString> InputBox(const QString& prompt, const QString& title = {},
                                const QString& defaultText = {});

// What a scripted adapter saw of one box.
struct ShownDialog {
    enum Kind { Message, Input };
    Kind kind = Message;
    QString prompt;
    QString title;
    int buttons = 0;        // message boxes
    QString defaultText;    // input boxes
};

// Raised when a box appears that the test did not script an answer for.
struct UnscriptedDialog : std::logic_error {
    using std::logic_error::logic_error;
};

// Test adapter: installs itself while it lives, answers from queues and
// records every box. A box without a queued answer throws UnscriptedDialog.
class ScriptedDialogs : public DialogAdapter {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    ScriptedDialogs& answer(int vbAnswer);                       // next message box
    ScriptedDialogs& answerInput(std::optional<QString> text);   // next input box

    const std::vector<ShownDialog>& shown() const { return shown_; }
    int count() const { return static_cast<int>(shown_.size()); }
    QString lastPrompt() const;
    bool allAnswersUsed() const { return msgAnswers_.empty() && inputAnswers_.empty(); }

    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;

private:
    std::deque<int> msgAnswers_;
    std::deque<std::optional<QString>> inputAnswers_;
    std::vector<ShownDialog> shown_;
    DialogAdapter* previous_ = nullptr;
};

}  // namespace qz
