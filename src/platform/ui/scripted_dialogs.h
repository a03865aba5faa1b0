#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/dialogs.h"

namespace platform::ui {

// The kinds of dialog the Dialogs service shows.
enum class DialogKind {
    Message,
    Information,
    Warning,
    Error,
    Confirm,
    MessageBox,
    SaveFile,
    OpenFile
};

// "information", "confirmation", "save-file dialog", ... for failure texts.
QString dialogKindName(DialogKind kind);

// One dialog as the code asked for it.
struct DialogCall {
    DialogKind kind = DialogKind::Message;
    QString title;
    QString text;  // the message; for file dialogs, the filter
    Icon icon = Icon::None;
    std::vector<Button> buttons;  // message boxes only
    FileDialogOptions file;       // file dialogs only
};

// What an expected dialog's text must be: anything (default), exactly a text,
// or a text containing a part.
class TextMatch {
public:
    TextMatch() = default;
    TextMatch(const QString& exact) : text_(exact), mode_(Mode::Exact) {}
    TextMatch(const char* exact) : TextMatch(QString::fromUtf8(exact)) {}
    static TextMatch contains(const QString& part);

    bool matches(const QString& text) const;
    QString describe() const;

private:
    enum class Mode { Any, Exact, Contains };
    QString text_;
    Mode mode_ = Mode::Any;
};

// Thrown by ScriptedDialogs when the code under test shows a dialog that the
// script does not expect. Deliberately not a std::exception, so that code
// which catches and drops std::exception still unwinds to the test.
struct UnexpectedDialog {
    QString message;
};

// A Dialogs service for tests: it records every call in order and answers
// from a queue of expected interactions. A dialog that does not match the
// next expectation (none left, another kind, another text, or an answer the
// dialog does not offer) is a failure: it is recorded, passed to the failure
// hook (tests set it to ADD_FAILURE) and thrown as UnexpectedDialog.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() = default;
    // Reports expectations still unanswered to the failure hook (not thrown).
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void setFailureHook(std::function<void(const QString&)> hook) { hook_ = std::move(hook); }

    // Expectations, answered in the order they are queued.
    ScriptedDialogs& expectMessage(TextMatch text = {});
    ScriptedDialogs& expectInformation(TextMatch text = {});
    ScriptedDialogs& expectWarning(TextMatch text = {});
    ScriptedDialogs& expectError(TextMatch text = {});
    ScriptedDialogs& expectConfirm(bool answer, TextMatch text = {});
    ScriptedDialogs& expectMessageBox(Button answer, TextMatch text = {});
    // The user types `typedName` (empty: cancels) with the type filterIndex
    // selected (-1: the one the dialog preselects). The answer is completed
    // like the real dialog's (withTypeExtension).
    ScriptedDialogs& expectSaveFile(const QString& typedName, int filterIndex = -1);
    ScriptedDialogs& expectOpenFile(const QString& path);  // empty: cancels

    // Every dialog shown so far, expected or not.
    const std::vector<DialogCall>& calls() const { return calls_; }
    // Texts of the calls of one kind, in order.
    QStringList texts(DialogKind kind) const;
    const std::vector<QString>& failures() const { return failures_; }
    int pending() const { return static_cast<int>(expected_.size()); }

    // Reports every expectation that no dialog answered, then forgets them;
    // true when none was left.
    bool verifyDone();

    void message(const QString& text) override;
    void information(const QString& text, const QString& title = {}) override;
    void warning(const QString& text, const QString& title = {}) override;
    void error(const QString& text, const QString& title = {}) override;
    bool confirm(const QString& text, const QString& title = {}) override;
    Button messageBox(const QString& title, const QString& text, Icon icon,
                      const std::vector<Button>& buttons) override;
    QString saveFile(const FileDialogOptions& options) override;
    QString openFile(const FileDialogOptions& options) override;

private:
    struct Expectation {
        DialogKind kind = DialogKind::Message;
        TextMatch text;
        Button button = Button::None;  // answer of Confirm (Yes/No) and MessageBox
        QString path;                  // answer of file dialogs
        int filterIndex = -1;
    };

    static Expectation expectation(DialogKind kind, TextMatch text, Button answer = Button::None);
    Expectation take(const DialogCall& call);
    void report(const QString& text);
    [[noreturn]] void fail(const QString& text);

    std::deque<Expectation> expected_;
    std::vector<DialogCall> calls_;
    std::vector<QString> failures_;
    std::function<void(const QString&)> hook_;
};

}  // namespace platform::ui
