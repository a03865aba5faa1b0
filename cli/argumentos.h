// The words of a command line: each command's table of options, the reading
// of the words against it, and the checks of the values that need no
// database. A bad word is an ErroDeUso whose message names it.
#pragma once

#include <QDate>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cli {

// A word of the command line that is wrong: the message names it.
struct ErroDeUso : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One option of a command: its name, whether a value follows it, whether
// the command needs it.
struct Opcao {
    const char* nome;
    bool valor;
    bool obrigatoria;
};

// The options given to a command, each known to its table and given once.
class Args {
public:
    bool tem(const std::string& nome) const { return valores_.count(nome) > 0; }
    std::string valor(const std::string& nome, const std::string& padrao = {}) const {
        const auto it = valores_.find(nome);
        return it == valores_.end() ? padrao : it->second;
    }
    void define(const std::string& nome, std::string valor) { valores_[nome] = std::move(valor); }

private:
    std::map<std::string, std::string> valores_;
};

bool ehOpcao(const std::string& palavra);

// Checks every word against the table: an unknown option, an option given
// twice, a missing value, a value given to a flag, a stray word or a
// required option left out is an ErroDeUso naming it. "--nome=valor" is
// read as "--nome valor".
Args leOpcoes(const std::vector<Opcao>& tabela, const std::vector<std::string>& palavras);

// A whole number of [minimo, maximo], all of the text; nothing otherwise.
std::optional<long long> numeroInteiro(const std::string& texto, long long minimo,
                                       long long maximo);

// A whole positive number, all of the text; nothing otherwise.
std::optional<long long> numeroPositivo(const std::string& texto);

// A text of the command line inside a message: quoted, and cut when long.
std::string citado(const std::string& texto);

// The value of the option, a whole positive number.
long long opcaoPositiva(const Args& a, const std::string& nome);

// A day of the calendar typed DD/MM/AAAA.
QDate opcaoData(const Args& a, const std::string& nome);

// --de and --ate; the start may not come after the end.
std::pair<QDate, QDate> opcaoPeriodo(const Args& a);

// "--pedidos 1,2,3" or "--pedidos @FILE", FILE holding the numbers
// (separated by commas, spaces or line breaks).
std::vector<long long> opcaoPedidos(const Args& a);

// The items of a list option: separated by commas or spaces, each read by
// `le` (nothing when it is not good), without repeats.
template <typename T>
std::vector<T> leItens(const Args& a, const std::string& opcao, const char* oQueE,
                       const std::function<std::optional<T>(const std::string&)>& le) {
    std::vector<T> itens;
    std::istringstream texto(a.valor(opcao));
    std::string bloco;
    while (std::getline(texto, bloco, ',')) {
        std::istringstream palavras(bloco);
        for (std::string item; palavras >> item;) {
            const std::optional<T> v = le(item);
            if (!v) {
                throw ErroDeUso(opcao + ": " + citado(item) + " não é " + oQueE);
            }
            if (std::find(itens.begin(), itens.end(), *v) == itens.end()) {
                itens.push_back(*v);
            }
        }
    }
    if (itens.empty()) {
        throw ErroDeUso(opcao + ": a lista está vazia");
    }
    return itens;
}

}  // namespace cli
