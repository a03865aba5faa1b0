/*
 * Turns a command's words into an Args and then reads typed values out of it, reporting bad input
 * by throwing ErroDeUso. leOpcoes runs first and settles names, repeats and required options; the
 * opcao functions later take the stored text by name and check its form. Numbers pass through
 * numeroInteiro in the end, so one digit rule holds for single values and order lists alike.
 * Nothing is kept between calls.
 */
#include "argumentos.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/erro_sistema.h"

namespace cli {

// A bare "--" is no option, nor is "-5": both can stand as the value of the option before them.
bool ehOpcao(const std::string& palavra) {
    return palavra.size() > 2 && palavra.rfind("--", 0) == 0;
}

Args leOpcoes(const std::vector<Opcao>& tabela, const std::vector<std::string>& palavras) {
    Args a;
    for (size_t i = 0; i < palavras.size(); ++i) {
        const std::string& palavra = palavras[i];
        if (!ehOpcao(palavra)) {
            throw ErroDeUso("argumento inesperado: '" + palavra + "'");
        }
        const size_t igual = palavra.find('=');
        // Without '=' the position is npos and substr keeps the whole word. Only the first '='
        // splits, so "--a=b=c" gives the name "--a" and the value "b=c".
        const std::string nome = palavra.substr(0, igual);
        const auto opcao = std::find_if(tabela.begin(), tabela.end(),
                                        [&nome](const Opcao& o) { return nome == o.nome; });
        if (opcao == tabela.end()) {
            throw ErroDeUso("opção desconhecida: " + nome);
        }
        if (a.tem(nome)) {
            throw ErroDeUso(nome + ": informada mais de uma vez");
        }
        std::string valor;
        if (!opcao->valor) {
            if (igual != std::string::npos) {
                throw ErroDeUso(nome + ": não leva valor");
            }
        } else if (igual != std::string::npos) {
            // "--nome=" stores an empty value, which still counts as given for tem; refusing it is
            // left to the function that reads the value.
            valor = palavra.substr(igual + 1);
        } else if (i + 1 < palavras.size() && !ehOpcao(palavras[i + 1])) {
            // Advancing i consumes the value, or the next turn would refuse it as a stray word.
            valor = palavras[++i];
        } else {
            throw ErroDeUso("falta o valor de " + nome);
        }
        a.define(nome, std::move(valor));
    }
    // Runs after all words are read, since options may come in any order.
    for (const Opcao& o : tabela) {
        if (o.obrigatoria && !a.tem(o.nome)) {
            throw ErroDeUso(std::string("falta ") + o.nome);
        }
    }
    return a;
}

std::optional<long long> numeroInteiro(const std::string& texto, long long minimo,
                                       long long maximo) {
    // At most 18 digits always fit a long long, so stoll cannot overflow. Signs and spaces are
    // refused as non-digits; leading zeros count towards the 18, and "007" reads as 7.
    if (texto.empty() || texto.size() > 18 ||
        texto.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long long n = std::stoll(texto);
    return n >= minimo && n <= maximo ? std::optional<long long>(n) : std::nullopt;
}

std::optional<long long> numeroPositivo(const std::string& texto) {
    return numeroInteiro(texto, 1, 999'999'999'999'999'999LL);
}

std::string citado(const std::string& texto) {
    constexpr size_t kMaximo = 40;
    return "'" + (texto.size() > kMaximo ? texto.substr(0, kMaximo) + "..." : texto) + "'";
}

long long opcaoPositiva(const Args& a, const std::string& nome) {
    // An option not given reads as empty text, which fails the number check and ends in the same
    // error.
    const std::string texto = a.valor(nome);
    const auto n = numeroPositivo(texto);
    if (!n) {
        throw ErroDeUso(nome + ": " + citado(texto) + " não é um número inteiro positivo");
    }
    return *n;
}

QDate opcaoData(const Args& a, const std::string& nome) {
    const std::string texto = a.valor(nome);
    // The length test refuses short forms such as 1/3/2026 (8 bytes) before Qt parses them;
    // 31/02/2026 passes it but gives an invalid QDate.
    const QDate d = texto.size() == 10 ? QDate::fromString(QString::fromStdString(texto),
                                                           QStringLiteral("dd/MM/yyyy"))
                                       : QDate();
    if (!d.isValid()) {
        throw ErroDeUso(nome + ": " + citado(texto) + " não é uma data válida (DD/MM/AAAA)");
    }
    return d;
}

std::pair<QDate, QDate> opcaoPeriodo(const Args& a) {
    const QDate de = opcaoData(a, "--de");
    const QDate ate = opcaoData(a, "--ate");
    // Equal dates pass, making a period of one day.
    if (de > ate) {
        throw ErroDeUso("período invertido: --de " + a.valor("--de") + " é depois de --ate " +
                        a.valor("--ate"));
    }
    return {de, ate};
}

namespace {

// The orders of a list: numbers separated by commas, spaces or line breaks.
// `onde` says where an item came from, for the message about a bad one.
std::vector<long long> lePedidos(const std::string& texto,
                                 const std::function<std::string(size_t linha)>& onde) {
    // Order and repeats are kept, and empty items are skipped: "5,,5" gives 5 and 5.
    std::vector<long long> out;
    size_t linha = 1;
    size_t i = 0;
    while (i < texto.size()) {
        const char c = texto[i];
        if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // Only '\n' counts, so a CRLF ending advances the line once.
            linha += c == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        const size_t fim = texto.find_first_of(", \t\r\n", i);
        const std::string item =
            texto.substr(i, fim == std::string::npos ? std::string::npos : fim - i);
        const auto n = numeroPositivo(item);
        if (!n) {
            throw ErroDeUso("--pedidos: " + citado(item) + onde(linha) +
                            " não é um número de pedido (inteiro positivo)");
        }
        out.push_back(*n);
        i = fim == std::string::npos ? texto.size() : fim;
    }
    return out;
}

}  // namespace

std::vector<long long> opcaoPedidos(const Args& a) {
    const std::string valor = a.valor("--pedidos");
    if (valor.rfind('@', 0) != 0) {
        auto pedidos = lePedidos(valor, [](size_t) { return std::string(); });
        if (pedidos.empty()) {
            throw ErroDeUso("--pedidos: a lista de pedidos está vazia");
        }
        return pedidos;
    }
    const std::string arquivo = valor.substr(1);
    if (arquivo.empty()) {
        throw ErroDeUso("--pedidos: falta o nome do arquivo depois de @");
    }
    std::error_code ec;
    // Opening a folder for reading can succeed on Linux and fail only at the first read, hence the
    // test beforehand. With ec a failed query does not throw; it returns false and fopen reports
    // the problem.
    if (std::filesystem::is_directory(arquivo, ec)) {
        throw ErroDeUso("--pedidos: não foi possível ler o arquivo " + arquivo + ": é uma pasta");
    }
    std::FILE* f = std::fopen(arquivo.c_str(), "rb");
    if (f == nullptr) {
        throw ErroDeUso("--pedidos: não foi possível ler o arquivo " + arquivo + ": " +
                        platform::textoErroSistemaUtf8(errno).c_str());
    }
    std::string texto;
    char bloco[65536];
    size_t lidos = 0;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0) {
        texto.append(bloco, lidos);
    }
    const bool falhou = std::ferror(f) != 0;
    // Saved before fclose, which may overwrite errno.
    const int erro = errno;
    std::fclose(f);
    if (falhou) {
        throw ErroDeUso("--pedidos: não foi possível ler o arquivo " + arquivo + ": " +
                        platform::textoErroSistemaUtf8(erro).c_str());
    }
    auto pedidos = lePedidos(texto, [&arquivo](size_t linha) {
        return " (linha " + std::to_string(linha) + " de " + arquivo + ")";
    });
    if (pedidos.empty()) {
        throw ErroDeUso("--pedidos: o arquivo " + arquivo + " não tem pedidos");
    }
    return pedidos;
}

}  // namespace cli
