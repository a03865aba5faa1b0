/*
 * Holds the command line's vocabulary as one table, so that adding a command means adding an entry
 * here and a function that reads its values. main() looks up the first word in the table, has the
 * remaining words read against that entry's options, and passes the result to the entry's prepara
 * function. That function returns the work to run once the database is open, so bad words are
 * refused before any connection is made. The same entries feed the help, which makes the usage and
 * help texts part of the program's output; they must change together with the option flags and the
 * exit statuses they describe.
 */
#include "comandos.h"

namespace cli {

// The map sorts by name, so the order of the entries below has no effect on the help:
// carga-inicial is listed first although demo-data is written first, and it precedes cargas
// because '-' sorts before 's'. A name entered twice compiles without complaint but leaves just
// one entry in the map. Lookup is by the exact word, case included, so "Gerar" is not found and
// main() answers with exit status 2.
const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"demo-data",
         {"demo-data [--pedidos N] [--semente S] [--pasta DIR]",
          "gera os dados de demonstração (N pedidos por empresa, 300 sem --pedidos; semente 42 "
          "sem --semente) num banco sem empresas, instalando antes o gerador (esquema "
          "nimbo_demo) quando o banco é uma cópia de erp_template, e cria as pastas de "
          "exportação das empresas em DIR (.local/exportacao sem --pasta; guardada como caminho "
          "absoluto); nunca apaga dados "
          "(saída 1 num banco que já tem empresas)",
          {{"--pedidos", true, false}, {"--semente", true, false}, {"--pasta", true, false}},
          preparaDemoData}},
        {"gerar",
         {"gerar --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA [--enviados] (--todos | --pedidos "
          "1,2,3 | --pedidos @ARQUIVO)",
          "gera os arquivos de exportação dos pedidos marcados (comando Gerar) e lista os "
          "arquivos; dos pendentes, confere antes o cadastro dos clientes na SEFAZ e escreve "
          "no erro padrão uma linha \"pedido;cliente;situação;bloqueado\" por pedido conferido "
          "(os pedidos de clientes bloqueados não são exportados); @ARQUIVO lê os pedidos de um "
          "arquivo (números separados por vírgulas, espaços ou linhas); no layout 4 envia os "
          "pedidos marcados ao serviço do roteirizador (Enviar) e mostra o log do envio na "
          "saída padrão, uma linha \"[cor] texto\" cada; Ctrl-C durante a consulta à SEFAZ a "
          "interrompe depois das respostas já recebidas e encerra sem exportar (saída 130); "
          "Ctrl-C no envio ao Ravex o para depois dos pedidos em andamento, com o resumo no log "
          "(saída 130; a próxima execução continua dos restantes)",
          {{"--empresa", true, true},
           {"--de", true, true},
           {"--ate", true, true},
           {"--enviados", false, false},
           {"--todos", false, false},
           {"--pedidos", true, false}},
          preparaGerar}},
        {"carga-inicial",
         {"carga-inicial --empresa N (--produtos (--todos | --grupos F:G,...) | --veiculos "
          "(--todos | --codigos 1,2) | --clientes --de DD/MM/AAAA --ate DD/MM/AAAA)",
          "gera a carga inicial da aba Carga Inicial, como o botão Gerar Carga: o arquivo de "
          "produtos dos grupos FAMÍLIA:GRUPO pedidos (ou de todos), o de veículos dos códigos "
          "pedidos (ou de todos; no layout 4 os veículos são enviados ao serviço de "
          "monitoramento) ou o de clientes com pedidos no período, e escreve o caminho do "
          "arquivo gravado (saída 0: gravado; 1: nada marcado, nenhum cliente no período ou "
          "falha; 2: argumentos inválidos ou lista que o layout da empresa não tem; 130: envio "
          "de veículos do layout 4 interrompido com Ctrl-C entre veículos, os que faltam ficam "
          "para a próxima execução)",
          {{"--empresa", true, true},
           {"--produtos", false, false},
           {"--veiculos", false, false},
           {"--clientes", false, false},
           {"--todos", false, false},
           {"--grupos", true, false},
           {"--codigos", true, false},
           {"--de", true, false},
           {"--ate", true, false}},
          preparaCargaInicial}},
        {"retorno",
         {"retorno --empresa N [--arquivo ARQUIVO | --de DD/MM/AAAA --ate DD/MM/AAAA]",
          "importa o arquivo de retorno do roteirizador (PathFind ou Roadnet, conforme o layout "
          "da empresa) como o comando Processar Retorno (saída 0: importado, \"retorno ID\"; 1: "
          "recusado por inconsistências, uma linha \"pedido;placa;mensagem\" cada; 3: erro; 2: "
          "argumentos inválidos); com --de e --ate, numa empresa Visilog (layout 2), busca as "
          "rotas do período no serviço Visilog e as importa (saída 0: tudo importado ou "
          "nenhuma rota; 1: \"retorno ID\" do que passou e uma linha por pedido não importado; "
          "130: interrompido por Ctrl-C depois da rota em curso, as rotas anteriores ficam "
          "importadas e a próxima execução traz as demais; 3: erro); sem --arquivo nem --de/--ate, "
          "numa empresa Ravex (layout 4), busca as rotas "
          "planejadas no serviço e as importa, mostrando o log, e escreve no erro padrão os "
          "romaneios criados e uma linha por romaneio acima da capacidade do veículo (saída 0: "
          "todas importadas; 1: algum pedido recusado, que fica nas inconsistências do retorno "
          "da sua rota, ou alguma rota não pôde ser importada; 3: erro; 130: interrompido com "
          "Ctrl-C entre rotas, as que faltam ficam para a próxima execução)",
          {{"--empresa", true, true},
           {"--arquivo", true, false},
           {"--de", true, false},
           {"--ate", true, false}},
          preparaRetorno}},
        {"retornos",
         {"retornos --empresa N --de DD/MM/AAAA --ate DD/MM/AAAA",
          "lista os retornos importados no período, como a aba Roteirizados: uma linha "
          "\"id;data;situação;arquivo;inconsistências\" cada (inconsistências: por que o "
          "retorno não pôde ser desfeito e o que a importação deixou de fora, \"pedido - placa "
          "- mensagem\")",
          {{"--empresa", true, true}, {"--de", true, true}, {"--ate", true, true}},
          preparaRetornos}},
        {"desfazer",
         {"desfazer --empresa N --retorno ID",
          "desfaz um retorno importado, como o botão Excluir Rota (saída 0: desfeito; 1: o "
          "retorno fica, e o motivo vai para o erro padrão; 2: argumentos inválidos)",
          {{"--empresa", true, true}, {"--retorno", true, true}},
          preparaDesfazer}},
        {"cargas",
         {"cargas --retorno ID",
          "lista os romaneios que o retorno montou, cada um numa linha (romaneio, data e hora "
          "de saída, placa, modelo, proprietário, id Ravex, cross docking, carregamento "
          "iniciado, peso em kg, volume em m³, valor, capacidade do veículo em kg e em m³, uso "
          "do peso e do volume em %), seguido dos seus pedidos na ordem de carregamento, em "
          "linhas que começam com tabulação (pedido, emissão, cliente, valor, ordem, id Ravex, "
          "peso em kg, volume em m³); campos separados por tabulação, números com ponto, vazios "
          "quando não há valor (capacidade não cadastrada)",
          {{"--retorno", true, true}},
          preparaCargas}},
        {"monitoramento",
         {"monitoramento --empresa N --romaneio R --operacao envia|resolve|cancela",
          "executa a operação de monitoramento da viagem do romaneio e mostra o log (saída 0: "
          "executada sem falha; 1: executada com falha; 2: não pôde ser executada)",
          {{"--empresa", true, true}, {"--romaneio", true, true}, {"--operacao", true, true}},
          preparaMonitoramento}},
    };
    // A reference to the one static map, built on the first call and kept until the program ends.
    // main() depends on this: it compares the iterator from one call's find() with the end() of
    // another call, and keeps a reference to the entry while the command runs. Returning the map
    // by value would make those iterators belong to different maps and leave the reference
    // dangling.
    return table;
}

}  // namespace cli
