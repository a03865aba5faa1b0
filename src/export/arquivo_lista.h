#pragma once

#include <QString>

#include <string>

#include "export/moldura_remessa.h"
#include "export/registros_roteirizador.h"

namespace integracao {

// The files that layouts 1 (generic router) and 2 (Visilog) get from a
// generation run, written from its run lists into the export folder `pasta`
// (CAMINHO_GRAVACAO_ARQUIVO_EXP as stored; it must exist). Each overload is
// one kind of file; the list's record type picks it:
//   kind 0  TPedidoRoteirizador   "PED<stamp>.txt", fixed width (63 characters a line)
//   kind 1  TClienteRoteirizador  "CLI<stamp>.txt", fixed width (225 characters a line)
//   kind 2  TPedidoRastreador     "PED<stamp>.xls", worksheet "Pedidos_xls"
//   kind 3  TClienteRastreador    "CLI<stamp>.xls", worksheet "Clientes_xls"
// The stamp is the server's date and time ("dd/mm/yyyy hh:nn:ss" without "/"
// and ":", the space turned into "_": 14122025_090503; the date alone at
// midnight). Each returns the file's name without the folder.
//
// An empty folder text shows the error kPastaNaoConfigurada, hides the
// progress panel and throws Abort (the run ends). A text file replaces one of
// the same name; failing to create or write it throws (the run ends); a
// character the code page cannot hold shows the failure message naming the
// record and throws Abort. A spreadsheet that exists already is replaced
// only when the planner answers Yes to kArquivoJaExiste (else the name
// returned is empty and nothing is written); a failed save shows the warning
// "Erro ao Salvar o arquivo no caminho <path>" and the name is returned all
// the same.
std::string GeraArquivoLista(AmbienteRemessa& ambiente, const std::string& pasta,
                             const ListaPedidosRoteirizador& lista);
std::string GeraArquivoLista(AmbienteRemessa& ambiente, const std::string& pasta,
                             const ListaClientesRoteirizador& lista);
std::string GeraArquivoLista(AmbienteRemessa& ambiente, const std::string& pasta,
                             const ListaPedidosRastreador& lista);
std::string GeraArquivoLista(AmbienteRemessa& ambiente, const std::string& pasta,
                             const ListaClientesRastreador& lista);

// The line of a record in the fixed-width files.
std::string LinhaArquivoLista(const TPedidoRoteirizador& r);
std::string LinhaArquivoLista(const TClienteRoteirizador& r);

// The stamp of the file names for a server date and time.
std::string CarimboArquivoLista(platform::DateTime dataHora);

extern const QString kPastaNaoConfigurada;
extern const QString kArquivoJaExiste;

}  // namespace integracao
