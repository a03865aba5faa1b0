#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

namespace platform::ui {

// Shows a window modally and returns its result code. Every modal window of
// the system (forms, message boxes, file dialogs) is shown through here, so
// that a test can take over. Without a handler it is dialog.exec().
int showModal(QDialog& dialog);

// What showModal does instead of exec(): receives the window, returns the
// result code that exec() would have returned.
using ModalHandler = std::function<int(QDialog&)>;

// Installs a handler for its lifetime and puts the previous one back on
// destruction. Scopes nest.
class ModalHandlerScope {
public:
    explicit ModalHandlerScope(ModalHandler handler);
    ~ModalHandlerScope();
    ModalHandlerScope(const ModalHandlerScope&) = delete;
    ModalHandlerScope& operator=(const ModalHandlerScope&) = delete;

private:
    ModalHandler previous_;
};

// A modal handler for tests: each window shown modally is recorded, shown
// (not modally, so that widgets inside can be driven with QTest), handed to
// the next queued action, and then hidden. An action closes the window with
// accept(), reject(), done(n) or a click on one of its buttons; a window the
// action leaves open is rejected. A window with no queued action is a
// failure: it is reported to the failure hook and rejected.
class ModalInterceptor {
public:
    using Action = std::function<void(QDialog&)>;

    struct Shown {
        QString className;   // of the window's most derived class
        QString objectName;  // of the window
        QString title;       // window title
        int result = 0;      // what showModal returned
    };

    ModalInterceptor();
    ~ModalInterceptor();
    ModalInterceptor(const ModalInterceptor&) = delete;
    ModalInterceptor& operator=(const ModalInterceptor&) = delete;

    // Queues the action for the next window, in order.
    ModalInterceptor& then(Action action);
    ModalInterceptor& thenAccept();
    ModalInterceptor& thenReject();

    const std::vector<Shown>& shown() const { return shown_; }
    int pending() const { return static_cast<int>(actions_.size()); }
    const std::vector<QString>& failures() const { return failures_; }

    // Called with a description of each failure (tests set it to ADD_FAILURE).
    void setFailureHook(std::function<void(const QString&)> hook) { hook_ = std::move(hook); }
    // Reports every queued action that no window used; true when none was left.
    bool verifyDone();

private:
    int handle(QDialog& dialog);
    void fail(const QString& text);

    std::deque<Action> actions_;
    std::vector<Shown> shown_;
    std::vector<QString> failures_;
    std::function<void(const QString&)> hook_;
    ModalHandlerScope scope_;
};

}  // namespace platform::ui
