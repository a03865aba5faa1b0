#pragma once

#include <functional>
#include <string>

namespace integracao {

// Colours of the on-screen log: black for progress, red for failures, green
// for successes, the system highlight colour for notices ("já está
// integrado", "não encontrada"). Every colour but black is written in bold.
enum class Cor { Preto, Vermelho, Verde, Destaque };

// The word that names a colour in text output: "preto", "vermelho", "verde",
// "destaque".
const char* nomeCor(Cor cor);

// One entry of the on-screen log as it was shown.
struct LinhaLog {
    std::string texto;
    Cor cor = Cor::Preto;
};

// Where the engine's log lines go (the window's memo, or nowhere).
using SaidaLog = std::function<void(const LinhaLog&)>;

}  // namespace integracao
