// The commands of the command line: each one's usage line, help text, table
// of options and the reading of its values.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "argumentos.h"
#include "comum.h"

namespace cli {

struct Command {
    const char* usage;
    const char* help;
    std::vector<Opcao> opcoes;
    // Reads and checks the values of the options; throws ErroDeUso.
    std::function<Execucao(const Args&)> prepara;
};

// Every command by its name, in the order the help lists them.
const std::map<std::string, Command>& commands();

// How each command reads its values; each lives in the command's own file.
Execucao preparaDemoData(const Args& a);
Execucao preparaGerar(const Args& a);
Execucao preparaCargaInicial(const Args& a);
Execucao preparaRetorno(const Args& a);
Execucao preparaRetornos(const Args& a);
Execucao preparaDesfazer(const Args& a);
Execucao preparaCargas(const Args& a);
Execucao preparaMonitoramento(const Args& a);

}  // namespace cli
