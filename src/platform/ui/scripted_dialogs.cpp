/*
 * Plays the user in tests by answering dialogs from a script. The expect methods fill a queue;
 * each dialog method packs its arguments into a DialogCall and hands it to take, which logs it,
 * compares it with the front of the queue and returns the matched expectation with the answer. A
 * mismatch goes through fail, which reports and throws. The script must therefore be queued in the
 * order in which the dialogs will appear, and the hook set beforehand, as report calls it only at
 * the moment of a failure.
 */
#include "platform/ui/scripted_dialogs.h"

#include <QStringList>

#include <algorithm>

namespace platform::ui {

QString dialogKindName(DialogKind kind) {
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a kind is added. The return after the switch covers values outside the enum.
    switch (kind) {
        case DialogKind::Message:
            return QStringLiteral("message");
        case DialogKind::Information:
            return QStringLiteral("information");
        case DialogKind::Warning:
            return QStringLiteral("warning");
        case DialogKind::Error:
            return QStringLiteral("error");
        case DialogKind::Confirm:
            return QStringLiteral("confirmation");
        case DialogKind::MessageBox:
            return QStringLiteral("message box");
        case DialogKind::SaveFile:
            return QStringLiteral("save-file dialog");
        case DialogKind::OpenFile:
            return QStringLiteral("open-file dialog");
    }
    return {};
}

// A named factory, because a plain string converts implicitly to an exact match.
TextMatch TextMatch::contains(const QString& part) {
    TextMatch m;
    m.text_ = part;
    m.mode_ = Mode::Contains;
    return m;
}

// Both comparisons are case-sensitive: the part "disk" is found in "disk full" but not in "Disk
// full".
bool TextMatch::matches(const QString& text) const {
    switch (mode_) {
        case Mode::Any:
            return true;
        case Mode::Exact:
            return text == text_;
        case Mode::Contains:
            return text.contains(text_);
    }
    return false;
}

QString TextMatch::describe() const {
    switch (mode_) {
        case Mode::Any:
            return QStringLiteral("any text");
        case Mode::Exact:
            return QLatin1Char('"') + text_ + QLatin1Char('"');
        case Mode::Contains:
            return QStringLiteral("a text containing \"") + text_ + QLatin1Char('"');
    }
    return {};
}

ScriptedDialogs::Expectation ScriptedDialogs::expectation(DialogKind kind, TextMatch text,
                                                          Button answer) {
    Expectation e;
    e.kind = kind;
    e.text = std::move(text);
    e.button = answer;
    return e;
}

// Only reports, because an exception leaving this destructor would end the program.
ScriptedDialogs::~ScriptedDialogs() {
    for (const Expectation& e : expected_) {
        report(QStringLiteral("expected %1 (%2) was never shown")
                   .arg(dialogKindName(e.kind), e.text.describe()));
    }
}

ScriptedDialogs& ScriptedDialogs::expectMessage(TextMatch text) {
    expected_.push_back(expectation(DialogKind::Message, std::move(text)));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInformation(TextMatch text) {
    expected_.push_back(expectation(DialogKind::Information, std::move(text)));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectWarning(TextMatch text) {
    expected_.push_back(expectation(DialogKind::Warning, std::move(text)));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectError(TextMatch text) {
    expected_.push_back(expectation(DialogKind::Error, std::move(text)));
    return *this;
}

// The answer is stored as a button; confirm turns it back into a bool by comparing it with Yes.
ScriptedDialogs& ScriptedDialogs::expectConfirm(bool answer, TextMatch text) {
    expected_.push_back(
        expectation(DialogKind::Confirm, std::move(text), answer ? Button::Yes : Button::No));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMessageBox(Button answer, TextMatch text) {
    expected_.push_back(expectation(DialogKind::MessageBox, std::move(text), answer));
    return *this;
}

// The matcher stays at any text, because the text of a file dialog is its filter, which the script
// does not check.
ScriptedDialogs& ScriptedDialogs::expectSaveFile(const QString& typedName, int filterIndex) {
    Expectation e = expectation(DialogKind::SaveFile, {});
    e.path = typedName;
    e.filterIndex = filterIndex;
    expected_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectOpenFile(const QString& path) {
    Expectation e = expectation(DialogKind::OpenFile, {});
    e.path = path;
    expected_.push_back(std::move(e));
    return *this;
}

QStringList ScriptedDialogs::texts(DialogKind kind) const {
    QStringList out;
    for (const DialogCall& c : calls_) {
        if (c.kind == kind) {
            out << c.text;
        }
    }
    return out;
}

bool ScriptedDialogs::verifyDone() {
    const bool ok = expected_.empty();
    for (const Expectation& e : expected_) {
        report(QStringLiteral("expected %1 (%2) was never shown")
                   .arg(dialogKindName(e.kind), e.text.describe()));
    }
    // Emptied so that the destructor does not report the same expectations again; ok was taken
    // before this.
    expected_.clear();
    return ok;
}

void ScriptedDialogs::report(const QString& text) {
    // Stored before the hook runs, so failures() has the text even if the hook throws.
    failures_.push_back(text);
    if (hook_) {
        hook_(text);
    }
}

void ScriptedDialogs::fail(const QString& text) {
    report(text);
    throw UnexpectedDialog{text};
}

// Logs first, so that calls() includes a dialog that then fails. The queue advances only on a full
// match: after a mismatch the expectation stays at the front, still counts in pending() and is
// later reported as never shown.
ScriptedDialogs::Expectation ScriptedDialogs::take(const DialogCall& call) {
    calls_.push_back(call);
    const bool isFile = call.kind == DialogKind::SaveFile || call.kind == DialogKind::OpenFile;
    // The text of a file dialog is its filter, so the title identifies it in failure texts.
    const QString shown =
        QStringLiteral("%1 \"%2\"").arg(dialogKindName(call.kind), isFile ? call.title : call.text);
    // fail does not return, so front() below is reached only with a non-empty queue.
    if (expected_.empty()) {
        fail(QStringLiteral("unexpected %1: nothing more was expected").arg(shown));
    }
    const Expectation& next = expected_.front();
    if (next.kind != call.kind) {
        // Passing all values to one arg call fills the markers in a single pass, so a "%2" inside
        // the dialog's own text is left alone.
        fail(QStringLiteral("unexpected %1: expected %2 (%3)")
                 .arg(shown, dialogKindName(next.kind), next.text.describe()));
    }
    if (!next.text.matches(call.text)) {
        fail(QStringLiteral("unexpected %1: expected %2").arg(shown, next.text.describe()));
    }
    // Only a message box has buttons chosen by the caller; a confirmation has Yes and No, the two
    // answers expectConfirm can store.
    if (call.kind == DialogKind::MessageBox &&
        std::find(call.buttons.begin(), call.buttons.end(), next.button) == call.buttons.end()) {
        fail(QStringLiteral("%1 does not offer the scripted answer %2")
                 .arg(shown, buttonText(next.button)));
    }
    // next refers into the queue, so the answer is copied before pop_front destroys it.
    Expectation e = next;
    expected_.pop_front();
    return e;
}

void ScriptedDialogs::message(const QString& text) {
    take({DialogKind::Message, {}, text, Icon::None, {Button::Ok}, {}});
}

void ScriptedDialogs::information(const QString& text, const QString& title) {
    take({DialogKind::Information, title, text, Icon::Information, {Button::Ok}, {}});
}

void ScriptedDialogs::warning(const QString& text, const QString& title) {
    take({DialogKind::Warning, title, text, Icon::Warning, {Button::Ok}, {}});
}

void ScriptedDialogs::error(const QString& text, const QString& title) {
    take({DialogKind::Error, title, text, Icon::Error, {Button::Ok}, {}});
}

bool ScriptedDialogs::confirm(const QString& text, const QString& title) {
    return take({DialogKind::Confirm, title, text, Icon::Question, {Button::Yes, Button::No}, {}})
               .button == Button::Yes;
}

Button ScriptedDialogs::messageBox(const QString& title, const QString& text, Icon icon,
                                   const std::vector<Button>& buttons) {
    // An empty list is taken as a lone Ok, so Ok is the one answer a script can give to such a
    // box.
    const std::vector<Button> offered = buttons.empty() ? std::vector<Button>{Button::Ok} : buttons;
    return take({DialogKind::MessageBox, title, text, icon, offered, {}}).button;
}

QString ScriptedDialogs::saveFile(const FileDialogOptions& options) {
    const Expectation e =
        take({DialogKind::SaveFile, options.title, options.filter, Icon::None, {}, options});
    // Cancelling comes before the type check, so a cancelled dialog does not fail over its index.
    if (e.path.isEmpty()) {
        return {};
    }
    const std::vector<FileType> types = parseFileFilter(options.filter);
    // A scripted index of 0 or more wins over the preselected one. With two file types, a scripted
    // -1 and a preselected 1 give 1, while a scripted 2 fails the range check below.
    const int index = e.filterIndex >= 0 ? e.filterIndex : options.filterIndex;
    if (!types.empty() && (index < 0 || index >= static_cast<int>(types.size()))) {
        fail(QStringLiteral("save-file dialog \"%1\" has no file type %2")
                 .arg(options.title)
                 .arg(index));
    }
    const FileType* type = types.empty() ? nullptr : &types[static_cast<size_t>(index)];
    return withTypeExtension(e.path, type, options.defaultExtension);
}

// The scripted path is returned as it stands; unlike saveFile, no extension is completed.
QString ScriptedDialogs::openFile(const FileDialogOptions& options) {
    return take({DialogKind::OpenFile, options.title, options.filter, Icon::None, {}, options})
        .path;
}

}  // namespace platform::ui
