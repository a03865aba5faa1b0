/*
 * Lets module code that expects a person run unattended. Notices go to standard error, keeping
 * standard output for results, and questions are answered at once, so nothing waits for input. The
 * question is written too, which leaves a trace of what was accepted.
 */
#include "dialogos_terminal.h"

#include <cstdio>

namespace cli {

namespace {

// A carriage return breaks a dialog's line; on a terminal it would
// write over the line's start.
void escreve(const char* tipo, QString text) {
    // Pairs first: replacing lone returns first would turn one "\r\n" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    std::fprintf(stderr, "%s: %s\n", tipo, text.toUtf8().constData());
}

}  // namespace

void DialogosTerminal::message(const QString& text) {
    escreve("mensagem", text);
}

void DialogosTerminal::information(const QString& text, const QString&) {
    escreve("informação", text);
}

void DialogosTerminal::warning(const QString& text, const QString&) {
    escreve("aviso", text);
}

void DialogosTerminal::error(const QString& text, const QString&) {
    escreve("erro", text);
}

bool DialogosTerminal::confirm(const QString& text, const QString&) {
    escreve("confirmação (Sim)", text);
    return true;
}

platform::ui::Button DialogosTerminal::messageBox(
    const QString&, const QString& text, platform::ui::Icon,
    const std::vector<platform::ui::Button>& buttons) {
    escreve("mensagem", text);
    // Yes wins wherever it stands: {No, Yes} gives Yes, {Cancel, Ok} gives Cancel, and an empty
    // list gives Ok.
    for (platform::ui::Button b : buttons) {
        if (b == platform::ui::Button::Yes) {
            return b;
        }
    }
    return buttons.empty() ? platform::ui::Button::Ok : buttons.front();
}

// Returns an empty path without writing anything.
QString DialogosTerminal::saveFile(const platform::ui::FileDialogOptions&) {
    return {};
}

QString DialogosTerminal::openFile(const platform::ui::FileDialogOptions&) {
    return {};
}

}  // namespace cli
