// The words of each command read in this process, against the command's own
// table: a bad one is refused with the exact message that names it, before
// anything touches a database; good ones come back as the options given.

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "argumentos.h"
#include "comandos.h"
#include "platform/core/erro_sistema.h"

namespace {

// The message of the ErroDeUso that reading the words of `comando` raises,
// or "" when they are good.
std::string recusa(const std::string& comando, const std::vector<std::string>& palavras) {
    // An unknown command name makes `at` throw std::out_of_range, which the catch below does not
    // take, so a misspelt command in a table fails the test instead of passing as a refusal.
    const cli::Command& c = cli::commands().at(comando);
    try {
        // Two stages can refuse: `leOpcoes` holds the words against the command's table, then
        // `prepara` takes the options it gave back. Both stand inside the try, so the tests
        // compare the message without caring which stage raised it.
        c.prepara(cli::leOpcoes(c.opcoes, palavras));
    } catch (const cli::ErroDeUso& e) {
        // The text is copied into the returned string before the exception object that owns it is
        // destroyed.
        return e.what();
    }
    return {};
}

// Puts a valid company and period before `resto`, so a case spells out only the words it is about.
// The prefix counts as given: adding "--empresa", "2" makes the option appear twice, which is how
// the repeated-option case is built.
std::vector<std::string> gerar(std::vector<std::string> resto) {
    std::vector<std::string> p{"--empresa", "1", "--de", "01/12/2026", "--ate", "31/12/2026"};
    p.insert(p.end(), resto.begin(), resto.end());
    return p;
}

TEST(LeituraArgumentos, badWord_refusedWithTheMessageThatNamesIt) {
    // `mensagem` is the whole expected text, compared for equality, so a change of wording in a
    // command has to be made here too.
    struct Caso {
        std::string comando;
        std::vector<std::string> palavras;
        std::string mensagem;
    };
    // Digits only, so what is refused is the size and not a stray character. At 50 characters it
    // is also past the 40 that the message quotes before "...".
    const std::string longo(50, '7');
    const std::vector<Caso> casos = {
        {"gerar", gerar({"--todos", "--foo"}), "opção desconhecida: --foo"},
        {"gerar", {"--empresa", "1", "--de", "01/12/2026", "--ate"}, "falta o valor de --ate"},
        {"gerar", {"--empresa", "1", "--de", "01/12/2026", "--todos"}, "falta --ate"},
        {"gerar",
         {"--empresa", "3abc", "--de", "01/12/2026", "--ate", "31/12/2026", "--todos"},
         "--empresa: '3abc' não é um número inteiro positivo"},
        {"gerar",
         {"--empresa", longo, "--de", "01/12/2026", "--ate", "31/12/2026", "--todos"},
         "--empresa: '" + longo.substr(0, 40) + "...' não é um número inteiro positivo"},
        {"gerar",
         {"--empresa", "1", "--de", "31/02/2026", "--ate", "31/12/2026", "--todos"},
         "--de: '31/02/2026' não é uma data válida (DD/MM/AAAA)"},
        {"gerar",
         {"--empresa", "1", "--de", "10/12/2026", "--ate", "01/12/2026", "--todos"},
         "período invertido: --de 10/12/2026 é depois de --ate 01/12/2026"},
        {"gerar", gerar({"--todos", "--empresa", "2"}), "--empresa: informada mais de uma vez"},
        {"gerar", gerar({"--todos", "sobra"}), "argumento inesperado: 'sobra'"},
        {"gerar", gerar({"--todos=sim"}), "--todos: não leva valor"},
        {"gerar", gerar({}), "falta --todos ou --pedidos"},
        {"gerar", gerar({"--todos", "--pedidos", "1"}),
         "--todos e --pedidos não combinam: informe um dos dois"},
        {"gerar", gerar({"--pedidos", "1,x,3"}),
         "--pedidos: 'x' não é um número de pedido (inteiro positivo)"},
        {"gerar", gerar({"--pedidos", " , "}), "--pedidos: a lista de pedidos está vazia"},
        {"gerar", gerar({"--pedidos", "@"}), "--pedidos: falta o nome do arquivo depois de @"},
        {"gerar", gerar({"--pedidos", "@faltando.txt"}),
         "--pedidos: não foi possível ler o arquivo faltando.txt: " +
             platform::textoErroSistemaUtf8(ENOENT)},
        {"gerar", gerar({"--pedidos", "@/"}),
         "--pedidos: não foi possível ler o arquivo /: é uma pasta"},
        {"carga-inicial", {"--empresa", "1"}, "falta --produtos, --veiculos ou --clientes"},
        {"carga-inicial",
         {"--empresa", "1", "--produtos", "--veiculos"},
         "--produtos e --veiculos não combinam: informe uma lista só"},
        {"carga-inicial",
         {"--empresa", "1", "--produtos", "--codigos", "1"},
         "--codigos não combina com --produtos"},
        {"carga-inicial",
         {"--empresa", "1", "--produtos", "--grupos", "1:2,3"},
         "--grupos: '3' não é um par FAMÍLIA:GRUPO de números inteiros"},
        {"carga-inicial",
         {"--empresa", "1", "--veiculos", "--codigos", ","},
         "--codigos: a lista está vazia"},
        {"carga-inicial", {"--empresa", "1", "--clientes", "--de", "01/12/2026"}, "falta --ate"},
        {"retorno",
         {"--empresa", "20.5", "--arquivo", "r.txt"},
         "--empresa: '20.5' não é um número inteiro positivo"},
        {"retorno", {"--empresa", "1", "--de", "01/11/2026"}, "falta --ate"},
        {"retorno",
         {"--empresa", "1", "--arquivo", "r.txt", "--de", "01/11/2026", "--ate", "30/11/2026"},
         "--arquivo: não vai com --de e --ate (rotas do serviço Visilog)"},
        {"retorno", {"--empresa", "1", "--arquivo="}, "--arquivo: o nome do arquivo está vazio"},
        {"retornos", {"--empresa", "1", "--de", "01/11/2026"}, "falta --ate"},
        {"desfazer", {"--empresa", "1"}, "falta --retorno"},
        {"cargas", {"--retorno", "0"}, "--retorno: '0' não é um número inteiro positivo"},
        {"monitoramento",
         {"--empresa", "3", "--romaneio", "20.5", "--operacao", "envia"},
         "--romaneio: '20.5' não é um número inteiro positivo"},
        {"monitoramento",
         {"--empresa", "3", "--romaneio", "20", "--operacao", "apaga"},
         "--operacao: 'apaga' não é envia, resolve nem cancela"},
        {"demo-data",
         {"--pedidos", "5x"},
         "--pedidos: '5x' não é um número inteiro entre 1 e 2147483647"},
        {"demo-data",
         {"--semente", "-1"},
         "--semente: '-1' não é um número inteiro entre 0 e 2147483647"},
        {"demo-data", {"--pasta="}, "--pasta: o nome da pasta está vazio"},
    };
    for (const Caso& c : casos) {
        std::string palavras;
        for (const std::string& p : c.palavras) {
            palavras += " " + p;
        }
        // The expectation below does not stop the loop, so every row runs; the trace tells which
        // command line a failure belongs to.
        SCOPED_TRACE(c.comando + palavras);
        EXPECT_EQ(recusa(c.comando, c.palavras), c.mensagem);
    }
}

// Good words of every command pass its reading, whatever their order and
// with "--nome=valor".
TEST(LeituraArgumentos, goodWords_acceptedByTheirCommand) {
    struct Caso {
        std::string comando;
        std::vector<std::string> palavras;
    };
    // The edges of what is accepted: a period that starts and ends on the same day, `retorno` with
    // neither file nor dates, and for `demo-data` the largest order count and the smallest seed.
    const std::vector<Caso> casos = {
        {"gerar", gerar({"--todos"})},
        {"gerar", gerar({"--enviados", "--pedidos=1,2 3"})},
        {"carga-inicial", {"--produtos", "--grupos", "1:2, 3:4", "--empresa", "1"}},
        {"carga-inicial",
         {"--empresa", "1", "--clientes", "--de", "01/12/2026", "--ate", "01/12/2026"}},
        {"retorno", {"--empresa", "1", "--arquivo", "r.txt"}},
        {"retorno", {"--empresa", "1"}},
        {"retornos", {"--empresa=1", "--de", "01/12/2026", "--ate", "31/12/2026"}},
        {"desfazer", {"--retorno", "7", "--empresa", "1"}},
        {"cargas", {"--retorno", "7"}},
        {"monitoramento", {"--empresa", "3", "--romaneio", "20", "--operacao", "cancela"}},
        {"demo-data", {"--pedidos", "2147483647", "--semente", "0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comando);
        // On a failure the value printed is the refusal itself, which names the word at fault.
        EXPECT_EQ(recusa(c.comando, c.palavras), "");
    }
}

// The reading of the values themselves: an order list from a file names the
// line of a bad item, and the options come back as given.
TEST(LeituraArgumentos, values_readAsGiven) {
    // The test's own table, so these readings do not depend on the options of a real command.
    const std::vector<cli::Opcao> tabela = {{"--de", true, true},
                                            {"--ate", true, true},
                                            {"--pedidos", true, false},
                                            {"--todos", false, false}};
    const cli::Args a =
        cli::leOpcoes(tabela, {"--ate=31/12/2026", "--de", "01/12/2026", "--pedidos", "3,1 3"});
    EXPECT_FALSE(a.tem("--todos"));
    // The pair is start then end, even though --ate came first among the words.
    EXPECT_EQ(cli::opcaoPeriodo(a), std::make_pair(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    // The list is neither sorted nor rid of repeats: "3,1 3" gives 3, 1, 3.
    EXPECT_EQ(cli::opcaoPedidos(a), (std::vector<long long>{3, 1, 3}));

    // The folder and the lists written in it are removed when this object goes out of scope, so it
    // must outlive every reading below.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Writes `texto` to a file in the folder and gives back options whose --pedidos points to it
    // with "@".
    const auto doArquivo = [&](const std::string& nome, const char* texto) {
        const std::string arquivo = pasta.filePath(QString::fromStdString(nome)).toStdString();
        std::FILE* f = std::fopen(arquivo.c_str(), "wb");
        // An ASSERT_ would not compile here, since it returns without a value and this lambda
        // returns the options; hence the check for null that follows.
        EXPECT_NE(f, nullptr);
        if (f != nullptr) {
            std::fputs(texto, f);
            // Closing flushes the buffered text, so the list is complete on disk before it is
            // read.
            std::fclose(f);
        }
        return cli::leOpcoes(
            tabela, {"--de", "01/12/2026", "--ate", "31/12/2026", "--pedidos", "@" + arquivo});
    };
    // Comma, space and line break all separate items, and the line break at the end adds no empty
    // one.
    EXPECT_EQ(cli::opcaoPedidos(doArquivo("bons.txt", "101, 102\n103\n")),
              (std::vector<long long>{101, 102, 103}));
    // Built the same way as in `doArquivo`, because the message quotes the path exactly as it was
    // given after "@".
    const std::string ruim = pasta.filePath(QStringLiteral("ruim.txt")).toStdString();
    try {
        // The bad item has a letter o in place of a zero. It follows a good one on the second
        // line, so the expected "linha 2" counts lines from 1, not items.
        cli::opcaoPedidos(doArquivo("ruim.txt", "101, 102\n103 1o4\n"));
        ADD_FAILURE() << "a bad item was read as an order";
    } catch (const cli::ErroDeUso& e) {
        EXPECT_EQ(std::string(e.what()), "--pedidos: '1o4' (linha 2 de " + ruim +
                                             ") não é um número de pedido (inteiro positivo)");
    }
    // Both limits belong to the range: 0 is accepted in 0 to 5, while 6 gives no value.
    EXPECT_EQ(cli::numeroInteiro("0", 0, 5), 0);
    EXPECT_EQ(cli::numeroInteiro("6", 0, 5), std::nullopt);
    EXPECT_EQ(cli::numeroPositivo("0"), std::nullopt);
    // Eighteen nines are still read; the next number, 10^18, is refused although a 64-bit long
    // long could hold it (up to about 9.22 × 10^18). The bound is therefore the reader's own,
    // below the overflow of the type.
    EXPECT_EQ(cli::numeroPositivo("999999999999999999"), 999'999'999'999'999'999LL);
    EXPECT_EQ(cli::numeroPositivo("1000000000000000000"), std::nullopt);
}

}  // namespace
