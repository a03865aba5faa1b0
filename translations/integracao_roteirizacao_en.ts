<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>AbaCargaInicial</name>
    <message>
        <source>Produtos</source>
        <translation>Products</translation>
    </message>
    <message>
        <source>Veículos</source>
        <translation>Vehicles</translation>
    </message>
    <message>
        <source>Clientes</source>
        <translation>Customers</translation>
    </message>
    <message>
        <source>Família</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>Grupo</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Unselect all</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>Gerar Carga</source>
        <translation>Generate load</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>ID Ravex</source>
        <translation>Ravex ID</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Placa</source>
        <translation>License plate</translation>
    </message>
    <message>
        <source>UF</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Modelo</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Proprietário</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>Razão Social</source>
        <translation>Company name</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>CEP</source>
        <translation>ZIP code</translation>
    </message>
    <message>
        <source>Cidade</source>
        <translation>City</translation>
    </message>
    <message>
        <source>Clientes com Fatramento entre</source>
        <translation>Customers invoiced between</translation>
    </message>
    <message>
        <source>e</source>
        <translation>and</translation>
    </message>
</context>
<context>
    <name>AbaRoteirizados</name>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Data Importação</source>
        <translation>Import date</translation>
    </message>
    <message>
        <source>Inconsistências</source>
        <translation>Inconsistencies</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>ARQUIVO</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Visualizar Detalhes</source>
        <translation>View details</translation>
    </message>
    <message>
        <source>Excluir Rota</source>
        <translation>Delete route</translation>
    </message>
    <message>
        <source>Visualizar Arquivo de Retorno</source>
        <translation>View return file</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Romaneios</source>
        <translation>Loads</translation>
    </message>
    <message>
        <source>Pedidos</source>
        <translation>Orders</translation>
    </message>
    <message>
        <source>1 romaneio</source>
        <translation>1 load</translation>
    </message>
    <message>
        <source>%1 romaneios</source>
        <translation>%1 loads</translation>
    </message>
    <message>
        <source>1 pedido</source>
        <translation>1 order</translation>
    </message>
    <message>
        <source>%1 pedidos</source>
        <translation>%1 orders</translation>
    </message>
</context>
<context>
    <name>CadastrosRavex</name>
    <message>
        <source>Integrando Pedido %1...</source>
        <translation>Integrating order %1...</translation>
    </message>
    <message>
        <source>Atenção! Pedido %1 não encontrado na empresa %2</source>
        <translation>Attention! Order %1 not found in company %2</translation>
    </message>
    <message>
        <source>Pedido %1 integrado com sucesso...</source>
        <translation>Order %1 integrated successfully...</translation>
    </message>
    <message>
        <source>Estado não encontrada</source>
        <translation>State not found</translation>
    </message>
    <message>
        <source>Cidade não encontrada</source>
        <translation>City not found</translation>
    </message>
    <message>
        <source>Enviando Produto: %1</source>
        <translation>Sending product: %1</translation>
    </message>
    <message>
        <source>Produto: %1 enviado com sucesso!</source>
        <translation>Product: %1 sent successfully!</translation>
    </message>
    <message>
        <source>Enviando Item: %1</source>
        <translation>Sending item: %1</translation>
    </message>
    <message>
        <source>Itens do Pedido: %1 enviado com sucesso...</source>
        <translation>Order item: %1 sent successfully...</translation>
    </message>
    <message>
        <source>Atenção! Veículo %1 não encontrado</source>
        <translation>Attention! Vehicle %1 not found</translation>
    </message>
    <message>
        <source>Cidade e Estado já parametrizados...</source>
        <translation>City and state already set...</translation>
    </message>
    <message>
        <source>Enviando Tipo de Cliente...</source>
        <translation>Sending customer type...</translation>
    </message>
    <message>
        <source>Tipo de Cliente enviado com sucesso...</source>
        <translation>Customer type sent successfully...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Grupo de Referência - </source>
        <translation>Attention! Failed to send the reference group - </translation>
    </message>
    <message>
        <source>, verifique no console de integração</source>
        <translation>, check the integration console</translation>
    </message>
    <message>
        <source>Buscando Estado...</source>
        <translation>Looking up the state...</translation>
    </message>
    <message>
        <source>Estado encontrado com sucesso...</source>
        <translation>State found successfully...</translation>
    </message>
    <message>
        <source>Atenção! Falha no ObterEstado - </source>
        <translation>Attention! ObterEstado failed - </translation>
    </message>
    <message>
        <source>Buscando Cidade...</source>
        <translation>Looking up the city...</translation>
    </message>
    <message>
        <source>Cidade encontrado com sucesso...</source>
        <translation>City found successfully...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Localiza Entrega - </source>
        <translation>Attention! Delivery lookup failed - </translation>
    </message>
    <message>
        <source>Enviando Ponto de Referencia...</source>
        <translation>Sending reference point...</translation>
    </message>
    <message>
        <source>Ponto de Referência enviado com sucesso...</source>
        <translation>Reference point sent successfully...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Ponto de Referência - </source>
        <translation>Attention! Failed to send the reference point - </translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Produto - </source>
        <translation>Attention! Failed to send the product - </translation>
    </message>
    <message>
        <source>Enviando Pedido</source>
        <translation>Sending order</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Pedido - </source>
        <translation>Attention! Failed to send the order - </translation>
    </message>
    <message>
        <source>, verique no console de integração</source>
        <translation>, check the integration console</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Itens do Pedido - </source>
        <translation>Attention! Failed to send the order items - </translation>
    </message>
    <message>
        <source>Transportadora não localizada</source>
        <translation>Carrier not found</translation>
    </message>
    <message>
        <source>Enviando Tipo Veículo...</source>
        <translation>Sending vehicle type...</translation>
    </message>
    <message>
        <source>Tipo Veículo enviado com sucesso...</source>
        <translation>Vehicle type sent successfully...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Tipo Veículo - </source>
        <translation>Attention! Failed to send the vehicle type - </translation>
    </message>
    <message>
        <source>Localizando Transportadora...</source>
        <translation>Looking up the carrier...</translation>
    </message>
    <message>
        <source>Atualização Transportadora enviado com sucesso...</source>
        <translation>Carrier updated successfully...</translation>
    </message>
    <message>
        <source>Atenção! Falha na Consulta da Transportadora - </source>
        <translation>Attention! Carrier lookup failed - </translation>
    </message>
    <message>
        <source>Enviando Veículo</source>
        <translation>Sending vehicle</translation>
    </message>
    <message>
        <source>Veículo enviado com sucesso...</source>
        <translation>Vehicle sent successfully...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Veículo - </source>
        <translation>Attention! Failed to send the vehicle - </translation>
    </message>
    <message>
        <source>Atenção! %1 %2 está em uso por outro planejador (outra sessão); o envio parou aqui e a próxima execução continua dele.</source>
        <translation>Attention! %1 %2 is in use by another planner (another session); the send stopped here and the next run continues from it.</translation>
    </message>
    <message>
        <source>O pedido</source>
        <translation>The order</translation>
    </message>
    <message>
        <source>O tipo de cliente</source>
        <translation>The customer type</translation>
    </message>
    <message>
        <source>O cliente</source>
        <translation>The customer</translation>
    </message>
    <message>
        <source>O produto</source>
        <translation>The product</translation>
    </message>
    <message>
        <source>O tipo de veículo</source>
        <translation>The vehicle type</translation>
    </message>
    <message>
        <source>O veículo</source>
        <translation>The vehicle</translation>
    </message>
    <message>
        <source>Envio interrompido pelo usuário: %1 pedido(s) enviado(s), %2 já integrado(s), %3 com falha, %4 não processado(s); a próxima execução continua deles.</source>
        <translation>Sending stopped by the user: %1 order(s) sent, %2 already integrated, %3 failed, %4 not processed; the next run continues from them.</translation>
    </message>
    <message>
        <source>Envio encerrado: %1 pedido(s) enviado(s), %2 já integrado(s), %3 com falha, %4 não processado(s).</source>
        <translation>Sending finished: %1 order(s) sent, %2 already integrated, %3 failed, %4 not processed.</translation>
    </message>
</context>
<context>
    <name>CampoData</name>
    <message>
        <source>%1: &quot;%2&quot; não é uma data válida (DD/MM/AAAA).</source>
        <translation>%1: &quot;%2&quot; is not a valid date (DD/MM/YYYY).</translation>
    </message>
</context>
<context>
    <name>CapacidadeCarga</name>
    <message>
        <source>sem veículo</source>
        <translation>no vehicle</translation>
    </message>
    <message>
        <source>Romaneio %1 (%2): %3; %4</source>
        <translation>Load %1 (%2): %3; %4</translation>
    </message>
    <message>
        <source>peso %1 kg de %2 kg (%3 %)</source>
        <translation>weight %1 kg of %2 kg (%3 %)</translation>
    </message>
    <message>
        <source>peso %1 kg (capacidade não cadastrada)</source>
        <translation>weight %1 kg (no capacity registered)</translation>
    </message>
    <message>
        <source>volume %1 m³ de %2 m³ (%3 %)</source>
        <translation>volume %1 m³ of %2 m³ (%3 %)</translation>
    </message>
    <message>
        <source>volume %1 m³ (capacidade não cadastrada)</source>
        <translation>volume %1 m³ (no capacity registered)</translation>
    </message>
