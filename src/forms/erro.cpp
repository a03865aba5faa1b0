/*
 * Shows errors to the user in one frameless dialog that is reused for each of them. The handler
 * returned by tratador() passes the raw text to Translate, which asks the database for a
 * friendlier message and falls back to the raw text when there is none. Errors carrying the
 * CTB_ONLINE mark take another path: trataContabilizacao records the inconsistencies, lists them
 * in their own window and clears them. sMensagemTecnica keeps the raw text beside the one
 * displayed, so that the copy command can put both on the clipboard.
 */
#include "forms/erro.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

#include "data/datamodule_library.h"
#include "forms/global_form5.h"
#include "forms/processar_contabilizacao_inconsistencia.h"
#include "platform/ui/modal.h"

namespace integracao {

namespace {

const QColor kAzulMarinho(0, 0, 128);
const QString kCrLf = QStringLiteral("\r\n");

// Translate sets the parameter under the name "1" and reads the answer through the alias mensagem;
// the three must change together.
const char* const kSqlMensagemErro = "select nimbo.pkg_erro_mensagem_erro(:1) mensagem";
const char* const kSqlGravaInconsistencia =
    "do $$ begin perform nimbo_fis.pkg_inconsistencia_contabil_grava_inconsistencia(); end $$";
// Both steps stand in one DO block, which PostgreSQL runs as a single statement: if the delete
// fails, the effect of the function is undone too.
const char* const kSqlZeraInconsistencia =
    "do $$ begin"
    " perform nimbo_fis.pkg_inconsistencia_contabil_zera_inconsistencia();"
    " delete from nimbo_fis.inconsistencia_contabilizacao;"
    " end $$";

// Background: a blue band behind the icon, white behind the message.
QPixmap fundo(QSize tamanho) {
    QPixmap p(tamanho);
    p.fill(Qt::white);
    QPainter pintor(&p);
    // The gradient spans the same 150 pixels as the rectangle filled below; the memo starts at x
    // 159, clear of the band.
    QLinearGradient g(0, 0, 150, 0);
    g.setColorAt(0, QColor(0, 0, 128));
    g.setColorAt(1, QColor(70, 110, 190));
    pintor.fillRect(QRect(0, 0, 150, tamanho.height()), g);
    return p;
}

// CR LF, CR and LF all end a line, as the memo's list of lines reads them.
QString normalizaQuebras(QString texto) {
    // The pair has to go first: replacing single CRs before it would turn "a\r\nb" into "a\n\nb",
    // with a blank line in between.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

// A caption without its shortcut marker ("&Gerar" reads "Gerar").
QString semAtalho(QString texto) {
    // The marker is dropped and the character after it kept, so a doubled "&&", which stands for a
    // literal ampersand, comes out as one "&".
    static const QRegularExpression marcador(QStringLiteral("&(.)"));
    return texto.replace(marcador, QStringLiteral("\\1"));
}

// What the planner was doing when the error came: the caption of the button
// or menu item that started it, the tab being opened, else the title of the
// window it came from.
QString etapaDe(const QObject* sender) {
    // Buttons and tab widgets are QWidgets as well, so the general window test must stay last or
    // it would catch them first. A null sender fails each cast and gives an empty text.
    if (const auto* botao = qobject_cast<const QAbstractButton*>(sender)) {
        return semAtalho(botao->text());
    }
    if (const auto* acao = qobject_cast<const QAction*>(sender)) {
        return semAtalho(acao->text());
    }
    if (const auto* abas = qobject_cast<const QTabWidget*>(sender)) {
        return semAtalho(abas->tabText(abas->currentIndex()));
    }
    if (const auto* janela = qobject_cast<const QWidget*>(sender)) {
        return janela->window()->windowTitle();
    }
    return {};
}

}  // namespace

TF_Erro::TF_Erro(platform::db::Connection& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      db_(db),
      Q_MensagemErro(db, "Q_MensagemErro") {
    setObjectName(QStringLiteral("F_Erro"));
    setFixedSize(479, 208);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    // Created first so that it lies beneath its later siblings; the icon, memo and button are
    // drawn over it.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(fundo(QSize(479, 208)));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette pm = Memo1->palette();
    pm.setColor(QPalette::Text, kAzulMarinho);
    pm.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(pm);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont fb = SpeedButton1->font();
    fb.setBold(true);
    SpeedButton1->setFont(fb);
    QPalette pb = SpeedButton1->palette();
    pb.setColor(QPalette::ButtonText, kAzulMarinho);
    SpeedButton1->setPalette(pb);
    conecta(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new QAction(this);
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = new QAction(this);
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    // The menu is a popup, closed most of the time; adding the action to the dialog as well lets
    // Return work without opening it.
    addAction(Fechar1);
    conecta(Copiarinformaestcnicas1, &QAction::triggered, this,
            &TF_Erro::Copiarinformaestcnicas1Click);
    conecta(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    // Replaces the memo's standard menu with the signal handled below. For a scroll area the
    // position comes in viewport coordinates, hence the mapping through viewport().
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });
    traduzTextos();
}

// Sets every text afresh from its source, so it can be called any number of times: at
// construction, on a language change and before each message.
void TF_Erro::traduzTextos() {
    setWindowTitle(QCoreApplication::translate("TF_Erro", "Mensagem"));
    SpeedButton1->setText(QCoreApplication::translate("TF_Erro", "&OK"));
    Copiarinformaestcnicas1->setText(
        QCoreApplication::translate("TF_Erro", "Copiar informações técnicas"));
    Fechar1->setText(QCoreApplication::translate("TF_Erro", "Fechar"));
}

void TF_Erro::changeEvent(QEvent* event) {
    // The window lives from load on, before DBSync chooses the language.
    if (event->type() == QEvent::LanguageChange) {
        traduzTextos();
    }
    QDialog::changeEvent(event);
}

TF_Erro::~TF_Erro() = default;

// The handler may outlive the window: the QPointer turns null when the window is destroyed, and
// the message is then thrown to the caller instead of being dropped.
TratadorErro TF_Erro::tratador() {
    QPointer<TF_Erro> janela(this);
    return [janela](QObject* sender, const QString& mensagem) {
        if (!janela) {
            throw std::runtime_error(mensagem.toStdString());
        }
        janela->Translate(sender, mensagem);
    };
}

void TF_Erro::Translate(QObject* sender, const QString& mensagem) {
    // The mark is matched anywhere in the text and by exact case. This path returns before
    // sMensagemTecnica is set, and this dialog is not shown.
    if (mensagem.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive)) {
        trataContabilizacao();
        return;
    }
    sMensagemTecnica = mensagem;
    // When the database cannot translate (aborted transaction, function
    // missing) or has no message for the error, the window shows the
    // technical text itself: an error is never lost, and the user still has
    // something to report. A session that is gone is not asked at all: the
    // planner reads that the connection was lost, and where.
    QString mensagemUsuario;
    if (!db_.lost()) {
        try {
            Q_MensagemErro.close();
            Q_MensagemErro.setSql(kSqlMensagemErro);
            Q_MensagemErro.setParam("1", platform::Value(mensagem.toStdString()));
            Q_MensagemErro.open();
            if (!Q_MensagemErro.isEmpty()) {
                mensagemUsuario =
                    QString::fromStdString(Q_MensagemErro.fieldByName("mensagem").toString());
            }
            Q_MensagemErro.close();
        } catch (const std::exception&) {
            Q_MensagemErro.close();
            mensagemUsuario.clear();
        }
    }
    // Asked a second time because the query above may itself be what reveals the lost session; the
    // connection message then replaces whatever was obtained.
    if (db_.lost()) {
        mensagemUsuario = MensagemConexaoPerdida(etapaDe(sender));
    }
    traduzTextos();
    // An empty answer counts as no message, so the memo gets the raw text.
    mostraMensagem(mensagemUsuario.isEmpty() ? mensagem : mensagemUsuario);
    platform::ui::showModal(*this);
}

void TF_Erro::mostraMensagem(const QString& mensagem) {
    Memo1->setPlainText(normalizaQuebras(mensagem));
}

void TF_Erro::trataContabilizacao() {
    // Outside the try on purpose of order: if recording fails, the error leaves at once, with
    // nothing listed and nothing cleared.
    db_.exec(kSqlGravaInconsistencia);
    // From here on the list window is always released and the
    // inconsistencies are always cleared, also when listing them fails. Should
    // the clearing fail as well, the listing's failure is the one reported.
    std::exception_ptr falha;
    try {
        auto janela = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(db_, nullptr);
        janela->Q_Inconsistencia.close();
        janela->Q_Inconsistencia.open();
        // With no rows the window is not shown, but the clearing below still runs. The window and
        // its query are released at the end of this block, before the rows are deleted.
        if (janela->Q_Inconsistencia.recordCount() > 0) {
            platform::ui::showModal(*janela);
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // When the listing went well, a failure to clear is not caught here and reaches the caller.
    if (!falha) {
        db_.exec(kSqlZeraInconsistencia);
        return;
    }
    try {
        db_.exec(kSqlZeraInconsistencia);
    } catch (...) {
    }
    std::rethrow_exception(falha);
}

void TF_Erro::SpeedButton1Click() {
    done(QDialog::Accepted);
}

// A final line break ends the last line rather than starting another: "a\nb\n" splits into "a",
// "b" and "", and the last is removed. Only one is taken off, so "a\n\n" still gives "a" and an
// empty line.
QStringList TF_Erro::linhasMemo() const {
    const QString texto = Memo1->toPlainText();
    if (texto.isEmpty()) {
        return {};
    }
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (texto.endsWith(QLatin1Char('\n'))) {
        linhas.removeLast();
    }
    return linhas;
}

// Each memo line already ends in CR LF and each entry gets one more. A memo of "Falha" is
// therefore followed by two blank lines, one from its own entry and one from the empty entry,
// before the technical heading.
QString TF_Erro::informacoesTecnicas() const {
    QString memo;
    for (const QString& linha : linhasMemo()) {
        memo += linha + kCrLf;
    }
    const QStringList entradas{QStringLiteral("****** Mensagem Exibida ******"), memo, QString(),
                               QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString texto;
    for (const QString& entrada : entradas) {
        texto += entrada + kCrLf;
    }
    return texto;
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QGuiApplication::clipboard()->setText(informacoesTecnicas());
}

void TF_Erro::showEvent(QShowEvent* event) {
    // Done at each show, before the base class handles the event, since the same window comes back
    // for later errors.
    centraNaTela(*this);
    QDialog::showEvent(event);
}

void TF_Erro::keyPressEvent(QKeyEvent* event) {
    // Key_Enter is the keypad key, which the Return shortcut of Fechar1 does not cover. Other keys
    // go on to QDialog, where Esc rejects the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        SpeedButton1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace integracao
