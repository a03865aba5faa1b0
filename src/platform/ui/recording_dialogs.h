#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/scripted_dialogs.h"

namespace platform::ui {

// Shows every dialog through another Dialogs service and keeps a record of
// the messages and questions, so that a command can say afterwards what it
// told the user. File dialogs pass through unrecorded.
class RecordingDialogs : public Dialogs {
public:
    explicit RecordingDialogs(Dialogs& inner) : inner_(inner) {}

    void message(const QString& text) override;
    void information(const QString& text, const QString& title = {}) override;
    void warning(const QString& text, const QString& title = {}) override;
    void error(const QString& text, const QString& title = {}) override;
    bool confirm(const QString& text, const QString& title = {}) override;
    Button messageBox(const QString& title, const QString& text, Icon icon,
                      const std::vector<Button>& buttons) override;
    QString saveFile(const FileDialogOptions& options) override { return inner_.saveFile(options); }
    QString openFile(const FileDialogOptions& options) override { return inner_.openFile(options); }

    const std::vector<DialogCall>& calls() const { return calls_; }

    // A call that tells of a failure: an error or a warning, or a message box
    // with an error or warning icon and a single button (a question is not
    // a failure, whatever its icon).
    static bool isFailure(const DialogCall& call);

private:
    void record(DialogKind kind, const QString& title, const QString& text, Icon icon = Icon::None,
                std::vector<Button> buttons = {});

    Dialogs& inner_;
    std::vector<DialogCall> calls_;
};

// Shows every dialog through another Dialogs service but the messages that
// `holds` picks (by kind and text), which are dropped: a command that ends
// with one message of its own that says everything holds back the closing
// messages of its steps. Questions and file dialogs always pass.
class FilteringDialogs : public Dialogs {
public:
    using Holds = std::function<bool(DialogKind kind, const QString& text)>;
    FilteringDialogs(Dialogs& inner, Holds holds) : inner_(inner), holds_(std::move(holds)) {}

    void message(const QString& text) override;
    void information(const QString& text, const QString& title = {}) override;
    void warning(const QString& text, const QString& title = {}) override;
    void error(const QString& text, const QString& title = {}) override;
    bool confirm(const QString& text, const QString& title = {}) override {
        return inner_.confirm(text, title);
    }
    Button messageBox(const QString& title, const QString& text, Icon icon,
                      const std::vector<Button>& buttons) override {
        return inner_.messageBox(title, text, icon, buttons);
    }
    QString saveFile(const FileDialogOptions& options) override { return inner_.saveFile(options); }
    QString openFile(const FileDialogOptions& options) override { return inner_.openFile(options); }

private:
    Dialogs& inner_;
    Holds holds_;
};

}  // namespace platform::ui