</context>
<context>
    <name>CargaInicial</name>
    <message>
        <source>Deseja gerar a carga inicial dos produtos selecionados?</source>
        <translation>Generate the initial load of the selected products?</translation>
    </message>
    <message>
        <source>Deseja gerar a carga inicial dos veículos selecionados?</source>
        <translation>Generate the initial load of the selected vehicles?</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique.</source>
        <translation>OPERATION NOT ALLOWED! At least one row must be selected. Please check.</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique.</source>
        <translation>OPERATION NOT ALLOWED! At least one vehicle must be selected. Please check.</translation>
    </message>
    <message>
        <source>Arquivo %1 gravado: %2 registro(s).</source>
        <translation>File %1 saved: %2 record(s).</translation>
    </message>
    <message>
        <source>Carga inicial enviada ao Ravex: %1 veículo(s) cadastrado(s), %2 ignorado(s) (já cadastrado(s)), %3 com falha.</source>
        <translation>Initial load sent to Ravex: %1 vehicle(s) registered, %2 skipped (already registered), %3 failed.</translation>
    </message>
</context>
<context>
    <name>ComandoGerar</name>
    <message>
        <source>Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?</source>
        <translation>Generate the routing export files for the selected orders?</translation>
    </message>
    <message>
        <source>Confima a geração dos Arquivos de Remessa para os pedidos selecionados?</source>
        <translation>Generate the export files for the selected orders?</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.</source>
        <translation>OPERATION NOT ALLOWED! Select at least one order. Please check.</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário configurar o &quot;Caminho Arquivo Exportação&quot; nos Parâmetros Venda aba &quot;Roteirização&quot;. Por favor verifique.</source>
        <translation>OPERATION NOT ALLOWED! The &quot;Export File Path&quot; must be set in the Sales Parameters, &quot;Routing&quot; tab. Please check.</translation>
    </message>
    <message>
        <source>O pedido %1 não cabe no conjunto de valores (número inteiro de 32 bits).</source>
        <translation>Order %1 does not fit in the value set (32-bit whole number).</translation>
    </message>
    <message>
        <source>Pedidos marcados: %1. Pasta: %2</source>
        <translation>Ticked orders: %1. Folder: %2</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! Os pedidos %1 não são da empresa selecionada. Clique em Localizar para listar os pedidos da empresa e marque-os novamente.</source>
        <translation>OPERATION NOT ALLOWED! Orders %1 do not belong to the selected company. Click Find to list the company&apos;s orders and tick them again.</translation>
    </message>
    <message>
        <source>Pedidos registrados como enviados: %1.</source>
        <translation>Orders recorded as sent: %1.</translation>
    </message>
    <message>
        <source>Nenhum pedido foi registrado como enviado: os pedidos marcados continuam na lista.</source>
        <translation>No order was recorded as sent: the ticked orders remain in the list.</translation>
    </message>
    <message>
        <source>Os demais pedidos marcados continuam na lista.</source>
        <translation>The other ticked orders remain in the list.</translation>
    </message>
    <message>
        <source>Arquivos gravados:</source>
        <translation>Files written:</translation>
    </message>
    <message>
        <source>Nenhum arquivo foi gravado.</source>
        <translation>No file was written.</translation>
    </message>
    <message>
        <source>É necessário selecionar ao menos um pedido. Por favor verifique.</source>
        <translation>At least one order must be selected. Please check.</translation>
    </message>
    <message>
        <source>Enviar %1 pedido(s) ao Ravex?</source>
        <translation>Send %1 order(s) to Ravex?</translation>
    </message>
    <message>
        <source>Envio ao Ravex: %1 pedido(s) enviado(s), %2 ignorado(s) (já integrado(s)), %3 com falha.</source>
        <translation>Sent to Ravex: %1 order(s) sent, %2 skipped (already integrated), %3 failed.</translation>
    </message>
</context>
<context>
    <name>ComandoRetorno</name>
    <message>
        <source>Deseja Confirmar o Processo de Retorno?</source>
        <translation>Confirm the return process?</translation>
    </message>
    <message>
        <source>Atenção! Selecione a empresa que deseja fazer a importação.</source>
        <translation>Attention! Select the company to import for.</translation>
    </message>
    <message>
        <source>Arquivos de Texto (*.txt)|*.TXT</source>
        <translation>Text files (*.txt)|*.TXT</translation>
    </message>
    <message>
        <source>Deseja desfazer a rota importada pelo sistema?</source>
        <translation>Undo the route imported by the system?</translation>
    </message>
    <message>
        <source>Processo desfazer rota Ravex não permitido.</source>
        <translation>Undoing Ravex routes is not allowed.</translation>
    </message>
    <message>
        <source>A rota não pode ser desfeita, verifique o motivo no campo inconsistências.</source>
        <translation>The route cannot be undone; see the reason in the inconsistencies field.</translation>
    </message>
    <message>
        <source>Processo desfazer rota concluído.</source>
        <translation>Route undone.</translation>
    </message>
    <message>
        <source>O banco de dados recusou a operação: %1</source>
        <translation>The database refused the operation: %1</translation>
    </message>
    <message>
        <source>O arquivo de retorno foi gravado em %1, mas não há programa que o abra neste computador.</source>
        <translation>The return file was written to %1, but no program on this computer opens it.</translation>
    </message>
    <message>
        <source>O retorno %1 não tem arquivo gravado.</source>
        <translation>Return %1 has no stored file.</translation>
    </message>
</context>
<context>
    <name>ConsultaClienteSefaz</name>
    <message>
        <source>o middleware NF-e (%1) não respondeu em %2 ms</source>
        <translation>the NF-e middleware (%1) did not answer within %2 ms</translation>
    </message>
    <message>
        <source>a conexão com o middleware NF-e (%1) foi recusada</source>
        <translation>the connection to the NF-e middleware (%1) was refused</translation>
    </message>
    <message>
        <source>o servidor do middleware NF-e (%1) não foi encontrado</source>
        <translation>the server of the NF-e middleware (%1) was not found</translation>
    </message>
    <message>
        <source>o middleware NF-e (%1) fechou a conexão antes de responder</source>
        <translation>the NF-e middleware (%1) closed the connection before answering</translation>
    </message>
    <message>
        <source>a conexão segura (TLS) com o middleware NF-e (%1) falhou</source>
        <translation>the secure (TLS) connection to the NF-e middleware (%1) failed</translation>
    </message>
    <message>
        <source>houve falha de rede ao chamar o middleware NF-e (%1)</source>
        <translation>a network failure occurred calling the NF-e middleware (%1)</translation>
    </message>
    <message>
        <source>Atenção! %1 pedido(s) ficaram sem resposta da SEFAZ porque %2. Esses pedidos seguem na exportação sem a consulta.</source>
        <translation>Attention! %1 order(s) got no answer from SEFAZ because %2. Those orders go on to the export unchecked.</translation>
    </message>
    <message>
        <source>o middleware NF-e (%1) respondeu com o erro HTTP %2</source>
        <translation>the NF-e middleware (%1) answered with HTTP error %2</translation>
    </message>
    <message>
        <source>a consulta foi interrompida pelo usuário</source>
        <translation>the check was stopped by the user</translation>
    </message>
</context>
<context>
    <name>CrossDocking</name>
    <message>
        <source>Não é possível selecionar um Romaneio com o carregamento já iniciado!</source>
        <translation>A load whose loading has already started cannot be selected!</translation>
    </message>
    <message>
        <source>O romaneio %1 não existe.</source>
        <translation>Load %1 does not exist.</translation>
    </message>
    <message>
        <source>O romaneio %1 está em uso por outro planejador (outra sessão); nada foi alterado. Tente novamente quando ele terminar.</source>
        <translation>Load %1 is in use by another planner (another session); nothing was changed. Try again when they are done.</translation>
    </message>
</context>
<context>
    <name>EnvioVeiculos</name>
    <message>
        <source>Carga inicial de veículos (Ravex): %1 enviado(s), %2 recusado(s), %3 com falha, %4 deixado(s) por interrupção.</source>
        <translation>Initial vehicle load (Ravex): %1 sent, %2 refused, %3 failed, %4 left by the stop.</translation>
    </message>
    <message>
        <source>Interrompido pelo usuário.</source>
        <translation>Stopped by the user.</translation>
    </message>
    <message>
        <source>Serviço Ravex: o veículo %1 não foi enviado: %2</source>
        <translation>Ravex service: vehicle %1 was not sent: %2</translation>
    </message>
