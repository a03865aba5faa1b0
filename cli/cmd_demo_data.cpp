// demo-data: the demo data generator over a database without companies.

#include <QCoreApplication>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "data/dados_demonstracao.h"
#include "platform/core/erro_sistema.h"

namespace cli {

namespace {

struct DemoData {
    long long pedidos = 300;
    long long semente = 42;
    std::string pasta;
};

// Loads the demo data generator (the schema nimbo_demo) into a database
// made from erp_template, which does not carry it.
// The folder of the database scripts: the installed copy (share/ beside
// bin/) when there is one, else the tree's.
std::string pastaErpdb() {
    const std::filesystem::path instalada =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." /
        "share" / "integracao-roteirizacao" / "erpdb";
    std::error_code erro;
    return std::filesystem::is_directory(instalada, erro) ? instalada.lexically_normal().string()
                                                          : std::string(ERPDB_DIR);
}

void instalaGerador(Connection& db) {
    const std::string arquivo = pastaErpdb() + "/demo_data.sql";
    std::FILE* f = std::fopen(arquivo.c_str(), "rb");
    if (f == nullptr) {
        throw std::runtime_error("não foi possível ler o gerador " + arquivo + ": " +
                                 platform::textoErroSistemaUtf8(errno).c_str());
    }
    std::string sql;
    char bloco[65536];
    size_t lidos = 0;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0) {
        sql.append(bloco, lidos);
    }
    std::fclose(f);
    std::fprintf(stderr, "instalando o gerador de dados de demonstração (%s)\n", arquivo.c_str());
    integracao::instalaGeradorDemonstracao(db, sql);
}

int demoData(Connection& db, const DemoData& d) {
    const integracao::BancoDemonstracao banco = integracao::examinaBancoDemonstracao(db);
    if (!banco.temErp) {
        std::fprintf(stderr,
                     "o banco não tem as tabelas do ERP (nimbo_fis.empresa): os dados de "
                     "demonstração são gerados numa cópia de erp_template\n");
        return 1;
    }
    if (banco.empresas > 0) {
        std::fprintf(stderr,
                     "o banco já tem %lld empresa(s): os dados de demonstração só são "
                     "gerados num banco sem empresas, e nada é apagado. Gere-os numa cópia "
                     "nova de erp_template (createdb -T erp_template NOME, e --db "
                     "\"... dbname=NOME\"), ou rode ./run cli demo-data sem --db, que "
                     "refaz o banco de demonstração erp\n",
                     banco.empresas);
        return 1;
    }
    if (!banco.temGerador) {
        instalaGerador(db);
    }
    const std::string resumo = integracao::geraDadosDemonstracao(db, d.semente, d.pedidos, d.pasta);
    std::printf("dados de demonstração gerados: %lld pedidos por empresa (semente %lld)\n",
                d.pedidos, d.semente);
    std::printf("%s\n", resumo.c_str());
    // The export folders of the companies, which the fixed-width files and
    // the spreadsheets need to exist.
    int status = 0;
    for (const std::string& p : integracao::pastasExportacao(db)) {
        std::error_code ec;
        std::filesystem::create_directories(p, ec);
        if (ec) {
            std::fprintf(stderr, "não foi possível criar a pasta %s: %s\n", p.c_str(),
                         platform::textoErroSistemaUtf8(ec).c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

Execucao preparaDemoData(const Args& a) {
    DemoData d;
    // The generator takes integers.
    const auto inteiro = [&a](const std::string& nome, long long minimo, long long padrao) {
        if (!a.tem(nome)) {
            return padrao;
        }
        const std::string texto = a.valor(nome);
        const auto n = numeroInteiro(texto, minimo, INT_MAX);
        if (!n) {
            throw ErroDeUso(nome + ": " + citado(texto) + " não é um número inteiro entre " +
                            std::to_string(minimo) + " e " + std::to_string(INT_MAX));
        }
        return *n;
    };
    d.pedidos = inteiro("--pedidos", 1, d.pedidos);
    d.semente = inteiro("--semente", 0, d.semente);
    const std::string pasta = a.valor("--pasta", ".local/exportacao");
    if (pasta.empty()) {
        throw ErroDeUso("--pasta: o nome da pasta está vazio");
    }
    // The companies keep the folder and the module writes into it from
    // wherever it runs: an absolute path, without a closing separator.
    std::error_code ec;
    d.pasta = std::filesystem::absolute(pasta, ec).lexically_normal().string();
    if (ec) {
        throw ErroDeUso("--pasta: " + citado(pasta) + ": " + platform::textoErroSistemaUtf8(ec));
    }
    while (d.pasta.size() > 1 && d.pasta.back() == '/') {
        d.pasta.pop_back();
    }
    return [d](Connection& db) { return demoData(db, d); };
}

}  // namespace cli
