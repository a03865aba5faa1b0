/*
 * Shows dialogs through one process-wide handler that can be swapped, with exec() as the default.
 * ModalHandlerScope swaps the handler in and out; ModalInterceptor installs itself through such a
 * scope and plays one queued action per window. Scopes must end in reverse order of creation, or
 * an older handler comes back after its owner is gone.
 */
#include "platform/ui/modal.h"

#include <QDialog>
#include <QPointer>

#include <utility>

namespace platform::ui {

namespace {

// The handler in force. One UI thread: no locking.
ModalHandler& currentHandler() {
    static ModalHandler handler;
    return handler;
}

}  // namespace

int showModal(QDialog& dialog) {
    if (const ModalHandler& handler = currentHandler()) {
        // A copy, so that a handler that installs another one while it runs
        // is not destroyed under its own feet.
        const ModalHandler running = handler;
        return running(dialog);
    }
    return dialog.exec();
}

ModalHandlerScope::ModalHandlerScope(ModalHandler handler)
    : previous_(std::exchange(currentHandler(), std::move(handler))) {}

ModalHandlerScope::~ModalHandlerScope() {
    currentHandler() = std::move(previous_);
}

// scope_ is the last member, so the handler goes in once the queue and lists exist and comes out
// before they are destroyed.
ModalInterceptor::ModalInterceptor() : scope_([this](QDialog& dialog) { return handle(dialog); }) {}

ModalInterceptor::~ModalInterceptor() = default;

ModalInterceptor& ModalInterceptor::then(Action action) {
    actions_.push_back(std::move(action));
    return *this;
}

ModalInterceptor& ModalInterceptor::thenAccept() {
    return then([](QDialog& d) { d.accept(); });
}

ModalInterceptor& ModalInterceptor::thenReject() {
    return then([](QDialog& d) { d.reject(); });
}

bool ModalInterceptor::verifyDone() {
    const bool ok = actions_.empty();
    for (size_t i = 0; i < actions_.size(); ++i) {
        fail(QStringLiteral("a modal window was expected but never shown (%1 left)")
                 .arg(actions_.size() - i));
    }
    actions_.clear();
    return ok;
}

void ModalInterceptor::fail(const QString& text) {
    failures_.push_back(text);
    if (hook_) {
        hook_(text);
    }
}

int ModalInterceptor::handle(QDialog& dialog) {
    Shown entry;
    entry.className = QString::fromLatin1(dialog.metaObject()->className());
    entry.objectName = dialog.objectName();
    entry.title = dialog.windowTitle();

    bool finished = false;
    int result = 0;
    const auto connection = QObject::connect(&dialog, &QDialog::finished, [&](int r) {
        finished = true;
        result = r;
    });
    // The window may delete itself when it closes (WA_DeleteOnClose).
    QPointer<QDialog> guard(&dialog);
    // Runs also when an action throws. The slot writes to locals of this call, so it must be
    // disconnected before they go.
    struct Cleanup {
        QPointer<QDialog>& window;
        const QMetaObject::Connection& connection;
        ~Cleanup() {
            QObject::disconnect(connection);
            if (window && window->isVisible()) {
                window->hide();
            }
        }
    } cleanup{guard, connection};

    // An index, because an action that opens another modal window grows shown_ and could
    // invalidate a reference.
    const size_t index = shown_.size();
    shown_.push_back(entry);
    dialog.setResult(0);
    dialog.show();
    if (actions_.empty()) {
        fail(QStringLiteral("unexpected modal window %1 \"%2\" (%3)")
                 .arg(entry.className, entry.title, entry.objectName));
    } else {
        // Taken off the queue before it runs, so a nested window gets the next action and not this
        // one again.
        Action action = std::move(actions_.front());
        actions_.pop_front();
        action(dialog);
    }
    // reject() emits finished, which sets result; a window closed with done(5) skips this and
    // returns 5.
    if (guard && !finished) {
        dialog.reject();
    }
    shown_[index].result = result;
    return result;
}

}  // namespace platform::ui
