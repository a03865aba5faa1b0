#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform::ui {

// Buttons of a message box, and the answer it gives.
enum class Button { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// The picture a message box shows beside its text.
enum class Icon { None, Information, Warning, Error, Question };

// The caption of a button as the user sees it ("Sim", "Não", "OK", ...).
QString buttonText(Button button);

// One entry of a file dialog's list of types: "Excel XLSX (*.xlsx)" with the
// patterns {"*.XLSX"}.
struct FileType {
    QString description;
    QStringList patterns;
};

// Reads a list of file types written either in the pipe form of the original
// platform, "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS" (description
// and patterns alternate; patterns separated by ';'), or in Qt's form,
// "Excel XLSX (*.xlsx);;Excel XLS (*.xls)". An empty filter gives no types.
std::vector<FileType> parseFileFilter(const QString& filter);

// The types in Qt's form, one entry per type, patterns in the last brackets.
QStringList qtNameFilters(const std::vector<FileType>& types);

// The extension ("XLSX", without the dot) that `type` stands for, when it
// names exactly one concrete extension; empty otherwise ("*.*", "*", several).
QString typeExtension(const FileType& type);

// A file name as a save dialog returns it: when the last component of `path`
// has no extension, the selected type's extension is appended (or
// `defaultExtension` when the type names none). An empty path stays empty.
QString withTypeExtension(const QString& path, const FileType* selectedType,
                          const QString& defaultExtension = {});

// What an open or save dialog is asked to show.
struct FileDialogOptions {
    QString title;
    QString filter;            // pipe or Qt form (see parseFileFilter); empty = any file
    int filterIndex = 0;       // preselected type, counted from 0
    QString initialDir;        // folder shown first; empty = the current folder
    QString fileName;          // name proposed in the name field
    QString defaultExtension;  // appended when the selected type names no single extension
};

// Every message box, confirmation and file dialog goes through this service,
// so that a test can answer them from a script. It is passed by reference to
// whoever needs it.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message with the application's title and an OK button.
    virtual void message(const QString& text) = 0;
    // Messages of a kind, with an OK button. An empty title gives the kind's
    // own ("Informação", "Aviso", "Erro").
    virtual void information(const QString& text, const QString& title = {}) = 0;
    virtual void warning(const QString& text, const QString& title = {}) = 0;
    virtual void error(const QString& text, const QString& title = {}) = 0;
    // A question with the buttons Yes and No; true on Yes.
    virtual bool confirm(const QString& text, const QString& title = {}) = 0;
    // A message box with the given buttons (the first is the default one);
    // returns the button pressed. Closing the box without a button gives
    // Cancel, No or OK, the first of them that is offered.
    virtual Button messageBox(const QString& title, const QString& text, Icon icon,
                              const std::vector<Button>& buttons) = 0;
    // File dialogs: the full path chosen, or an empty text on cancel. The save
    // dialog does not ask about overwriting (callers ask when they must) and
    // completes a name typed without extension (see withTypeExtension).
    virtual QString saveFile(const FileDialogOptions& options) = 0;
    virtual QString openFile(const FileDialogOptions& options) = 0;
};

// The button a message box answers with when it is closed without one.
Button escapeButton(const std::vector<Button>& buttons);

}  // namespace platform::ui
