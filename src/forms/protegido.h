#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/abort.h"

namespace platform::ui {
class Dialogs;
}

namespace integracao {

// The silent abort (platform/core/abort.h): the guard below swallows it
// without any dialog.
using platform::Abort;

// What happens to an error that no event handler caught: the error window's
// Translate once DBSync has installed it. `sender` is the object whose event
// was being handled (may be null); `mensagem` is the exception's text.
using TratadorErro = std::function<void(QObject* sender, const QString& mensagem)>;

// Installs the module-wide handler (an empty one uninstalls) and returns the
// one it replaces. One UI thread: no locking.
TratadorErro instalaTratadorErro(TratadorErro tratador);
bool temTratadorErro();

// Installs a handler for its lifetime and puts the previous one back.
class EscopoTratadorErro {
public:
    explicit EscopoTratadorErro(TratadorErro tratador);
    ~EscopoTratadorErro();
    EscopoTratadorErro(const EscopoTratadorErro&) = delete;
    EscopoTratadorErro& operator=(const EscopoTratadorErro&) = delete;

private:
    TratadorErro anterior_;
};

// The dialogs that show an error when no handler is installed (before DBSync)
// or when the handler itself fails. nullptr (the default) means message boxes
// on the screen. Returns the previous setting.
platform::ui::Dialogs* defineDialogosErro(platform::ui::Dialogs* dialogos);

// The text of an exception as the error window receives it: what() of a
// std::exception (a database error carries the server's full message), a fixed
// text for anything else.
QString mensagemDaExcecao(const std::exception_ptr& erro);

// Runs `acao` and keeps every exception from leaving it: Abort is swallowed,
// anything else goes to the installed handler, or to the error dialog when no
// handler is installed. Qt cannot carry an exception through its event loop,
// so every event handler of the module runs through here. While the handler
// is showing one error, a second one is shown by the error dialog. A handler
// that fails itself gets the same treatment (both texts are shown).
void executaProtegido(QObject* sender, const std::function<void()>& acao) noexcept;
inline void executaProtegido(const std::function<void()>& acao) noexcept {
    executaProtegido(nullptr, acao);
}

// Wraps a callable for QObject::connect so that it runs through the guard.
// The callable may take the signal's arguments or none at all:
//   connect(B_Gerar, &QToolButton::clicked, this, protegido(this, [this] { B_GerarClick(); }));
template <class F>
auto protegido(QObject* sender, F acao) {
    return [sender, acao = std::move(acao)](auto&&... args) mutable {
        executaProtegido(sender, [&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>) {
                std::invoke(acao, std::forward<decltype(args)>(args)...);
            } else {
                std::invoke(acao);
            }
        });
    };
}

// Connects a signal to a handler of the receiving window through the guard:
// a member function of the receiver (taking the signal's arguments or none)
// or any callable.
//   conecta(B_Gerar, &QToolButton::clicked, this, &TF_Tela::B_GerarClick);
template <class Emissor, class Sinal, class Receptor, class Tratador>
QMetaObject::Connection conecta(Emissor* emissor, Sinal sinal, Receptor* receptor,
                                Tratador tratador) {
    if constexpr (std::is_member_function_pointer_v<Tratador>) {
        return QObject::connect(
            emissor, sinal, receptor, protegido(emissor, [receptor, tratador](auto&&... args) {
                if constexpr (std::is_invocable_v<Tratador, Receptor*, decltype(args)...>) {
                    std::invoke(tratador, receptor, std::forward<decltype(args)>(args)...);
                } else {
                    std::invoke(tratador, receptor);
                }
            }));
    } else {
        return QObject::connect(emissor, sinal, receptor, protegido(emissor, std::move(tratador)));
    }
}

}  // namespace integracao