</context>
<context>
    <name>ImportacaoRetorno</name>
    <message>
        <source>O pedido não é da empresa selecionada.</source>
        <translation>The order does not belong to the selected company.</translation>
    </message>
    <message>
        <source>O pedido já está vinculado ao romaneio %1.</source>
        <translation>The order is already linked to load %1.</translation>
    </message>
    <message>
        <source>O pedido está cancelado ou reprovado.</source>
        <translation>The order is cancelled or rejected.</translation>
    </message>
    <message>
        <source>Veículo não cadastrado.</source>
        <translation>Vehicle not registered.</translation>
    </message>
    <message>
        <source>Não foi configurado a Categoria de Viagem no Parametros de Vendas.</source>
        <translation>The Trip Category has not been set in the Sales Parameters.</translation>
    </message>
    <message>
        <source>Não Existe nenhuma Fornecedor vinculados a Empresa.</source>
        <translation>There is no supplier linked to the company.</translation>
    </message>
    <message>
        <source>Arquivo importado com sucesso!</source>
        <translation>File imported successfully!</translation>
    </message>
    <message>
        <source>Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor verique.</source>
        <translation>The listed orders were not imported: the data has inconsistencies! Please check.</translation>
    </message>
    <message>
        <source>Não foi possível importar o arquivo. Ocorreu o seguinte erro: </source>
        <translation>The file could not be imported. The following error occurred: </translation>
    </message>
    <message>
        <source>Atenção, todos os pedidos devem ter o mesmo idRoute.</source>
        <translation>Attention, all orders must have the same idRoute.</translation>
    </message>
    <message>
        <source>Linha %1: o pedido não pertence a nenhuma rota; a rota 0 no início do arquivo não abre carga.</source>
        <translation>Line %1: the order belongs to no route; route 0 at the start of the file does not open a load.</translation>
    </message>
    <message>
        <source>Linha %1: o idRoute &apos;%2&apos; é diferente do idRoute &apos;%3&apos; do arquivo; todos os pedidos devem ter o mesmo idRoute.</source>
        <translation>Line %1: idRoute &apos;%2&apos; differs from the file&apos;s idRoute &apos;%3&apos;; all orders must have the same idRoute.</translation>
    </message>
</context>
<context>
    <name>ImportacaoVisilog</name>
    <message>
        <source>Não foi Encontrada rotas Ativas nesse Período!</source>
        <translation>No active routes were found in this period!</translation>
    </message>
    <message>
        <source>Placa não Cadastrada para a Rota: </source>
        <translation>Plate not registered for the route: </translation>
    </message>
    <message>
        <source>A placa &quot;%1&quot; da rota %2 tem mais de 10 caracteres.</source>
        <translation>The plate &quot;%1&quot; of route %2 has more than 10 characters.</translation>
    </message>
    <message>
        <source>A parada %1 da rota %2 não tem número de pedido.</source>
        <translation>Stop %1 of route %2 has no order number.</translation>
    </message>
    <message>
        <source>A parada %1 da rota %2 tem um número de pedido inválido: %3</source>
        <translation>Stop %1 of route %2 has an invalid order number: %3</translation>
    </message>
    <message>
        <source>O código de rota &quot;%1&quot; do pedido tem mais de 20 caracteres.</source>
        <translation>The route code &quot;%1&quot; of the order has more than 20 characters.</translation>
    </message>
    <message>
        <source>A resposta do serviço de rotas não é uma lista de rotas em JSON: %1</source>
        <translation>The route service&apos;s reply is not a JSON list of routes: %1</translation>
    </message>
    <message>
        <source>A rota %1 da lista não é um objeto JSON.</source>
        <translation>Route %1 of the list is not a JSON object.</translation>
    </message>
    <message>
        <source>A rota %1 da lista (código %2) não tem o campo ROT_PLACA.</source>
        <translation>Route %1 of the list (code %2) has no ROT_PLACA field.</translation>
    </message>
    <message>
        <source>O campo ROT_LISTPED da rota %1 da lista (código %2) não é uma lista.</source>
        <translation>The ROT_LISTPED field of route %1 of the list (code %2) is not a list.</translation>
    </message>
    <message>
        <source>A parada %1 da rota %2 da lista não é um objeto JSON.</source>
        <translation>Stop %1 of route %2 of the list is not a JSON object.</translation>
    </message>
    <message>
        <source>As rotas lidas antes do erro ficaram importadas no retorno %1.</source>
        <translation>The routes read before the error remain imported in return %1.</translation>
    </message>
    <message>
        <source>O pedido na rota %1 não tem sequência de entrega.</source>
        <translation>The order in route %1 has no delivery sequence.</translation>
    </message>
    <message>
        <source>A sequência de entrega do pedido na rota %1 não é um número inteiro: &quot;%2&quot;.</source>
        <translation>The delivery sequence of the order in route %1 is not a whole number: &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>A sequência de entrega do pedido na rota %1 está fora do limite aceito: %2 (a rota tem %3 paradas).</source>
        <translation>The delivery sequence of the order in route %1 is outside the accepted range: %2 (the route has %3 stops).</translation>
    </message>
    <message>
        <source>Importação interrompida pelo usuário: %1 de %2 rota(s) importada(s); as demais ficam para a próxima importação.</source>
        <translation>Import stopped by the user: %1 of %2 route(s) imported; the others are left for the next import.</translation>
    </message>
</context>
<context>
    <name>ImpressaoGrade</name>
    <message>
        <source>Não foi possível iniciar a impressão.</source>
        <translation>Printing could not be started.</translation>
    </message>
    <message>
        <source>Impresso em %1</source>
        <translation>Printed on %1</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Período: %1 a %2</source>
        <translation>Period: %1 to %2</translation>
    </message>
</context>
<context>
    <name>LeituraRetorno</name>
    <message>
        <source>Linha %1, campo %2: &apos;%3&apos; não é um número válido.</source>
        <translation>Line %1, field %2: &apos;%3&apos; is not a valid number.</translation>
    </message>
    <message>
        <source>Linha %1: o arquivo não está na página de código %2 (%3).</source>
        <translation>Line %1: the file is not in code page %2 (%3).</translation>
    </message>
    <message>
        <source>Não foi possível importar o arquivo!<byte value="xd"/>O arquivo selecionado não é válido. Cabeçalho com tamanho diferente de 90</source>
        <translation>The file could not be imported!<byte value="xd"/>The selected file is not valid. Header length is not 90</translation>
    </message>
    <message>
        <source>Não foi possível importar o arquivo!<byte value="xd"/>O arquivo selecionado não é um arquivo de retorno. Cabeçalho não inicia como HEADER</source>
        <translation>The file could not be imported!<byte value="xd"/>The selected file is not a return file. Header does not start with HEADER</translation>
    </message>
    <message>
        <source>entregas</source>
        <translation>deliveries</translation>
    </message>
    <message>
        <source>km</source>
        <translation>km</translation>
    </message>
    <message>
        <source>pedágio</source>
        <translation>toll</translation>
    </message>
    <message>
        <source>ordem de carregamento</source>
        <translation>loading position</translation>
    </message>
    <message>
        <source>cliente</source>
        <translation>customer</translation>
    </message>
    <message>
        <source>pedido</source>
        <translation>order</translation>
    </message>
    <message>
        <source>data</source>
        <translation>date</translation>
    </message>
    <message>
        <source>Linha %1: &apos;%2&apos; não é uma data no formato AAAA-MM-DD.</source>
        <translation>Line %1: &apos;%2&apos; is not a date in the YYYY-MM-DD format.</translation>
    </message>
    <message>
        <source>Linha %1: &apos;%2&apos; não é uma data válida.</source>
        <translation>Line %1: &apos;%2&apos; is not a valid date.</translation>
    </message>
    <message>
        <source>Linha %1: a placa &apos;%2&apos; tem mais de %3 caracteres.</source>
        <translation>Line %1: the plate &apos;%2&apos; has more than %3 characters.</translation>
    </message>
    <message>
        <source>sequência</source>
        <translation>sequence</translation>
    </message>
    <message>
        <source>rota</source>
        <translation>route</translation>
    </message>
    <message>
        <source>O arquivo não tem nenhuma linha de rota.</source>
        <translation>The file has no route line.</translation>
    </message>
    <message>
        <source>placa</source>
        <translation>plate</translation>
    </message>
    <message>
        <source>Linha %1, campo %2: o texto tem um caractere nulo (byte 0x00), que não pode ser gravado.</source>
        <translation>Line %1, field %2: the text has a null character (byte 0x00), which cannot be stored.</translation>
    </message>
    <message>
        <source>polyline</source>
        <translation>polyline</translation>
    </message>
    <message>
        <source>código da rota</source>
        <translation>route code</translation>
    </message>
    <message>
        <source>idRoute</source>
        <translation>idRoute</translation>
    </message>
    <message>
        <source>ponto de interesse</source>
        <translation>point of interest</translation>
    </message>
    <message>
        <source>latitude</source>
        <translation>latitude</translation>
    </message>
    <message>
        <source>longitude</source>
        <translation>longitude</translation>
    </message>
