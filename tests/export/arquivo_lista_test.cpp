/*
 * Checks the order and client lists that GeraArquivoLista writes, as padded text files and as .xls
 * spreadsheets. The two rows of kSqlLinhasLista become four record lists, and the tests pass these
 * to the generator and look at the returned name, the file, the progress events and the dialogs.
 * Text files are compared with goldens, while spreadsheets are read back and matched against rows
 * of Celula. Further tests cover a blank or missing folder, a character outside the code page and
 * a file that already exists. File names carry the pinned clock, 15/12/2026 10:00:00 unless a test
 * moves it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "export/arquivo_lista.h"
#include "fixture.h"
#include "forms/protegido.h"
#include "platform/sheet/writers.h"
#include "sheet_readers.h"

namespace exporttest {
namespace {

using namespace integracao;
using platform::DateTime;
using sheettest::ReadCell;

class ArquivoListaTest : public ExportTest {
protected:
    void SetUp() override {
        // Must run first: it adopts the connection that linhas_ queries and sets pasta_.
        ExportTest::SetUp();
        // The base creates just the parent folder. Without this one the text files could not be
        // created, which missingFolder_textFileThrowsWithoutMessage brings about on purpose.
        fs::create_directories(pasta_);
        linhas_.setSql(kSqlLinhasLista);
        linhas_.open();
        for (int i = 0; i < linhas_.recordCount(); ++i) {
            pedidos_.adiciona(CriaPedidoRoteirizador(linhas_, i));
            clientes_.adiciona(CriaClienteRoteirizador(linhas_, i));
            pedidosRastreador_.adiciona(CriaPedidoRastreador(linhas_, i, AbaGeracao::Pendentes));
            // The last argument is true for the second row alone; its client shows "A" in
            // ID_Entrada, the first one "I".
            clientesRastreador_.adiciona(
                CriaClienteRastreador(linhas_, i, AbaGeracao::Pendentes, i == 1));
        }
    }
    platform::db::Query linhas_{db_};
    ListaPedidosRoteirizador pedidos_;
    ListaClientesRoteirizador clientes_;
    ListaPedidosRastreador pedidosRastreador_;
    ListaClientesRastreador clientesRastreador_;
};

TEST_F(ArquivoListaTest, textFiles_matchGoldens) {
    const std::string nomeClientes = GeraArquivoLista(ambiente_, pasta_, clientes_);
    // Checked before the second list is generated, because the recorder keeps appending. The
    // maximum is the record count, 2, and the positions count from 0, each followed by a refresh.
    EXPECT_EQ(progresso_.eventos, (QStringList{"rotulo ...", "maximo 2", "atualiza",
                                               "rotulo Gerando Arquivo CLI15122026_100000.txt...",
                                               "posicao 0", "atualiza", "posicao 1", "atualiza"}));
    const std::string nomePedidos = GeraArquivoLista(ambiente_, pasta_, pedidos_);
    EXPECT_EQ(nomeClientes, "CLI15122026_100000.txt");
    EXPECT_EQ(nomePedidos, "PED15122026_100000.txt");
    EXPECT_EQ(leArquivo(caminho(nomePedidos)), golden("lista_pedidos.txt"));
    EXPECT_EQ(leArquivo(caminho(nomeClientes)), golden("lista_clientes.txt"));
    // A finished run leaves the panel showing; hiding it is left to the caller.
    EXPECT_FALSE(progresso_.eventos.contains("oculta"));
}

TEST_F(ArquivoListaTest, stamp_dropsSeparatorsAndTheTimeAtMidnight) {
    // The stamp is day, month and year, then an underscore and the time with leading zeros, so
    // 9:05:03 becomes 090503. Midnight counts as no time at all, which is why a run at exactly
    // 00:00:00 gets the short name.
    EXPECT_EQ(CarimboArquivoLista(DateTime::fromParts(2025, 12, 14, 9, 5, 3)), "14122025_090503");
    EXPECT_EQ(CarimboArquivoLista(DateTime::fromParts(2025, 12, 14)), "14122025");
    fixaRelogio("2026-12-15 00:00:00");
    EXPECT_EQ(GeraArquivoLista(ambiente_, pasta_, pedidos_), "PED15122026.txt");
}

TEST_F(ArquivoListaTest, textFileOfTheSameSecond_isReplacedWithoutQuestion) {
    gravaArquivo(caminho("PED15122026_100000.txt"), "conteúdo antigo que é mais longo do que tudo");
    // No dialog is scripted here, so a question would fail the test. Comparing the whole file also
    // shows that nothing of the old text is left.
    EXPECT_EQ(GeraArquivoLista(ambiente_, pasta_, pedidos_), "PED15122026_100000.txt");
    EXPECT_EQ(leArquivo(caminho("PED15122026_100000.txt")), golden("lista_pedidos.txt"));
}

TEST_F(ArquivoListaTest, emptyFolderText_showsErrorHidesProgressAndAborts) {
    // One call for each of the four list types, since each has to refuse the folder. Text made of
    // blanks counts as empty, just like "".
    const std::function<void()> tipos[] = {
        [&] { GeraArquivoLista(ambiente_, "  ", pedidos_); },
        [&] { GeraArquivoLista(ambiente_, "", clientes_); },
        [&] { GeraArquivoLista(ambiente_, " ", pedidosRastreador_); },
        [&] { GeraArquivoLista(ambiente_, "", clientesRastreador_); },
    };
    for (const auto& gera : tipos) {
        // The recorder lives across the loop, so without this the events of the earlier calls
        // would add up.
        progresso_.eventos.clear();
        dialogs_.expectError(kPastaNaoConfigurada);
        EXPECT_THROW(gera(), Abort);
        // The single event shows that the folder is tested before any label or maximum reaches the
        // panel.
        EXPECT_EQ(progresso_.eventos, QStringList{"oculta"});
    }
    // The dialogs above were matched against the constant itself, so a change of its wording would
    // go unnoticed without this literal.
    EXPECT_EQ(kPastaNaoConfigurada.toStdString(),
              "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" "
              "nos Parâmetros Venda aba \"Roteirização\". Por favor verifique.");
}

// A text file that cannot be created ends the run with the error itself (no
// message: the command hides its panel and drops it).
TEST_F(ArquivoListaTest, missingFolder_textFileThrowsWithoutMessage) {
    const std::string ausente = pasta_ + "/nao_existe";
    // Abort has its own handler ahead of std::runtime_error, so it cannot pass for the expected
    // error even if it derives from it. The error must name the folder, and since no dialog is
    // scripted, a message box would fail the test as well.
    try {
        GeraArquivoLista(ambiente_, ausente, pedidos_);
        FAIL() << "no error";
    } catch (const Abort&) {
        FAIL() << "silent abort instead of the error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(ausente), std::string::npos) << e.what();
    }
}

TEST_F(ArquivoListaTest, characterOutsideCodePage_namesTheClientAndAborts) {
    TClienteRoteirizador r;
    // The column in the message counts from 1 over the whole line: the id fills 1 to 15, "Z" is 16
    // and "Ł" is 17. The client number is reported without its padding.
    r.FId = PreencheEsquerda("5001", 15);
    r.FNome = PreencheDireita("ZŁOTA PIEKARNIA", 60);
    // Added behind the two good clients, so the file must end up equal to the golden of those two,
    // with no part of the third line.
    clientes_.adiciona(r);
    dialogs_.expectError(platform::ui::TextMatch::contains(
        "O caractere \"Ł\" não pode ser gravado na página de código WINDOWS-1252 (cliente 5001, "
        "coluna 17)."));
    EXPECT_THROW(GeraArquivoLista(ambiente_, pasta_, clientes_), Abort);
    // The lines before it stay.
    EXPECT_EQ(leArquivo(caminho("CLI15122026_100000.txt")), golden("lista_clientes.txt"));
}

// What a cell of a read-back sheet must hold: text, number, date or nothing.
struct Celula {
    // Decides which of the other fields counts; the rest keep their defaults and are not compared.
    enum class Tipo { Texto, Numero, Data, Vazia } tipo;
    std::string texto;
    double numero = 0;
    std::vector<int> data;
};
Celula texto(std::string t) {
    return {Celula::Tipo::Texto, std::move(t), 0, {}};
}
Celula numero(double n) {
    return {Celula::Tipo::Numero, {}, n, {}};
}
Celula data(int a, int m, int d) {
    // The reader gives six parts, so the zeros demand a date without a time of day.
    return {Celula::Tipo::Data, {}, 0, {a, m, d, 0, 0, 0}};
}
// Stands for a cell that is absent from the sheet; one stored with blank content would fail.
const Celula vazia{Celula::Tipo::Vazia, {}, 0, {}};

// Rows and columns count from 0, with the titles in row 0 and the first record in row 1. Expected
// cells are matched by position, so a row must list its empty columns too.
void confere(const sheettest::ReadSheet& folha, int linha, const std::vector<Celula>& esperadas) {
    for (std::size_t c = 0; c < esperadas.size(); ++c) {
        const Celula& e = esperadas[c];
        const auto it = folha.cells.find({linha, static_cast<int>(c)});
        const std::string onde = "row " + std::to_string(linha) + " col " + std::to_string(c);
        if (e.tipo == Celula::Tipo::Vazia) {
            EXPECT_TRUE(it == folha.cells.end()) << onde;
            continue;
        }
        // A failure here leaves confere alone: the rest of the row and the check for extra columns
        // are skipped, but the calling test goes on.
        ASSERT_TRUE(it != folha.cells.end()) << onde;
        const ReadCell& r = it->second;
        switch (e.tipo) {
            case Celula::Tipo::Texto:
                EXPECT_EQ(r.kind, ReadCell::Kind::Text) << onde;
                EXPECT_EQ(r.text, e.texto) << onde;
                break;
            case Celula::Tipo::Numero:
                EXPECT_EQ(r.kind, ReadCell::Kind::Number) << onde;
                EXPECT_DOUBLE_EQ(r.number, e.numero) << onde;
                EXPECT_EQ(r.format, "General") << onde;
                break;
            case Celula::Tipo::Data:
                EXPECT_EQ(r.kind, ReadCell::Kind::Date) << onde;
                EXPECT_EQ(r.date, e.data) << onde;
                EXPECT_EQ(r.format, "dd/mm/yyyy") << onde;
                break;
            case Celula::Tipo::Vazia:
                break;
        }
    }
    // Nothing beyond the expected columns.
    for (const auto& [posicao, celula] : folha.cells) {
        // With 24 expected cells the last column allowed is 23; a cell in column 24 fails.
        if (posicao.first == linha) {
            EXPECT_LT(posicao.second, static_cast<int>(esperadas.size()));
        }
    }
}

void confereTitulos(const sheettest::ReadSheet& folha,
                    const std::vector<std::pair<const char*, double>>& titulos) {
    std::vector<Celula> esperadas;
    std::map<int, int> larguras;
    for (std::size_t c = 0; c < titulos.size(); ++c) {
        esperadas.push_back(texto(titulos[c].first));
        // The sheet holds a converted width, so the requested one goes through storedColumnWidth
        // before the comparison. The widths the tests ask for are the title's length plus 3:
        // "Documento" has 9 characters and gets 12.
        larguras[static_cast<int>(c)] = platform::sheet::storedColumnWidth(titulos[c].second);
        const auto it = folha.cells.find({0, static_cast<int>(c)});
        // A missing title is passed over here because confere reports it below.
        if (it != folha.cells.end()) {
            EXPECT_FALSE(it->second.bold) << titulos[c].first;
        }
    }
    confere(folha, 0, esperadas);
    // Comparing whole maps also catches a width set on a column that has no title.
    EXPECT_EQ(folha.widths, larguras);
}

TEST_F(ArquivoListaTest, orderSpreadsheet_readsBackCellByCell) {
    const std::string nome = GeraArquivoLista(ambiente_, pasta_, pedidosRastreador_);
    EXPECT_EQ(nome, "PED15122026_100000.xls");
    const sheettest::ReadBook livro = sheettest::readXls(caminho(nome));
    ASSERT_EQ(livro.sheets.size(), 1u);
    const sheettest::ReadSheet& folha = livro.sheets[0];
    EXPECT_EQ(folha.name, "Pedidos_xls");
    confereTitulos(folha, {{"Documento", 12},
                           {"CNPJ Cliente", 15},
                           {"Nome", 7},
                           {"Dt. Registro", 15},
                           {"Dt Prevista de Operacao", 26},
                           {"Peso", 7},
                           {"Volume", 9},
                           {"Valor", 8},
                           {"Tempo Servico", 16},
                           {"Inicio Janela", 16},
                           {"Fim Janela", 13},
                           {"Endereco", 11},
                           {"Numero", 9},
                           {"Bairro", 9},
                           {"Cidade", 9},
                           {"Estado (UF)", 14},
                           {"CEP", 6},
                           {"Complemento", 14},
                           {"Referencia", 13},
                           {"Longitude", 12},
                           {"Latitude", 11},
                           {"Obs.", 7},
                           {"Tipo Trans (D,I)", 19},
                           {"Tipo Operacao", 16}});
    // Codes, house numbers and postcodes are expected as text, which keeps the leading zero of
    // 01234567. A text without content leaves no cell, whereas a number without a value is written
    // as 0, as in the time window and the coordinates.
    confere(folha, 1,
            {texto("123456"),
             texto("4711"),
             texto("Empório do José"),
             vazia,
             data(2026, 12, 16),
             numero(1234.5),
             numero(85),
             numero(1520.5),
             numero(20),
             numero(0),
             numero(0),
             texto("RUA DAS FLORES, 120"),
             texto("120"),
             texto("Centro"),
             texto("São Paulo"),
             texto("SP"),
             texto("01234567"),
             vazia,
             vazia,
             numero(0),
             numero(0),
             vazia,
             vazia,
             vazia});
    // No delivery date: column 5 stays empty; texts arrive cut by the records.
    confere(folha, 2,
            {texto("123457"),
             texto("1234567890123456"),
             texto("Pêssego 0123456789012345678901234567890123456789XY"),
             vazia,
             vazia,
             numero(0.5),
             numero(6),
             numero(41),
             numero(15),
             numero(0),
             numero(0),
             texto("AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIR"),
             texto("1234567890123456789"),
             texto("Jardim Américo 0123456789ABCDE"),
             texto("RIBEIRÃO PRETO"),
             texto("SP"),
             texto("14020260"),
             vazia,
             vazia,
             numero(0),
             numero(0),
             vazia,
             vazia,
             vazia});
    // The cells are sorted by row before column, so the last key holds the highest row. 2 means
    // the title row and two orders, with nothing below them.
    EXPECT_EQ(folha.cells.rbegin()->first.first, 2);
}

TEST_F(ArquivoListaTest, clientSpreadsheet_readsBackCellByCell) {
    const std::string nome = GeraArquivoLista(ambiente_, pasta_, clientesRastreador_);
    EXPECT_EQ(nome, "CLI15122026_100000.xls");
    const sheettest::ReadBook livro = sheettest::readXls(caminho(nome));
    ASSERT_EQ(livro.sheets.size(), 1u);
    const sheettest::ReadSheet& folha = livro.sheets[0];
    EXPECT_EQ(folha.name, "Clientes_xls");
    confereTitulos(folha, {{"ID_Entrada", 13},
                           {"CNPJ", 7},
                           {"Nome", 7},
                           {"Endereco", 11},
                           {"Numero", 9},
                           {"Referencia", 13},
                           {"Bairro", 9},
                           {"Cidade", 9},
                           {"Estado (UF)", 14},
                           {"CEP", 6},
                           {"Interface", 12},
                           {"Complemento", 14},
                           {"Latitude", 11},
                           {"Longitude", 12},
                           {"Tipo Transp (D,I)", 20},
                           {"Dt. Registro", 15},
                           {"Inicio Janela", 16},
                           {"Fim Janela", 13},
                           {"Tempo Servico", 16},
                           {"Cod. Setor", 13},
                           {"Descr. Setor", 15},
                           {"Cod. SubSetor", 16},
                           {"Descr. SubSetor", 18},
                           {"Cod Regiao", 13},
                           {"Descr. Regiao", 16},
                           {"Obs.", 7},
                           {"Endere. Transp", 17},
                           {"Num. Transp", 14},
                           {"CEP Transp", 13},
                           {"Bairro Transp", 16},
                           {"Cidade Transp", 16},
                           {"Estado (UF) Transp", 21},
                           {"Complemento Transp", 21},
                           {"Nome Transp", 14},
                           {"Latitude Transp", 18},
                           {"Longitude Transp", 19}});
    // Builds the 36 cells of a client row from the values that differ between the two clients. The
    // region comes in as ready cells because one client has none and needs vazia there.
    const auto cliente = [](const char* entrada, const char* cnpj, const char* nome,
                            const char* endereco, const char* numeroCasa, const char* bairro,
                            const char* cidade, const char* cep, Celula regiao, Celula descricao) {
        return std::vector<Celula>{
            texto(entrada), texto(cnpj),   texto(nome),   texto(endereco), texto(numeroCasa),
            vazia,          texto(bairro), texto(cidade), texto("SP"),     texto(cep),
            vazia,          vazia,         numero(0),     numero(0),       vazia,
            vazia,          numero(0),     numero(0),     numero(0),       vazia,
            vazia,          vazia,         vazia,         regiao,          descricao,
            vazia,          vazia,         vazia,         vazia,           vazia,
            vazia,          vazia,         vazia,         vazia,           numero(0),
            numero(0)};
    };
    // The name is the client's razao_social, while the order sheet shows nome_fantazia for the
    // same row. The region is null in the query, so both of its cells must be absent.
    confere(folha, 1,
            cliente("I", "4711", "José D'Ávila & Cia.", "RUA DAS FLORES, 120", "120", "Centro",
                    "São Paulo", "01234567", vazia, vazia));
    // Long texts arrive cut, counted in characters and not bytes: the address stops after 50, at
    // "OLIVEIR", and the district and region name after 30, at "ABCDE" and "Campin".
    confere(folha, 2,
            cliente("A", "1234567890123456", "Padaria Pêssego Dourado Ltda",
                    "AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIR", "1234567890123456789",
                    "Jardim Américo 0123456789ABCDE", "RIBEIRÃO PRETO", "14020260", texto("3"),
                    texto("Região Metropolitana de Campin")));
}

TEST_F(ArquivoListaTest, existingSpreadsheet_isReplacedOnlyOnYes) {
    const std::string existente = caminho("PED15122026_100000.xls");
    gravaArquivo(existente, "planilha antiga");
    // Unlike the text files, an existing spreadsheet is put to the user first. On No the old bytes
    // stay and the empty name tells the caller that nothing was written.
    dialogs_.expectMessageBox(platform::ui::Button::No, kArquivoJaExiste);
    EXPECT_EQ(GeraArquivoLista(ambiente_, pasta_, pedidosRastreador_), "");
    EXPECT_EQ(leArquivo(existente), "planilha antiga");
    EXPECT_EQ(dialogs_.calls().back().icon, platform::ui::Icon::Warning);
    EXPECT_EQ(
        dialogs_.calls().back().buttons,
        (std::vector<platform::ui::Button>{platform::ui::Button::Yes, platform::ui::Button::No}));

    dialogs_.expectMessageBox(platform::ui::Button::Yes, kArquivoJaExiste);
    EXPECT_EQ(GeraArquivoLista(ambiente_, pasta_, pedidosRastreador_), "PED15122026_100000.xls");
    // The old content was plain text, so reading the file as a workbook proves that it was
    // replaced.
    EXPECT_EQ(sheettest::readXls(existente).sheets.at(0).name, "Pedidos_xls");
    EXPECT_EQ(kArquivoJaExiste.toStdString(),
              "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
}

TEST_F(ArquivoListaTest, spreadsheetThatCannotBeSaved_warnsAndReturnsTheName) {
    const std::string ausente = pasta_ + "/nao_existe";
    // A failed save ends in a warning and not in an exception, and the name is returned as after a
    // success. A caller therefore cannot take a non-empty name as proof that the spreadsheet
    // exists.
    dialogs_.expectWarning("Erro ao Salvar o arquivo no caminho " +
                           QString::fromStdString(ausente) + "/CLI15122026_100000.xls");
    EXPECT_EQ(GeraArquivoLista(ambiente_, ausente, clientesRastreador_), "CLI15122026_100000.xls");
}

}  // namespace
}  // namespace exporttest
