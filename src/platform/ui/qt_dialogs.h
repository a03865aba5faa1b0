#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/ui/dialogs.h"

namespace platform::ui {

// The dialogs a user sees: QMessageBox and QFileDialog with Portuguese button
// captions, each shown through showModal().
class QtDialogs : public Dialogs {
public:
    // parent: the window the dialogs are centred on; when null (or gone), the
    // application's active window.
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    void setParent(QWidget* parent) { parent_ = parent; }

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
    QWidget* parentWidget() const;
    QString fileDialog(const FileDialogOptions& options, bool save);

    QPointer<QWidget> parent_;
};

}  // namespace platform::ui