</context>
<context>
    <name>ListaPedidos</name>
    <message>
        <source>Pedido</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Cliente</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>Nome Fantasia</source>
        <translation>Trade name</translation>
    </message>
    <message>
        <source>Bairro</source>
        <translation>District</translation>
    </message>
    <message>
        <source>Cidade</source>
        <translation>City</translation>
    </message>
    <message>
        <source>Vendedor</source>
        <translation>Sales rep</translation>
    </message>
    <message>
        <source>Setor Entrega</source>
        <translation>Delivery sector</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Issue date</translation>
    </message>
    <message>
        <source>Entrega</source>
        <translation>Delivery date</translation>
    </message>
    <message>
        <source>Peso</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Volumes</source>
        <translation>Packages</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Unselect all</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>Gerar arquivo de Conferência no Excel</source>
        <translation>Create a checking file in Excel</translation>
    </message>
    <message>
        <source>Romaneio</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Motivo</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>Razão Social</source>
        <translation>Company name</translation>
    </message>
    <message>
        <source>Região Venda</source>
        <translation>Sales region</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>%1: %2 pedidos · Peso %3 · Volume %4 · Valor %5</source>
        <translation>%1: %2 orders · Weight %3 · Volume %4 · Value %5</translation>
    </message>
    <message>
        <source>Listados</source>
        <translation>Listed</translation>
    </message>
    <message>
        <source>Marcados</source>
        <translation>Ticked</translation>
    </message>
    <message>
        <source>Bloqueado na SEFAZ</source>
        <translation>Blocked at SEFAZ</translation>
    </message>
    <message>
        <source>Em vermelho: pedidos cancelados ou reprovados depois do envio</source>
        <translation>In red: orders cancelled or rejected after they were sent</translation>
    </message>
    <message>
        <source>Lista ainda não localizada: clique em Localizar.</source>
        <translation>List not searched yet: click Find.</translation>
    </message>
    <message>
        <source>%1: %2 pedido · Peso %3 · Volume %4 · Valor %5</source>
        <translation>%1: %2 order · Weight %3 · Volume %4 · Value %5</translation>
    </message>
    <message>
        <source>Exportar para Excel</source>
        <translation>Export to Excel</translation>
    </message>
</context>
<context>
    <name>MarcaRegistrosCarga</name>
    <message>
        <source>Desmarcando registros...</source>
        <translation>Unselecting records...</translation>
    </message>
    <message>
        <source>Selecionando registros...</source>
        <translation>Selecting records...</translation>
    </message>
    <message>
        <source>Invertendo seleção de registros...</source>
        <translation>Inverting record selection...</translation>
    </message>
    <message>
        <source>Coluna %1 não encontrada.</source>
        <translation>Column %1 not found.</translation>
    </message>
    <message>
        <source>Ocorreu o seguinte erro: %1</source>
        <translation>The following error occurred: %1</translation>
    </message>
</context>
<context>
    <name>Modulo</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server date/time is very different from the local computer&apos;s.</translation>
    </message>
</context>
<context>
    <name>MonitoramentoViagens</name>
    <message>
        <source>Atenção! Confirma o cancelamento?!</source>
        <translation>Attention! Confirm the cancellation?!</translation>
    </message>
    <message>
        <source>Atenção viagem não liberada!</source>
        <translation>Attention, trip not released!</translation>
    </message>
    <message>
        <source>Atenção Viagem Agendada, utilize a opção resolve!</source>
        <translation>Attention, trip scheduled, use the Resolve option!</translation>
    </message>
    <message>
        <source>Atenção, Viagem Cancelada</source>
        <translation>Attention, trip cancelled</translation>
    </message>
    <message>
        <source>Atenção, viagem não enviada, utilize o botão Envia</source>
        <translation>Attention, trip not sent, use the Send button</translation>
    </message>
    <message>
        <source>Viagem Liberada</source>
        <translation>Trip released</translation>
    </message>
    <message>
        <source>Atenção Viagem Cancelada</source>
        <translation>Attention, trip cancelled</translation>
    </message>
    <message>
        <source>Viagem em Liberação, utilize a opção Resolve</source>
        <translation>Trip being released, use the Resolve option</translation>
    </message>
    <message>
        <source>Atenção Viagem Enviada!</source>
        <translation>Attention, trip sent!</translation>
    </message>
    <message>
        <source>Atenção, pedido %1 não possui id de monitoramento informado </source>
        <translation>Attention, order %1 has no tracking id </translation>
    </message>
    <message>
        <source>Atenção, pedido %1 não possui poi de monitoramento informado </source>
        <translation>Attention, order %1 has no tracking POI </translation>
    </message>
    <message>
        <source>Atenção! Etapa %1 (recurso %2) não disponível nesta versão do módulo</source>
        <translation>Attention! Step %1 (resource %2) not available in this version of the module</translation>
    </message>
    <message>
        <source>Atenção! %1 não disponível nesta versão do módulo</source>
        <translation>Attention! %1 not available in this version of the module</translation>
    </message>
    <message>
        <source>Integração Monitoramento de Viagens..</source>
        <translation>Trip monitoring integration..</translation>
    </message>
    <message>
        <source>Envio da viagem ao Trafegus</source>
        <translation>Sending the trip to Trafegus</translation>
    </message>
    <message>
        <source>Envio da viagem faturada ao Ravex</source>
        <translation>Sending the invoiced trip to Ravex</translation>
    </message>
    <message>
        <source>Envio de pedidos ao Ravex</source>
        <translation>Sending orders to Ravex</translation>
    </message>
    <message>
        <source>Envio de veículo ao Ravex</source>
        <translation>Sending a vehicle to Ravex</translation>
    </message>
    <message>
        <source>Importação de rotas do Ravex (obterRotas)</source>
        <translation>Importing routes from Ravex (obterRotas)</translation>
    </message>
    <message>
        <source>Cancelamento de rota no Ravex (cancelarRota)</source>
        <translation>Cancelling a route in Ravex (cancelarRota)</translation>
    </message>
    <message>
        <source>Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento</source>
        <translation>Attention, the API for the tracking system is not configured. Check the Sales Parameters, Tracking System tab</translation>
    </message>
    <message>
        <source>Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento</source>
        <translation>Attention, the default PGR code for the tracking system is not configured. Check the Sales Parameters, Tracking System tab</translation>
    </message>
</context>
<context>
    <name>MotorIntegracao</name>
    <message>
        <source>Atenção, recurso login não parametrizado no Console de Integração</source>
        <translation>Attention, login resource not configured in the Integration Console</translation>
    </message>
    <message>
        <source>Atenção, recurso %1 não parametrizado na API %2, verifique no console de Integração.</source>
        <translation>Attention, resource %1 not configured in API %2, check the Integration console.</translation>
    </message>
    <message>
        <source>Erro ao executar %1</source>
        <translation>Error running %1</translation>
    </message>
    <message>
        <source>o serviço recusou o pedido (HTTP %1)</source>
        <translation>the service refused the request (HTTP %1)</translation>
    </message>
    <message>
        <source>a resposta do serviço veio incompleta ou ilegível (HTTP %1)</source>
        <translation>the service&apos;s reply came incomplete or unreadable (HTTP %1)</translation>
    </message>
</context>
<context>
    <name>ProcessaRetorno</name>
    <message>
        <source>Atenção! %1 romaneio(s) do retorno %2 levam mais do que o veículo comporta (nada foi recusado: a decisão é do planejador):</source>
        <translation>Attention! %1 load(s) of return %2 carry more than their vehicle holds (nothing was refused: the planner decides):</translation>
    </message>
    <message>
        <source>Retorno %1 importado: %2 romaneio(s), %3 pedido(s).</source>
        <translation>Return %1 imported: %2 load(s), %3 order(s).</translation>
    </message>
    <message>
        <source>Retorno %1 importado: %2 romaneio(s), %3 pedido(s); %4 pedido(s) recusado(s) (ver inconsistências).</source>
        <translation>Return %1 imported: %2 load(s), %3 order(s); %4 order(s) refused (see inconsistencies).</translation>
    </message>
    <message>
        <source>Retorno não importado: %1 pedido(s) recusado(s) (ver inconsistências); nenhum romaneio foi gravado.</source>
        <translation>Return not imported: %1 order(s) refused (see inconsistencies); no load was saved.</translation>
    </message>
    <message>
        <source>%1 inconsistência(s) sem pedido (veículo, despesa ou rota).</source>
        <translation>%1 inconsistency(ies) without an order (vehicle, expense or route).</translation>
    </message>
    <message>
        <source>Retorno Ravex: %1 rota(s) importada(s), %2 romaneio(s), %3 pedido(s); %4 pedido(s) recusado(s).</source>
        <translation>Ravex return: %1 route(s) imported, %2 load(s), %3 order(s); %4 order(s) refused.</translation>
    </message>
    <message>
        <source>Atenção! %1 romaneio(s) desta importação levam mais do que o veículo comporta (nada foi recusado: a decisão é do planejador):</source>
        <translation>Warning! %1 load(s) of this import carry more than the vehicle holds (nothing was refused: the planner decides):</translation>
    </message>
