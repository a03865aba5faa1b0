/*
 * Two wrappers that stand in front of another Dialogs service, inner_. RecordingDialogs notes each
 * message or question in calls_, then forwards it and hands back the inner answer unchanged.
 * FilteringDialogs asks the predicate holds_ first and forwards a message only when that returns
 * false.
 */
#include "platform/ui/recording_dialogs.h"

#include <utility>

namespace platform::ui {

// The buttons come by value and are moved into the entry, so the list messageBox() forwards
// afterwards is untouched.
void RecordingDialogs::record(DialogKind kind, const QString& title, const QString& text, Icon icon,
                              std::vector<Button> buttons) {
    DialogCall call;
    call.kind = kind;
    call.title = title;
    call.text = text;
    call.icon = icon;
    call.buttons = std::move(buttons);
    calls_.push_back(std::move(call));
}

void RecordingDialogs::message(const QString& text) {
    // Recorded before the inner call, so the entry already exists while the dialog is open.
    record(DialogKind::Message, {}, text);
    inner_.message(text);
}

void RecordingDialogs::information(const QString& text, const QString& title) {
    // The title is logged as passed: an empty one stays empty even if the inner service shows a
    // caption of its own.
    record(DialogKind::Information, title, text, Icon::Information);
    inner_.information(text, title);
}

void RecordingDialogs::warning(const QString& text, const QString& title) {
    record(DialogKind::Warning, title, text, Icon::Warning);
    inner_.warning(text, title);
}

void RecordingDialogs::error(const QString& text, const QString& title) {
    record(DialogKind::Error, title, text, Icon::Error);
    inner_.error(text, title);
}

bool RecordingDialogs::confirm(const QString& text, const QString& title) {
    record(DialogKind::Confirm, title, text, Icon::Question, {Button::Yes, Button::No});
    return inner_.confirm(text, title);
}

Button RecordingDialogs::messageBox(const QString& title, const QString& text, Icon icon,
                                    const std::vector<Button>& buttons) {
    record(DialogKind::MessageBox, title, text, icon, buttons);
    return inner_.messageBox(title, text, icon, buttons);
}

// A message box with a warning or error icon fails only with at most one button: Error with OK
// counts, Error with Yes and No is a question and does not.
bool RecordingDialogs::isFailure(const DialogCall& call) {
    switch (call.kind) {
        case DialogKind::Warning:
        case DialogKind::Error:
            return true;
        case DialogKind::MessageBox:
            return (call.icon == Icon::Error || call.icon == Icon::Warning) &&
                   call.buttons.size() <= 1;
        default:
            return false;
    }
}

// A held text is dropped without a sign to the caller. The predicate sees the kind and the text,
// not the title.
void FilteringDialogs::message(const QString& text) {
    if (!holds_(DialogKind::Message, text)) {
        inner_.message(text);
    }
}

void FilteringDialogs::information(const QString& text, const QString& title) {
    if (!holds_(DialogKind::Information, text)) {
        inner_.information(text, title);
    }
}

void FilteringDialogs::warning(const QString& text, const QString& title) {
    if (!holds_(DialogKind::Warning, text)) {
        inner_.warning(text, title);
    }
}

void FilteringDialogs::error(const QString& text, const QString& title) {
    if (!holds_(DialogKind::Error, text)) {
        inner_.error(text, title);
    }
}

}  // namespace platform::ui
