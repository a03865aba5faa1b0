/*
 * Builds the modal message boxes and file dialogs and turns their outcome into the program's own
 * values. The message, warning, error and confirm calls differ in title, icon and buttons and all
 * go through messageBox(), while saveFile() and openFile() share fileDialog(). Both paths pick a
 * parent with parentWidget() and run the dialog through showModal(). A dismissed message box
 * yields its escape button, and a cancelled file dialog yields an empty string.
 */
#include "platform/ui/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <map>

#include "platform/ui/modal.h"

namespace platform::ui {

namespace {

QMessageBox::StandardButton standardButton(Button b) {
    switch (b) {
        case Button::Ok:
            return QMessageBox::Ok;
        case Button::Cancel:
            return QMessageBox::Cancel;
        case Button::Yes:
            return QMessageBox::Yes;
        case Button::No:
            return QMessageBox::No;
        case Button::Abort:
            return QMessageBox::Abort;
        case Button::Retry:
            return QMessageBox::Retry;
        case Button::Ignore:
            return QMessageBox::Ignore;
        case Button::None:
            break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon messageIcon(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Only an empty title is replaced. The fallback is looked up at run time in the "platform"
// context, so callers mark the literal with QT_TRANSLATE_NOOP under that same context for the
// translation tools to find it.
QString orDefault(const QString& title, const char* fallback) {
    return title.isEmpty() ? QCoreApplication::translate("platform", fallback) : title;
}

}  // namespace

QWidget* QtDialogs::parentWidget() const {
    // The QPointer turns null when the window is destroyed, so a stale parent falls back to the
    // active window; with no active window either, the dialog has no parent.
    return parent_ ? parent_.data() : QApplication::activeWindow();
}

Button QtDialogs::messageBox(const QString& title, const QString& text, Icon icon,
                             const std::vector<Button>& buttons) {
    // An empty list would leave the box without an answer to give, so it offers Ok.
    const std::vector<Button> offered = buttons.empty() ? std::vector<Button>{Button::Ok} : buttons;
    QMessageBox box(messageIcon(icon), title, text, QMessageBox::NoButton, parentWidget());
    box.setObjectName(QStringLiteral("MessageBox"));
    std::map<QAbstractButton*, Button> answers;
    for (Button b : offered) {
        QAbstractButton* button = box.addButton(standardButton(b));
        // The text replaces Qt's own caption, but the button keeps its standard identity, by which
        // the default and escape buttons are looked up below.
        button->setText(buttonText(b));
        answers[button] = b;
    }
    // The first button offered answers the Enter key, so the order of the list matters to callers:
    // confirm() lists Yes first and thus defaults to Yes.
    box.setDefaultButton(standardButton(offered.front()));
    const Button escape = escapeButton(offered);
    // Esc and the window's close button count as a click on this button.
    box.setEscapeButton(box.button(standardButton(escape)));
    showModal(box);
    const auto it = answers.find(box.clickedButton());
    // clickedButton() can be null when the box ends without a click; the escape answer stands in
    // for it.
    return it == answers.end() ? escape : it->second;
}

void QtDialogs::message(const QString& text) {
    messageBox(QApplication::applicationDisplayName(), text, Icon::None, {Button::Ok});
}

void QtDialogs::information(const QString& text, const QString& title) {
    messageBox(orDefault(title, QT_TRANSLATE_NOOP("platform", "Informação")), text,
               Icon::Information, {Button::Ok});
}

void QtDialogs::warning(const QString& text, const QString& title) {
    messageBox(orDefault(title, QT_TRANSLATE_NOOP("platform", "Aviso")), text, Icon::Warning,
               {Button::Ok});
}

void QtDialogs::error(const QString& text, const QString& title) {
    messageBox(orDefault(title, QT_TRANSLATE_NOOP("platform", "Erro")), text, Icon::Error,
               {Button::Ok});
}

bool QtDialogs::confirm(const QString& text, const QString& title) {
    return messageBox(orDefault(title, QT_TRANSLATE_NOOP("platform", "Confirmação")), text,
                      Icon::Question, {Button::Yes, Button::No}) == Button::Yes;
}

// Returns the chosen path, or an empty string when the user cancels or nothing is selected;
// callers cannot tell these apart. Only the save path has its extension adjusted.
QString QtDialogs::fileDialog(const FileDialogOptions& options, bool save) {
    const std::vector<FileType> types = parseFileFilter(options.filter);
    const QStringList filters = qtNameFilters(types);

    QFileDialog dialog(parentWidget(), options.title, options.initialDir);
    dialog.setObjectName(save ? QStringLiteral("SaveFileDialog")
                              : QStringLiteral("OpenFileDialog"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The callers ask about overwriting themselves, after the extension is known.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 0: with two filters, 1 selects the second and 2 is ignored,
        // leaving the dialog's own initial choice.
        if (options.filterIndex >= 0 && options.filterIndex < filters.size()) {
            dialog.selectNameFilter(filters[options.filterIndex]);
        }
    }
    if (!options.fileName.isEmpty()) {
        dialog.selectFile(options.fileName);
    }
    if (showModal(dialog) != QDialog::Accepted) {
        return {};
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) {
        return {};
    }
    if (!save) {
        return chosen.front();
    }
    // The position of the selected filter string is used as an index into types, so
    // qtNameFilters() must keep one entry per type in the same order. With no match the first type
    // applies, and with no types a null pointer is passed along with the default extension.
    const qsizetype selected = filters.indexOf(dialog.selectedNameFilter());
    const FileType* type = selected >= 0 ? &types[static_cast<size_t>(selected)]
                                         : (types.empty() ? nullptr : &types[0]);
    return withTypeExtension(chosen.front(), type, options.defaultExtension);
}

QString QtDialogs::saveFile(const FileDialogOptions& options) {
    return fileDialog(options, true);
}

QString QtDialogs::openFile(const FileDialogOptions& options) {
    return fileDialog(options, false);
}

}  // namespace platform::ui