</context>
<context>
    <name>Protegido</name>
    <message>
        <source>Erro desconhecido.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>QuadroRota</name>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
    <message>
        <source>%1 km</source>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>Romaneio %1</source>
        <translation>Load %1</translation>
    </message>
    <message>
        <source>1 parada</source>
        <translation>1 stop</translation>
    </message>
    <message>
        <source>%1 paradas</source>
        <translation>%1 stops</translation>
    </message>
    <message>
        <source>%1 sem coordenadas</source>
        <translation>%1 without coordinates</translation>
    </message>
    <message>
        <source>Sem coordenadas para desenhar a rota.</source>
        <translation>No coordinates to draw the route.</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Pedido %1 — %2</source>
        <translation>Order %1 — %2</translation>
    </message>
    <message>
        <source>ver tudo</source>
        <translation>show all</translation>
    </message>
    <message>
        <source>ver romaneio</source>
        <translation>show load</translation>
    </message>
    <message>
        <source>Sem coordenadas: %1</source>
        <translation>No coordinates: %1</translation>
    </message>
</context>
<context>
    <name>RelatorioInconsistencias</name>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting posting inconsistencies</translation>
    </message>
    <message>
        <source>Integração Roteirização</source>
        <translation>Routing integration</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Não foi possível iniciar a impressão do relatório.</source>
        <translation>Printing of the report could not be started.</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Emissão: %1</source>
        <translation>Issued: %1</translation>
    </message>
    <message>
        <source>Pag.: %1</source>
        <translation>Page: %1</translation>
    </message>
</context>
<context>
    <name>Remessa</name>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário configurar o &quot;Caminho Arquivo Exportação&quot; nos Parâmetros Venda aba &quot;Roteirização&quot;. Por favor verifique.</source>
        <translation>OPERATION NOT ALLOWED! The &quot;Export File Path&quot; must be set in the Sales Parameters, &quot;Routing&quot; tab. Please check.</translation>
    </message>
    <message>
        <source>O Arquivo informado já existe. 
Deseja sobrescrever o arquivo existente?</source>
        <translation>The file already exists. 
Do you want to overwrite it?</translation>
    </message>
    <message>
        <source>Gerando Arquivo %1...</source>
        <translation>Generating file %1...</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Erro ao Salvar o arquivo no caminho %1</source>
        <translation>Error saving the file to %1</translation>
    </message>
    <message>
        <source>Não foi possível gerar o arquivo de remessa para %1! 
Ocorreu o seguinte erro: %2</source>
        <translation>The export file for %1 could not be generated! 
The following error occurred: %2</translation>
    </message>
    <message>
        <source>Não foi possível verificar o arquivo &quot;%1&quot;: %2</source>
        <translation>Could not check the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>O arquivo &quot;%1&quot; já existe.</source>
        <translation>The file &quot;%1&quot; already exists.</translation>
    </message>
    <message>
        <source>Não foi possível criar o arquivo &quot;%1&quot;: %2</source>
        <translation>Could not create the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo &quot;%1&quot;: %2</source>
        <translation>Could not write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>O caractere &quot;%1&quot; não pode ser gravado na página de código %2 (%3, coluna %4).</source>
        <translation>The character &quot;%1&quot; cannot be written in code page %2 (%3, column %4).</translation>
    </message>
    <message>
        <source>Texto com codificação inválida (%1, coluna %2).</source>
        <translation>Text with invalid encoding (%1, column %2).</translation>
    </message>
    <message>
        <source>A pasta de exportação não foi informada.</source>
        <translation>The export folder has not been set.</translation>
    </message>
    <message>
        <source>Não foi possível criar a pasta &quot;%1&quot;: %2</source>
        <translation>Could not create the folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Não foi possível criar a pasta &quot;%1&quot;: já existe um arquivo com esse nome.</source>
        <translation>Could not create the folder &quot;%1&quot;: a file with that name already exists.</translation>
    </message>
    <message>
        <source>Página de código desconhecida: %1.</source>
        <translation>Unknown code page: %1.</translation>
    </message>
    <message>
        <source>Gerando arquivo %1...</source>
        <translation>Generating file %1...</translation>
    </message>
    <message>
        <source>Arquivo gerado com sucesso!</source>
        <translation>File generated successfully!</translation>
    </message>
    <message>
        <source>Arquivos gerados com sucesso!</source>
        <translation>Files generated successfully!</translation>
    </message>
    <message>
        <source>clientes</source>
        <translation>customers</translation>
    </message>
    <message>
        <source>produtos</source>
        <translation>products</translation>
    </message>
    <message>
        <source>pedidos</source>
        <translation>orders</translation>
    </message>
    <message>
        <source>veículos</source>
        <translation>vehicles</translation>
    </message>
</context>
<context>
    <name>RetornoRavex</name>
    <message>
        <source>Localizando Rotas</source>
        <translation>Looking up routes</translation>
    </message>
    <message>
        <source>Nenhuma Roteirização Disponível...</source>
        <translation>No routing available...</translation>
    </message>
    <message>
        <source>Rotas Localizadas</source>
        <translation>Routes found</translation>
    </message>
    <message>
        <source>Atenção! Falha na Atualização de Rotas</source>
        <translation>Attention! Failure updating routes</translation>
    </message>
    <message>
        <source>Iniciando Roteirização</source>
        <translation>Starting routing</translation>
    </message>
    <message>
        <source>Roteirização id: %1 concluída...</source>
        <translation>Routing id: %1 completed...</translation>
    </message>
    <message>
        <source>Localizando Ítens Rotas...</source>
        <translation>Looking up route items...</translation>
    </message>
    <message>
        <source>Atenção! Falha na Atualização de Ítens Rotas - </source>
        <translation>Attention! Failure updating route items - </translation>
    </message>
    <message>
        <source>, verifique no console de integração</source>
        <translation>, check the integration console</translation>
    </message>
    <message>
        <source>Atenção! Veículo não cadastrado, verifique no console de integração</source>
        <translation>Attention! Vehicle not registered, check the integration console</translation>
    </message>
    <message>
        <source>O Pedido %1 está cancelado e não será vinculado ao Romaneio %2</source>
        <translation>Order %1 is cancelled and will not be linked to load %2</translation>
    </message>
    <message>
        <source>Cancelando Rota...</source>
        <translation>Cancelling route...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Cancelamento da Roteirização - </source>
        <translation>Attention! Failure cancelling the routing - </translation>
    </message>
    <message>
        <source>Cancelando Pedidos...</source>
        <translation>Cancelling orders...</translation>
    </message>
    <message>
        <source>Atenção! Falha na Atualização do Veículo - </source>
        <translation>Attention! Failure updating the vehicle - </translation>
    </message>
    <message>
        <source>Roteirização Cancelada com sucesso...</source>
        <translation>Routing cancelled successfully...</translation>
    </message>
    <message>
        <source>Rota %1 já importada no romaneio %2.</source>
        <translation>Route %1 already imported in load %2.</translation>
    </message>
    <message>
        <source>Nenhum pedido da rota %1 pôde ser vinculado: o romaneio não foi criado.</source>
        <translation>No order of route %1 could be linked: the load was not created.</translation>
    </message>
    <message>
        <source>Atenção! %1 rota(s) não importada(s): a próxima execução consultará o mesmo período.</source>
        <translation>Attention! %1 route(s) not imported: the next run will query the same period.</translation>
    </message>
    <message>
        <source>Atenção! O retorno %1 não tem rota Ravex na empresa %2.</source>
        <translation>Attention! Return %1 has no Ravex route in company %2.</translation>
    </message>
    <message>
        <source>Rota %1 já importada no retorno %2, sem romaneio: nenhum pedido passou.</source>
        <translation>Route %1 already imported in return %2, without a load: no order passed.</translation>
    </message>
    <message>
        <source>O pedido não é da empresa selecionada.</source>
        <translation>The order does not belong to the selected company.</translation>
    </message>
    <message>
        <source>O pedido já está vinculado ao romaneio %1.</source>
        <translation>The order is already linked to load %1.</translation>
    </message>
    <message>
        <source>O pedido se repete na rota e já foi vinculado ao romaneio %1.</source>
        <translation>The order appears more than once in the route and was already linked to load %1.</translation>
    </message>
    <message>
        <source>Pedido %1 recusado: %2</source>
        <translation>Order %1 refused: %2</translation>
    </message>
    <message>
        <source>Atenção! %1 pedido(s) recusado(s) ficaram fora dos romaneios: veja as inconsistências dos retornos na aba Roteirizados.</source>
        <translation>Attention! %1 refused order(s) were left out of the loads: see the inconsistencies of the returns in the Roteirizados tab.</translation>
    </message>
    <message>
        <source>Retorno Ravex: %1 rota(s) importada(s), %2 já importada(s), %3 recusada(s) por veículo não cadastrado, %4 com falha, %5 deixada(s) por interrupção.</source>
        <translation>Ravex return: %1 route(s) imported, %2 already imported, %3 refused for an unregistered vehicle, %4 failed, %5 left by the stop.</translation>
    </message>
    <message>
        <source>Interrompido pelo usuário.</source>
        <translation>Stopped by the user.</translation>
    </message>
    <message>
        <source>Serviço Ravex: os itens da rota %1 não puderam ser buscados: %2</source>
        <translation>Ravex service: the items of route %1 could not be fetched: %2</translation>
    </message>
    <message>
        <source>Serviço Ravex: a lista de rotas não pôde ser buscada: %1</source>
        <translation>Ravex service: the route list could not be fetched: %1</translation>
    </message>
