#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "forms/protegido.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace integracao {

// The error window (instance F_Erro): created once at load, installed by
// DBSync as the handler of every error no event handler caught, shown modally
// for one error at a time. The database turns the technical text into the
// message the user reads; errors of the online accounting are shown as the
// list of accounting inconsistencies instead.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    // `db` is the module's shared connection; it must outlive the window.
    explicit TF_Erro(platform::db::Connection& db, QWidget* parent = nullptr);
    ~TF_Erro() override;

    // The raw message of the last error shown.
    QString sMensagemTecnica;

    QLabel* Image1;  // background
    QLabel* Image2;  // icon above the message
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // Shows the error whose text is `mensagem`. A text containing
    // "CTB_ONLINE" (case-sensitive, anywhere) is an error of the online
    // accounting: the session's inconsistencies are written, listed when
    // there are any, and always cleared afterwards. Any other text is
    // translated by the database and shown modally; when the module's
    // session is gone, nothing is asked of it and the window says that the
    // connection was lost during the command `sender` started (its caption).
    // Database failures of the accounting path are raised to the caller (the
    // guard then shows them).
    void Translate(QObject* sender, const QString& mensagem);
    // The handler to install with instalaTratadorErro(): Translate on this
    // window while it exists.
    TratadorErro tratador();

    // Closes the modal window with result OK.
    void SpeedButton1Click();
    // Puts the user message and the technical message on the clipboard.
    void Copiarinformaestcnicas1Click();

    // The lines of Memo1 as a list of lines holds them (a final line break
    // does not open another line).
    QStringList linhasMemo() const;
    // The clipboard text: the five entries, each followed by CR LF.
    QString informacoesTecnicas() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Captions in the active interface language.
    void traduzTextos();
    void mostraMensagem(const QString& mensagem);
    void trataContabilizacao();

    platform::db::Connection& db_;
    platform::db::Query Q_MensagemErro;
};

}  // namespace integracao
