#include "forms/protegido.h"

#include <QCoreApplication>

#include "platform/ui/qt_dialogs.h"

namespace integracao {

namespace {

// The module-wide handler and the fallback dialogs. Everything runs on the
// UI thread, as on the host.
TratadorErro& tratadorAtual() {
    static TratadorErro tratador;
    return tratador;
}

platform::ui::Dialogs*& dialogosConfigurados() {
    static platform::ui::Dialogs* dialogos = nullptr;
    return dialogos;
}

platform::ui::Dialogs& dialogosErro() {
    if (platform::ui::Dialogs* d = dialogosConfigurados()) {
        return *d;
    }
    static platform::ui::QtDialogs telas;
    return telas;
}

bool ehAbort(const std::exception_ptr& erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const Abort&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Shows a text in the error dialog; a failing dialog (a test script that did
// not expect it) must not take the process down with it.
void mostraErro(const QString& texto) noexcept {
    try {
        dialogosErro().error(texto);
    } catch (...) {
    }
}

}  // namespace

TratadorErro instalaTratadorErro(TratadorErro tratador) {
    return std::exchange(tratadorAtual(), std::move(tratador));
}

bool temTratadorErro() {
    return static_cast<bool>(tratadorAtual());
}

EscopoTratadorErro::EscopoTratadorErro(TratadorErro tratador)
    : anterior_(instalaTratadorErro(std::move(tratador))) {}

EscopoTratadorErro::~EscopoTratadorErro() {
    instalaTratadorErro(std::move(anterior_));
}

platform::ui::Dialogs* defineDialogosErro(platform::ui::Dialogs* dialogos) {
    return std::exchange(dialogosConfigurados(), dialogos);
}

QString mensagemDaExcecao(const std::exception_ptr& erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const Abort& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QCoreApplication::translate("Protegido", "Erro desconhecido.");
    }
}

void executaProtegido(QObject* sender, const std::function<void()>& acao) noexcept {
    // Set while the handler shows an error: the error window is modal and
    // shows one error at a time, so what fails meanwhile goes to the dialog.
    static bool tratando = false;

    std::exception_ptr erro;
    try {
        acao();
        return;
    } catch (...) {
        erro = std::current_exception();
    }
    if (ehAbort(erro)) {
        return;
    }
    const QString mensagem = mensagemDaExcecao(erro);
    // A copy, so that a handler that reinstalls handlers keeps running.
    const TratadorErro tratador = tratadorAtual();
    if (!tratador || tratando) {
        mostraErro(mensagem);
        return;
    }
    tratando = true;
    std::exception_ptr falha;
    try {
        tratador(sender, mensagem);
    } catch (...) {
        falha = std::current_exception();
    }
    tratando = false;
    if (falha && !ehAbort(falha)) {
        const QString textoFalha = mensagemDaExcecao(falha);
        mostraErro(textoFalha == mensagem ? mensagem
                                          : mensagem + QStringLiteral("\n\n") + textoFalha);
    }
}

}  // namespace integracao