</context>
<context>
    <name>RetornosRoteirizador</name>
    <message>
        <source>Não foi possível gravar o arquivo de retorno em %1: %2</source>
        <translation>Could not write the return file to %1: %2</translation>
    </message>
</context>
<context>
    <name>ServicoVisilog</name>
    <message>
        <source>O serviço de rotas Visilog não está cadastrado: falta a API VISILOG com a URL do serviço.</source>
        <translation>The Visilog route service is not registered: the VISILOG API with the service URL is missing.</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog recusou a consulta: %1</source>
        <translation>The Visilog route service refused the query: %1</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog respondeu com falha: %1</source>
        <translation>The Visilog route service answered with a fault: %1</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog não respondeu: %1</source>
        <translation>The Visilog route service did not answer: %1</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog respondeu com o erro HTTP %1.</source>
        <translation>The Visilog route service answered with HTTP error %1.</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog respondeu, mas não foi possível ler a resposta: %1</source>
        <translation>The Visilog route service answered, but its reply could not be read: %1</translation>
    </message>
    <message>
        <source>a resposta veio vazia.</source>
        <translation>the reply was empty.</translation>
    </message>
    <message>
        <source>a resposta não é um XML válido (erro na linha %1, coluna %2).</source>
        <translation>the reply is not valid XML (error at line %1, column %2).</translation>
    </message>
    <message>
        <source>a resposta de %1 não traz o elemento %2.</source>
        <translation>the reply to %1 has no %2 element.</translation>
    </message>
    <message>
        <source>a resposta passa do tamanho máximo aceito.</source>
        <translation>the reply is larger than the accepted maximum.</translation>
    </message>
    <message>
        <source>a resposta não é uma resposta HTTP válida.</source>
        <translation>the reply is not a valid HTTP reply.</translation>
    </message>
    <message>
        <source>o tempo de espera pela resposta de %1 se esgotou.</source>
        <translation>the wait for the reply of %1 timed out.</translation>
    </message>
    <message>
        <source>a conexão com %1 foi recusada.</source>
        <translation>the connection to %1 was refused.</translation>
    </message>
    <message>
        <source>%1 fechou a conexão antes de responder por completo.</source>
        <translation>%1 closed the connection before a complete reply.</translation>
    </message>
    <message>
        <source>o servidor de %1 não foi encontrado.</source>
        <translation>the server of %1 was not found.</translation>
    </message>
    <message>
        <source>a conexão segura (TLS) com %1 falhou.</source>
        <translation>the secure (TLS) connection to %1 failed.</translation>
    </message>
    <message>
        <source>falha de rede ao chamar %1.</source>
        <translation>network failure calling %1.</translation>
    </message>
    <message>
        <source>O endereço do serviço de rotas Visilog não é uma URL http ou https válida: %1</source>
        <translation>The address of the Visilog route service is not a valid http or https URL: %1</translation>
    </message>
</context>
<context>
    <name>Sistema</name>
    <message>
        <source>arquivo ou pasta inexistente</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>permissão negada</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>parte do caminho não é uma pasta</source>
        <translation>part of the path is not a folder</translation>
    </message>
    <message>
        <source>é uma pasta</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>o arquivo já existe</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <source>não há espaço livre no disco</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>a cota de disco acabou</source>
        <translation>the disk quota is exhausted</translation>
    </message>
    <message>
        <source>o disco é somente leitura</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>nome de arquivo longo demais</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>erro de entrada e saída</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>arquivos abertos demais</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>o arquivo está em uso</source>
        <translation>the file is in use</translation>
    </message>
</context>
<context>
    <name>TDataModule_Library</name>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;All&gt;</translation>
    </message>
    <message>
        <source>Sequence %1 não existe!</source>
        <translation>Sequence %1 does not exist!</translation>
    </message>
    <message>
        <source>Tipo de dado inválido!</source>
        <translation>Invalid data type!</translation>
    </message>
    <message>
        <source>Exportar dados do grid</source>
        <translation>Export grid data</translation>
    </message>
    <message>
        <source>Arquivo já existe. Deseja substituí-lo?</source>
        <translation>The file already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <source>Extensão de arquivo não suportada!</source>
        <translation>File extension not supported!</translation>
    </message>
    <message>
        <source>Exportação do grid concluída.</source>
        <translation>Grid export completed.</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados foi perdida.</source>
        <translation>The connection to the database was lost.</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados foi perdida durante &quot;%1&quot;.</source>
        <translation>The connection to the database was lost during &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>TF_ConsultaClienteSefazMultiSelecao</name>
    <message>
        <source>HABILITADO</source>
        <translation>ENABLED</translation>
    </message>
    <message>
        <source>BLOQUEADO</source>
        <translation>BLOCKED</translation>
    </message>
    <message>
        <source>ISENTO</source>
        <translation>EXEMPT</translation>
    </message>
    <message>
        <source>***ERRO NA CONSULTA A SEFAZ***</source>
        <translation>***SEFAZ QUERY ERROR***</translation>
    </message>
    <message>
        <source>SIM</source>
        <translation>YES</translation>
    </message>
    <message>
        <source>NÃO</source>
        <translation>NO</translation>
    </message>
    <message>
        <source>Consulta Cliente Sefaz</source>
        <translation>Customer SEFAZ check</translation>
    </message>
    <message>
        <source>Consultando Pedido...</source>
        <translation>Checking order...</translation>
    </message>
    <message>
        <source>Pedido</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Cliente</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>Situação Sefaz</source>
        <translation>SEFAZ status</translation>
    </message>
    <message>
        <source>Bloqueado</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>Consultando o Pedido... </source>
        <translation>Checking order... </translation>
    </message>
    <message>
        <source>Consulta concluída: %1 pedido(s), %2 bloqueado(s), %3 não consultado(s).</source>
        <translation>Check done: %1 order(s), %2 blocked, %3 not checked.</translation>
    </message>
    <message>
        <source>Consulta interrompida pelo usuário: %1 pedido(s), %2 bloqueado(s), %3 não consultado(s).</source>
        <translation>Check stopped by the user: %1 order(s), %2 blocked, %3 not checked.</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a title&gt;</translation>
    </message>
</context>
<context>
    <name>TF_ImportacaoPathFindRotas</name>
    <message>
        <source>Importação Pathfind Inconsistências</source>
        <translation>PathFind import inconsistencies</translation>
    </message>
</context>
<context>
    <name>TF_ImportacaoRoadnetRotas</name>
    <message>
        <source>Importação Roadnet Inconsistências</source>
        <translation>Roadnet import inconsistencies</translation>
    </message>
</context>
<context>
    <name>TF_ImportacaoRotasArquivo</name>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Pedido</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Placa</source>
        <translation>License plate</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>TF_ImportacaoVisilogRotas</name>
    <message>
        <source>Importação de Rotas Visilog</source>
        <translation>Visilog route import</translation>
    </message>
</context>
<context>
    <name>TF_IntegracaoMonitoramentoViagens</name>
    <message>
        <source>Integração Monitoramento de Viagens</source>
        <translation>Trip monitoring integration</translation>
    </message>
    <message>
        <source>Romaneio:</source>
        <translation>Load:</translation>
    </message>
    <message>
        <source>Transportador:</source>
        <translation>Carrier:</translation>
    </message>
    <message>
        <source>Placa:</source>
        <translation>License plate:</translation>
    </message>
    <message>
        <source> Progresso </source>
        <translation> Progress </translation>
    </message>
    <message>
        <source>Operações</source>
        <translation>Operations</translation>
    </message>
    <message>
        <source>Envia</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Resolve</source>
        <translation>Resolve</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Envia Carga</source>
        <translation>Send load</translation>
    </message>
    <message>
        <source>Processa Retorno</source>
        <translation>Process return</translation>
    </message>
    <message>
        <source>Cancelar Rotas</source>
        <translation>Cancel routes</translation>
    </message>
    <message>
        <source>Envia Pedidos</source>
        <translation>Send orders</translation>
    </message>
</context>
<context>
    <name>TF_IntegracaoPedidosRoteirizacao</name>
    <message>
        <source>Integração Roteirização</source>
        <translation>Routing integration</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Localizar Pedidos</source>
        <translation>Find orders</translation>
    </message>
    <message>
        <source>&amp;Gerar</source>
        <translation>&amp;Generate</translation>
    </message>
    <message>
        <source>Gerar Arquivo Exportação</source>
        <translation>Generate export file</translation>
    </message>
    <message>
        <source>&amp;Processar Retorno</source>
        <translation>&amp;Process return</translation>
    </message>
    <message>
        <source>Processar Arquivo de Retorno</source>
        <translation>Process return file</translation>
    </message>
    <message>
        <source>Pedidos</source>
        <translation>Orders</translation>
    </message>
    <message>
        <source>Carga Inicial</source>
        <translation>Initial load</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Período</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Pendentes</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>Inconsistentes</source>
        <translation>Inconsistent</translation>
    </message>
    <message>
        <source>Enviados</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Roteirizados</source>
        <translation>Routed</translation>
    </message>
    <message>
        <source>Enviar</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão</source>
        <translation>ATTENTION! There is no visible inconsistent data to print</translation>
    </message>
    <message>
        <source>Integração Pedidos Roteirizador</source>
        <translation>Order integration with the route planner</translation>
    </message>
    <message>
        <source>Integração Pedidos - Visilog</source>
        <translation>Order integration - Visilog</translation>
    </message>
    <message>
        <source>Integração Pedidos Pathfind</source>
        <translation>Pathfind order integration</translation>
    </message>
    <message>
        <source>Integração Pedidos Ravex 2.0</source>
        <translation>Ravex 2.0 order integration</translation>
    </message>
    <message>
        <source>Integração Pedidos Roadnet</source>
        <translation>Roadnet order integration</translation>
    </message>
    <message>
        <source>Data inicial</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>Data final</source>
        <translation>End date</translation>
    </message>
    <message>
        <source>Enviar os pedidos marcados ao roteirizador</source>
        <translation>Send the ticked orders to the route planner</translation>
    </message>
    <message>
        <source>O período começa (%1) depois de terminar (%2). Corrija as datas e clique em Localizar novamente.</source>
        <translation>The period starts (%1) after it ends (%2). Correct the dates and click Find again.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>Nenhuma impressora instalada para imprimir o relatório.</source>
        <translation>No printer is installed to print the report.</translation>
    </message>
</context>
<context>
    <name>TF_RoteirizadosDetalhes</name>
    <message>
        <source>Pedidos Detalhes</source>
        <translation>Order details</translation>
    </message>
    <message>
        <source>Retorno: </source>
        <translation>Return: </translation>
    </message>
    <message>
        <source>Romaneio</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Cross Docking</source>
        <translation>Cross docking</translation>
    </message>
    <message>
        <source>ID Ravex</source>
        <translation>Ravex ID</translation>
    </message>
    <message>
        <source>Data Saída</source>
        <translation>Departure date</translation>
    </message>
    <message>
        <source>Hora Saída</source>
        <translation>Departure time</translation>
    </message>
    <message>
        <source>Placa</source>
        <translation>Plate</translation>
    </message>
    <message>
        <source>Modelo</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Proprietário</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>Carregamento Iniciado</source>
        <translation>Loading started</translation>
    </message>
    <message>
        <source>Pedido</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Issued</translation>
    </message>
    <message>
        <source>Cliente</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Ordem</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>Peso (kg)</source>
        <translation>Weight (kg)</translation>
    </message>
    <message>
        <source>Volume (m³)</source>
        <translation>Volume (m³)</translation>
    </message>
    <message>
        <source>Capacidade (kg)</source>
        <translation>Capacity (kg)</translation>
    </message>
    <message>
        <source>Capacidade (m³)</source>
        <translation>Capacity (m³)</translation>
    </message>
    <message>
        <source>Uso Peso %</source>
        <translation>Weight Use %</translation>
    </message>
    <message>
        <source>Uso Volume %</source>
        <translation>Volume Use %</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the window</translation>
    </message>
</context>
<context>
    <name>TravaRomaneio</name>
    <message>
        <source>Atenção! O romaneio %1 está em uso por outro planejador (outra sessão); nada foi enviado. Tente novamente quando ele terminar.</source>
        <translation>Attention! Load %1 is in use by another planner (another session); nothing was sent. Try again when they are done.</translation>
    </message>
</context>
<context>
    <name>ViagemPathFind</name>
    <message>
        <source>Enviando Carregamento dos Pedidos</source>
        <translation>Sending the orders&apos; loading</translation>
    </message>
    <message>
        <source>Carregamento de Pedidos confirmado</source>
        <translation>Orders&apos; loading confirmed</translation>
    </message>
    <message>
        <source>Atenção! Falha na Confirmação do Carregamento de Pedidos - </source>
        <translation>Attention! Failure confirming the orders&apos; loading - </translation>
    </message>
    <message>
        <source>, verique no console de integração</source>
        <translation>, check the integration console</translation>
    </message>
    <message>
        <source>Enviando Liberação de Viagem</source>
        <translation>Sending trip release</translation>
    </message>
    <message>
        <source>Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada pelo sistema de monitoramento</source>
        <translation>Trip release sent, use the Resolve button to check whether the trip was released by the monitoring system</translation>
    </message>
    <message>
        <source>Atenção! Falha na Liberação da Viagem - </source>
        <translation>Attention! Failure releasing the trip - </translation>
    </message>
    <message>
        <source>Consultando Liberação de Viagem</source>
        <translation>Querying trip release</translation>
    </message>
    <message>
        <source>Processo de Liberação de Viagem Concluído</source>
        <translation>Trip release process completed</translation>
    </message>
    <message>
        <source>Processo de Liberação Viagem pendente no Pathfind</source>
        <translation>Trip release process pending in Pathfind</translation>
    </message>
    <message>
        <source>Cancelando Liberação de Viagem</source>
        <translation>Cancelling trip release</translation>
    </message>
    <message>
        <source>Liberação de Viagem Cancelada</source>
        <translation>Trip release cancelled</translation>
    </message>
    <message>
        <source>Atenção! Falha no Cancelamento da Liberação da Viagem - </source>
        <translation>Attention! Failure cancelling the trip release - </translation>
    </message>
</context>
<context>
    <name>ViagemRavex</name>
    <message>
        <source>, verifique no console de integração</source>
        <translation>, check the integration console</translation>
    </message>
    <message>
        <source>, verique no console de integração</source>
        <translation>, check the integration console</translation>
    </message>
    <message>
        <source>Atenção! Romaneio %1 não pode ser integrado com Ravex: cancelado, de transbordo ou com nota de devolução</source>
        <translation>Attention! Load %1 cannot be integrated with Ravex: cancelled, a transshipment or with a return invoice</translation>
    </message>
    <message>
        <source>Viagem já está integrado com Ravex</source>
        <translation>The trip is already integrated with Ravex</translation>
    </message>
    <message>
        <source>Localizando Entrega: </source>
        <translation>Looking up delivery: </translation>
    </message>
    <message>
        <source>Enviando Entrega</source>
        <translation>Sending delivery</translation>
    </message>
    <message>
        <source>Entrega já está integrado com Ravex</source>
        <translation>The delivery is already integrated with Ravex</translation>
    </message>
    <message>
        <source>Entrega do pedido: %1 já está integrado com Ravex</source>
        <translation>The delivery of order %1 is already integrated with Ravex</translation>
    </message>
    <message>
        <source>Entrega do pedido: </source>
        <translation>Delivery of order: </translation>
    </message>
    <message>
        <source>Enviando Notas Fiscais</source>
        <translation>Sending invoices</translation>
    </message>
    <message>
        <source>Nota Fiscal Documento: %1 Série: %2</source>
        <translation>Invoice document: %1 Series: %2</translation>
    </message>
    <message>
        <source> já está integrado com Ravex</source>
        <translation> is already integrated with Ravex</translation>
    </message>
    <message>
        <source>Verificando Itens Pendentes de Nota Fiscal Integrada</source>
        <translation>Checking pending items of an integrated invoice</translation>
    </message>
    <message>
        <source>Notas Fiscal Concluída</source>
        <translation>Invoices completed</translation>
    </message>
    <message>
        <source>Item Nota Fiscal: %1 já está integrado com Ravex</source>
        <translation>Invoice item: %1 is already integrated with Ravex</translation>
    </message>
    <message>
        <source>Item Nota Fiscal: </source>
        <translation>Invoice item: </translation>
    </message>
    <message>
        <source>Localizando Viagem Faturada</source>
        <translation>Looking up invoiced trip</translation>
    </message>
    <message>
        <source>Viagem Faturada encontrada</source>
        <translation>Invoiced trip found</translation>
    </message>
    <message>
        <source>Viagem Faturada não encontrada</source>
        <translation>Invoiced trip not found</translation>
    </message>
    <message>
        <source>Atenção! Falha no Localiza Viagem Faturada - </source>
        <translation>Attention! Failure looking up the invoiced trip - </translation>
    </message>
    <message>
        <source>Enviando Viagem Faturada</source>
        <translation>Sending invoiced trip</translation>
    </message>
    <message>
        <source>Viagem Faturada enviada com sucesso</source>
        <translation>Invoiced trip sent successfully</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Viagem Faturada - </source>
        <translation>Attention! Failure sending the invoiced trip - </translation>
    </message>
    <message>
        <source>Entrega encontrada</source>
        <translation>Delivery found</translation>
    </message>
    <message>
        <source>Entrega não encontrada</source>
        <translation>Delivery not found</translation>
    </message>
    <message>
        <source>Atenção! Falha no Localiza Entrega - </source>
        <translation>Attention! Failure looking up the delivery - </translation>
    </message>
    <message>
        <source>Entrega enviada com sucesso</source>
        <translation>Delivery sent successfully</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Entrega - </source>
        <translation>Attention! Failure sending the delivery - </translation>
    </message>
    <message>
        <source>Nota Fiscal enviada com sucesso</source>
        <translation>Invoice sent successfully</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Notas Fiscais - </source>
        <translation>Attention! Failure sending the invoices - </translation>
    </message>
    <message>
        <source>Enviando Itens da Nota Fiscal</source>
        <translation>Sending the invoice&apos;s items</translation>
    </message>
    <message>
        <source>Itens da Nota Fiscal enviado com sucesso...</source>
        <translation>Invoice items sent successfully...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Itens da Nota Fiscal - </source>
        <translation>Attention! Failure sending the invoice&apos;s items - </translation>
    </message>
    <message>
        <source>Cancelando Viagem Faturada</source>
        <translation>Cancelling invoiced trip</translation>
    </message>
    <message>
        <source>Viagem Faturada cancelada com sucesso</source>
        <translation>Invoiced trip cancelled successfully</translation>
    </message>
    <message>
        <source>Atenção! Falha no Cancelamento da Viagem Faturada - </source>
        <translation>Attention! Failure cancelling the invoiced trip - </translation>
    </message>
</context>
<context>
    <name>ViagemTrafegus</name>
    <message>
        <source>Buscando veículo</source>
        <translation>Looking up vehicle</translation>
    </message>
    <message>
        <source>Veículo encontrado, iniciando atualização do veículo</source>
        <translation>Vehicle found, starting vehicle update</translation>
    </message>
    <message>
        <source>Veículo não encontrado, iniciando inclusão do veículo</source>
        <translation>Vehicle not found, starting vehicle creation</translation>
    </message>
    <message>
        <source>Atenção! Falha na Busca de Veículo - </source>
        <translation>Attention! Failure looking up the vehicle - </translation>
    </message>
    <message>
        <source>Enviando veículo</source>
        <translation>Sending vehicle</translation>
    </message>
    <message>
        <source>Veículo enviado com sucesso!</source>
        <translation>Vehicle sent successfully!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Veículo - </source>
        <translation>Attention! Failure sending the vehicle - </translation>
    </message>
    <message>
        <source>Buscando motorista</source>
        <translation>Looking up driver</translation>
    </message>
    <message>
        <source>Motorista encontrado, iniciando atualização do motorista</source>
        <translation>Driver found, starting driver update</translation>
    </message>
    <message>
        <source>Motorista não encontrado, iniciando inclusão do motorista</source>
        <translation>Driver not found, starting driver creation</translation>
    </message>
    <message>
        <source>Atenção! Falha na Busca de Motorista - </source>
        <translation>Attention! Failure looking up the driver - </translation>
    </message>
    <message>
        <source>Enviando Motorista</source>
        <translation>Sending driver</translation>
    </message>
    <message>
        <source>Motorista enviado com sucesso!</source>
        <translation>Driver sent successfully!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Motorista - </source>
        <translation>Attention! Failure sending the driver - </translation>
    </message>
    <message>
        <source>Buscando Ajudante</source>
        <translation>Looking up helper</translation>
    </message>
    <message>
        <source>Ajudante encontrado, iniciando atualização do ajudante</source>
        <translation>Helper found, starting helper update</translation>
    </message>
    <message>
        <source>Ajudante não encontrado, iniciando inclusão do ajudante</source>
        <translation>Helper not found, starting helper creation</translation>
    </message>
    <message>
        <source>Atenção! Falha na Busca do Ajudante - </source>
        <translation>Attention! Failure looking up the helper - </translation>
    </message>
    <message>
        <source>Enviando ajudante</source>
        <translation>Sending helper</translation>
    </message>
    <message>
        <source>Ajudante enviado com sucesso!</source>
        <translation>Helper sent successfully!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Ajudante - </source>
        <translation>Attention! Failure sending the helper - </translation>
    </message>
    <message>
        <source>Buscando Transportador</source>
        <translation>Looking up carrier</translation>
    </message>
    <message>
        <source>Transportador encontrado</source>
        <translation>Carrier found</translation>
    </message>
    <message>
        <source>Transportador não encontrado, iniciando inclusão do transportador</source>
        <translation>Carrier not found, starting carrier creation</translation>
    </message>
    <message>
        <source>Atenção! Falha na Busca do Transportador - </source>
        <translation>Attention! Failure looking up the carrier - </translation>
    </message>
    <message>
        <source>Enviando Transportador</source>
        <translation>Sending carrier</translation>
    </message>
    <message>
        <source>Transportador enviado com sucesso!</source>
        <translation>Carrier sent successfully!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Transportador - </source>
        <translation>Attention! Failure sending the carrier - </translation>
    </message>
    <message>
        <source>Enviando Viagem</source>
        <translation>Sending trip</translation>
    </message>
    <message>
        <source>Viagem enviado com sucesso!</source>
        <translation>Trip sent successfully!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Viagem - </source>
        <translation>Attention! Failure sending the trip - </translation>
    </message>
    <message>
        <source>Efetivando Viagem</source>
        <translation>Putting the trip into effect</translation>
    </message>
    <message>
        <source>Viagem Efetivada com sucesso!</source>
        <translation>Trip put into effect successfully!</translation>
    </message>
    <message>
        <source>Atenção! Falha na efetivação da viagem - </source>
        <translation>Attention! Failure putting the trip into effect - </translation>
    </message>
    <message>
        <source>CancelarViagem</source>
        <translation>Cancel trip</translation>
    </message>
    <message>
        <source>Viagem Cancelada com sucesso!</source>
        <translation>Trip cancelled successfully!</translation>
    </message>
    <message>
        <source>Atenção! Falha no cancelamento da viagem - </source>
        <translation>Attention! Failure cancelling the trip - </translation>
    </message>
    <message>
        <source>, verique no console de integração</source>
        <translation>, check the integration console</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Não</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Abortar</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>Repetir</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Ignorar</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo &quot;%1&quot;: %2</source>
        <translation>Could not read the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>O arquivo &quot;%1&quot; é grande demais: o limite é de %2 bytes.</source>
        <translation>The file &quot;%1&quot; is too large: the limit is %2 bytes.</translation>
    </message>
    <message>
        <source>não é um arquivo comum</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>o servidor respondeu HTTP %1</source>
        <translation>the server answered HTTP %1</translation>
    </message>
    <message>
        <source>conexão recusada (%1)</source>
        <translation>connection refused (%1)</translation>
    </message>
    <message>
        <source>o servidor fechou a conexão antes de uma resposta completa (%1)</source>
        <translation>the server closed the connection before a complete reply (%1)</translation>
    </message>
    <message>
        <source>servidor não encontrado (%1)</source>
        <translation>host not found (%1)</translation>
    </message>
    <message>
        <source>o tempo de espera pela resposta acabou (%1)</source>
        <translation>the wait for the reply timed out (%1)</translation>
    </message>
    <message>
        <source>a conexão segura (TLS) falhou (%1)</source>
        <translation>the secure (TLS) connection failed (%1)</translation>
    </message>
    <message>
        <source>redirecionamento para um endereço menos seguro recusado (%1)</source>
        <translation>redirect to a less secure address refused (%1)</translation>
    </message>
    <message>
        <source>erro de rede (%1)</source>
        <translation>network error (%1)</translation>
    </message>
    <message>
        <source>nenhum certificado PEM pôde ser lido de &quot;%1&quot;</source>
        <translation>no PEM certificate could be read from &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Não foi possível gravar &quot;%1&quot;: %2</source>
        <translation>Could not write &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>a pasta de trabalho não tem planilha</source>
        <translation>the workbook has no worksheet</translation>
    </message>
    <message>
        <source>mais de %1 estilos de célula diferentes</source>
        <translation>more than %1 different cell styles</translation>
    </message>
    <message>
        <source>a planilha &apos;%1&apos; passa de %2 linhas ou %3 colunas, mais do que um arquivo .xls comporta (o formato .xlsx comporta)</source>
        <translation>the worksheet &apos;%1&apos; has more than %2 rows or %3 columns, more than an .xls file holds (the .xlsx format holds it)</translation>
    </message>
    <message>
        <source>Não foi possível criar uma pasta temporária em %1</source>
        <translation>Could not create a temporary folder in %1</translation>
    </message>
    <message>
        <source>Não foi possível ler de volta %1</source>
        <translation>Could not read back %1</translation>
    </message>
    <message>
        <source>a biblioteca de planilhas não pôde criar a pasta de trabalho</source>
        <translation>the spreadsheet library could not create the workbook</translation>
    </message>
    <message>
        <source>não foi possível acrescentar a planilha &apos;%1&apos;</source>
        <translation>the worksheet &apos;%1&apos; could not be added</translation>
    </message>
    <message>
        <source>Contém o texto</source>
        <translation>Contains the text</translation>
    </message>
    <message>
        <source>(Vazios)</source>
        <translation>(Blanks)</translation>
    </message>
    <message>
        <source>Limpar</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>limpar filtros</source>
        <translation>clear filters</translation>
    </message>
    <message>
        <source>contém &quot;%1&quot;</source>
        <translation>contains &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Filtro: %1</source>
        <translation>Filter: %1</translation>
    </message>
    <message>
        <source>%1 de %2 · %3</source>
        <translation>%1 of %2 · %3</translation>
    </message>
    <message>
        <source>Cancelando…</source>
        <translation>Cancelling…</translation>
    </message>
</context>
</TS>
