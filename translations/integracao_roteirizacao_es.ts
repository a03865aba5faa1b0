<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>AbaCargaInicial</name>
    <message>
        <source>Produtos</source>
        <translation>Productos</translation>
    </message>
    <message>
        <source>Veículos</source>
        <translation>Vehículos</translation>
    </message>
    <message>
        <source>Clientes</source>
        <translation>Clientes</translation>
    </message>
    <message>
        <source>Família</source>
        <translation>Familia</translation>
    </message>
    <message>
        <source>Grupo</source>
        <translation>Grupo</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Gerar Carga</source>
        <translation>Generar carga</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>ID Ravex</source>
        <translation>ID Ravex</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Placa</source>
        <translation>Matrícula</translation>
    </message>
    <message>
        <source>UF</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Modelo</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Proprietário</source>
        <translation>Propietario</translation>
    </message>
    <message>
        <source>Razão Social</source>
        <translation>Razón social</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>CEP</source>
        <translation>Código postal</translation>
    </message>
    <message>
        <source>Cidade</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Clientes com Fatramento entre</source>
        <translation>Clientes con facturación entre</translation>
    </message>
    <message>
        <source>e</source>
        <translation>y</translation>
    </message>
</context>
<context>
    <name>AbaRoteirizados</name>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Data Importação</source>
        <translation>Fecha de importación</translation>
    </message>
    <message>
        <source>Inconsistências</source>
        <translation>Inconsistencias</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>ARQUIVO</source>
        <translation>ARCHIVO</translation>
    </message>
    <message>
        <source>Visualizar Detalhes</source>
        <translation>Ver detalles</translation>
    </message>
    <message>
        <source>Excluir Rota</source>
        <translation>Eliminar ruta</translation>
    </message>
    <message>
        <source>Visualizar Arquivo de Retorno</source>
        <translation>Ver archivo de retorno</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Romaneios</source>
        <translation>Cargas</translation>
    </message>
    <message>
        <source>Pedidos</source>
        <translation>Pedidos</translation>
    </message>
    <message>
        <source>1 romaneio</source>
        <translation>1 carga</translation>
    </message>
    <message>
        <source>%1 romaneios</source>
        <translation>%1 cargas</translation>
    </message>
    <message>
        <source>1 pedido</source>
        <translation>1 pedido</translation>
    </message>
    <message>
        <source>%1 pedidos</source>
        <translation>%1 pedidos</translation>
    </message>
</context>
<context>
    <name>CadastrosRavex</name>
    <message>
        <source>Integrando Pedido %1...</source>
        <translation>Integrando pedido %1...</translation>
    </message>
    <message>
        <source>Atenção! Pedido %1 não encontrado na empresa %2</source>
        <translation>¡Atención! Pedido %1 no encontrado en la empresa %2</translation>
    </message>
    <message>
        <source>Pedido %1 integrado com sucesso...</source>
        <translation>Pedido %1 integrado con éxito...</translation>
    </message>
    <message>
        <source>Estado não encontrada</source>
        <translation>Estado no encontrado</translation>
    </message>
    <message>
        <source>Cidade não encontrada</source>
        <translation>Ciudad no encontrada</translation>
    </message>
    <message>
        <source>Enviando Produto: %1</source>
        <translation>Enviando producto: %1</translation>
    </message>
    <message>
        <source>Produto: %1 enviado com sucesso!</source>
        <translation>¡Producto: %1 enviado con éxito!</translation>
    </message>
    <message>
        <source>Enviando Item: %1</source>
        <translation>Enviando ítem: %1</translation>
    </message>
    <message>
        <source>Itens do Pedido: %1 enviado com sucesso...</source>
        <translation>Ítem del pedido: %1 enviado con éxito...</translation>
    </message>
    <message>
        <source>Atenção! Veículo %1 não encontrado</source>
        <translation>¡Atención! Vehículo %1 no encontrado</translation>
    </message>
    <message>
        <source>Cidade e Estado já parametrizados...</source>
        <translation>Ciudad y estado ya configurados...</translation>
    </message>
    <message>
        <source>Enviando Tipo de Cliente...</source>
        <translation>Enviando tipo de cliente...</translation>
    </message>
    <message>
        <source>Tipo de Cliente enviado com sucesso...</source>
        <translation>Tipo de cliente enviado con éxito...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Grupo de Referência - </source>
        <translation>¡Atención! Falla en el envío del grupo de referencia - </translation>
    </message>
    <message>
        <source>, verifique no console de integração</source>
        <translation>, verifique en la consola de integración</translation>
    </message>
    <message>
        <source>Buscando Estado...</source>
        <translation>Buscando estado...</translation>
    </message>
    <message>
        <source>Estado encontrado com sucesso...</source>
        <translation>Estado encontrado con éxito...</translation>
    </message>
    <message>
        <source>Atenção! Falha no ObterEstado - </source>
        <translation>¡Atención! Falla en ObterEstado - </translation>
    </message>
    <message>
        <source>Buscando Cidade...</source>
        <translation>Buscando ciudad...</translation>
    </message>
    <message>
        <source>Cidade encontrado com sucesso...</source>
        <translation>Ciudad encontrada con éxito...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Localiza Entrega - </source>
        <translation>¡Atención! Falla en la localización de la entrega - </translation>
    </message>
    <message>
        <source>Enviando Ponto de Referencia...</source>
        <translation>Enviando punto de referencia...</translation>
    </message>
    <message>
        <source>Ponto de Referência enviado com sucesso...</source>
        <translation>Punto de referencia enviado con éxito...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Ponto de Referência - </source>
        <translation>¡Atención! Falla en el envío del punto de referencia - </translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Produto - </source>
        <translation>¡Atención! Falla en el envío del producto - </translation>
    </message>
    <message>
        <source>Enviando Pedido</source>
        <translation>Enviando pedido</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Pedido - </source>
        <translation>¡Atención! Falla en el envío del pedido - </translation>
    </message>
    <message>
        <source>, verique no console de integração</source>
        <translation>, verifique en la consola de integración</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Itens do Pedido - </source>
        <translation>¡Atención! Falla en el envío de los ítems del pedido - </translation>
    </message>
    <message>
        <source>Transportadora não localizada</source>
        <translation>Transportista no localizado</translation>
    </message>
    <message>
        <source>Enviando Tipo Veículo...</source>
        <translation>Enviando tipo de vehículo...</translation>
    </message>
    <message>
        <source>Tipo Veículo enviado com sucesso...</source>
        <translation>Tipo de vehículo enviado con éxito...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Tipo Veículo - </source>
        <translation>¡Atención! Falla en el envío del tipo de vehículo - </translation>
    </message>
    <message>
        <source>Localizando Transportadora...</source>
        <translation>Localizando transportista...</translation>
    </message>
    <message>
        <source>Atualização Transportadora enviado com sucesso...</source>
        <translation>Transportista actualizado con éxito...</translation>
    </message>
    <message>
        <source>Atenção! Falha na Consulta da Transportadora - </source>
        <translation>¡Atención! Falla en la consulta del transportista - </translation>
    </message>
    <message>
        <source>Enviando Veículo</source>
        <translation>Enviando vehículo</translation>
    </message>
    <message>
        <source>Veículo enviado com sucesso...</source>
        <translation>Vehículo enviado con éxito...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Veículo - </source>
        <translation>¡Atención! Falla en el envío del vehículo - </translation>
    </message>
    <message>
        <source>Atenção! %1 %2 está em uso por outro planejador (outra sessão); o envio parou aqui e a próxima execução continua dele.</source>
        <translation>¡Atención! %1 %2 está en uso por otro planificador (otra sesión); el envío se detuvo aquí y la próxima ejecución continúa desde este punto.</translation>
    </message>
    <message>
        <source>O pedido</source>
        <translation>El pedido</translation>
    </message>
    <message>
        <source>O tipo de cliente</source>
        <translation>El tipo de cliente</translation>
    </message>
    <message>
        <source>O cliente</source>
        <translation>El cliente</translation>
    </message>
    <message>
        <source>O produto</source>
        <translation>El producto</translation>
    </message>
    <message>
        <source>O tipo de veículo</source>
        <translation>El tipo de vehículo</translation>
    </message>
    <message>
        <source>O veículo</source>
        <translation>El vehículo</translation>
    </message>
    <message>
        <source>Envio interrompido pelo usuário: %1 pedido(s) enviado(s), %2 já integrado(s), %3 com falha, %4 não processado(s); a próxima execução continua deles.</source>
        <translation>Envío interrumpido por el usuario: %1 pedido(s) enviado(s), %2 ya integrado(s), %3 con falla, %4 no procesado(s); la próxima ejecución continúa desde ellos.</translation>
    </message>
    <message>
        <source>Envio encerrado: %1 pedido(s) enviado(s), %2 já integrado(s), %3 com falha, %4 não processado(s).</source>
        <translation>Envío terminado: %1 pedido(s) enviado(s), %2 ya integrado(s), %3 con falla, %4 no procesado(s).</translation>
    </message>
</context>
<context>
    <name>CampoData</name>
    <message>
        <source>%1: &quot;%2&quot; não é uma data válida (DD/MM/AAAA).</source>
        <translation>%1: &quot;%2&quot; no es una fecha válida (DD/MM/AAAA).</translation>
    </message>
</context>
<context>
    <name>CapacidadeCarga</name>
    <message>
        <source>sem veículo</source>
        <translation>sin vehículo</translation>
    </message>
    <message>
        <source>Romaneio %1 (%2): %3; %4</source>
        <translation>Romaneio %1 (%2): %3; %4</translation>
    </message>
    <message>
        <source>peso %1 kg de %2 kg (%3 %)</source>
        <translation>peso %1 kg de %2 kg (%3 %)</translation>
    </message>
    <message>
        <source>peso %1 kg (capacidade não cadastrada)</source>
        <translation>peso %1 kg (capacidad no registrada)</translation>
    </message>
    <message>
        <source>volume %1 m³ de %2 m³ (%3 %)</source>
        <translation>volumen %1 m³ de %2 m³ (%3 %)</translation>
    </message>
    <message>
        <source>volume %1 m³ (capacidade não cadastrada)</source>
        <translation>volumen %1 m³ (capacidad no registrada)</translation>
    </message>
</context>
<context>
    <name>CargaInicial</name>
    <message>
        <source>Deseja gerar a carga inicial dos produtos selecionados?</source>
        <translation>¿Desea generar la carga inicial de los productos seleccionados?</translation>
    </message>
    <message>
        <source>Deseja gerar a carga inicial dos veículos selecionados?</source>
        <translation>¿Desea generar la carga inicial de los vehículos seleccionados?</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique.</source>
        <translation>¡OPERACIÓN NO PERMITIDA! Es necesario seleccionar al menos un registro. Por favor, verifique.</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique.</source>
        <translation>¡OPERACIÓN NO PERMITIDA! Es necesario seleccionar al menos un vehículo. Por favor, verifique.</translation>
    </message>
    <message>
        <source>Arquivo %1 gravado: %2 registro(s).</source>
        <translation>Archivo %1 grabado: %2 registro(s).</translation>
    </message>
    <message>
        <source>Carga inicial enviada ao Ravex: %1 veículo(s) cadastrado(s), %2 ignorado(s) (já cadastrado(s)), %3 com falha.</source>
        <translation>Carga inicial enviada a Ravex: %1 vehículo(s) registrado(s), %2 omitido(s) (ya registrado(s)), %3 con falla.</translation>
    </message>
</context>
<context>
    <name>ComandoGerar</name>
    <message>
        <source>Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?</source>
        <translation>¿Confirma la generación de los archivos de ruteo de envío para los pedidos seleccionados?</translation>
    </message>
    <message>
        <source>Confima a geração dos Arquivos de Remessa para os pedidos selecionados?</source>
        <translation>¿Confirma la generación de los archivos de envío para los pedidos seleccionados?</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.</source>
        <translation>¡OPERACIÓN NO PERMITIDA! Es necesario seleccionar al menos un pedido. Por favor, verifique.</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário configurar o &quot;Caminho Arquivo Exportação&quot; nos Parâmetros Venda aba &quot;Roteirização&quot;. Por favor verifique.</source>
        <translation>¡OPERACIÓN NO PERMITIDA! Es necesario configurar la &quot;Ruta del archivo de exportación&quot; en los Parámetros de Venta, pestaña &quot;Ruteo&quot;. Por favor, verifique.</translation>
    </message>
    <message>
        <source>O pedido %1 não cabe no conjunto de valores (número inteiro de 32 bits).</source>
        <translation>El pedido %1 no cabe en el conjunto de valores (número entero de 32 bits).</translation>
    </message>
    <message>
        <source>Pedidos marcados: %1. Pasta: %2</source>
        <translation>Pedidos marcados: %1. Carpeta: %2</translation>
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! Os pedidos %1 não são da empresa selecionada. Clique em Localizar para listar os pedidos da empresa e marque-os novamente.</source>
        <translation>¡OPERACIÓN NO PERMITIDA! Los pedidos %1 no son de la empresa seleccionada. Haga clic en Buscar para listar los pedidos de la empresa y márquelos de nuevo.</translation>
    </message>
    <message>
        <source>Pedidos registrados como enviados: %1.</source>
        <translation>Pedidos registrados como enviados: %1.</translation>
    </message>
    <message>
        <source>Nenhum pedido foi registrado como enviado: os pedidos marcados continuam na lista.</source>
        <translation>Ningún pedido fue registrado como enviado: los pedidos marcados siguen en la lista.</translation>
    </message>
    <message>
        <source>Os demais pedidos marcados continuam na lista.</source>
        <translation>Los demás pedidos marcados siguen en la lista.</translation>
    </message>
    <message>
        <source>Arquivos gravados:</source>
        <translation>Archivos grabados:</translation>
    </message>
    <message>
        <source>Nenhum arquivo foi gravado.</source>
        <translation>No se grabó ningún archivo.</translation>
    </message>
    <message>
        <source>É necessário selecionar ao menos um pedido. Por favor verifique.</source>
        <translation>Es necesario seleccionar al menos un pedido. Por favor verifique.</translation>
    </message>
    <message>
        <source>Enviar %1 pedido(s) ao Ravex?</source>
        <translation>¿Enviar %1 pedido(s) a Ravex?</translation>
    </message>
    <message>
        <source>Envio ao Ravex: %1 pedido(s) enviado(s), %2 ignorado(s) (já integrado(s)), %3 com falha.</source>
        <translation>Envío a Ravex: %1 pedido(s) enviado(s), %2 omitido(s) (ya integrado(s)), %3 con falla.</translation>
    </message>
</context>
<context>
    <name>ComandoRetorno</name>
    <message>
        <source>Deseja Confirmar o Processo de Retorno?</source>
        <translation>¿Desea confirmar el proceso de retorno?</translation>
    </message>
    <message>
        <source>Atenção! Selecione a empresa que deseja fazer a importação.</source>
        <translation>¡Atención! Seleccione la empresa para la que desea hacer la importación.</translation>
    </message>
    <message>
        <source>Arquivos de Texto (*.txt)|*.TXT</source>
        <translation>Archivos de texto (*.txt)|*.TXT</translation>
    </message>
    <message>
        <source>Deseja desfazer a rota importada pelo sistema?</source>
        <translation>¿Desea deshacer la ruta importada por el sistema?</translation>
    </message>
    <message>
        <source>Processo desfazer rota Ravex não permitido.</source>
        <translation>No se permite deshacer rutas de Ravex.</translation>
    </message>
    <message>
        <source>A rota não pode ser desfeita, verifique o motivo no campo inconsistências.</source>
        <translation>La ruta no se puede deshacer; vea el motivo en el campo de inconsistencias.</translation>
    </message>
    <message>
        <source>Processo desfazer rota concluído.</source>
        <translation>Ruta deshecha.</translation>
    </message>
    <message>
        <source>O banco de dados recusou a operação: %1</source>
        <translation>La base de datos rechazó la operación: %1</translation>
    </message>
    <message>
        <source>O arquivo de retorno foi gravado em %1, mas não há programa que o abra neste computador.</source>
        <translation>El archivo de retorno se grabó en %1, pero no hay ningún programa que lo abra en este equipo.</translation>
    </message>
    <message>
        <source>O retorno %1 não tem arquivo gravado.</source>
        <translation>El retorno %1 no tiene archivo grabado.</translation>
    </message>
</context>
<context>
    <name>ConsultaClienteSefaz</name>
    <message>
        <source>o middleware NF-e (%1) não respondeu em %2 ms</source>
        <translation>el middleware NF-e (%1) no respondió en %2 ms</translation>
    </message>
    <message>
        <source>a conexão com o middleware NF-e (%1) foi recusada</source>
        <translation>la conexión con el middleware NF-e (%1) fue rechazada</translation>
    </message>
    <message>
        <source>o servidor do middleware NF-e (%1) não foi encontrado</source>
        <translation>no se encontró el servidor del middleware NF-e (%1)</translation>
    </message>
    <message>
        <source>o middleware NF-e (%1) fechou a conexão antes de responder</source>
        <translation>el middleware NF-e (%1) cerró la conexión antes de responder</translation>
    </message>
    <message>
        <source>a conexão segura (TLS) com o middleware NF-e (%1) falhou</source>
        <translation>falló la conexión segura (TLS) con el middleware NF-e (%1)</translation>
    </message>
    <message>
        <source>houve falha de rede ao chamar o middleware NF-e (%1)</source>
        <translation>hubo una falla de red al llamar al middleware NF-e (%1)</translation>
    </message>
    <message>
        <source>Atenção! %1 pedido(s) ficaram sem resposta da SEFAZ porque %2. Esses pedidos seguem na exportação sem a consulta.</source>
        <translation>¡Atención! %1 pedido(s) quedaron sin respuesta de la SEFAZ porque %2. Esos pedidos siguen en la exportación sin la consulta.</translation>
    </message>
    <message>
        <source>o middleware NF-e (%1) respondeu com o erro HTTP %2</source>
        <translation>el middleware NF-e (%1) respondió con el error HTTP %2</translation>
    </message>
    <message>
        <source>a consulta foi interrompida pelo usuário</source>
        <translation>el usuario interrumpió la consulta</translation>
    </message>
</context>
<context>
    <name>CrossDocking</name>
    <message>
        <source>Não é possível selecionar um Romaneio com o carregamento já iniciado!</source>
        <translation>¡No se puede seleccionar una carga cuya carga ya comenzó!</translation>
    </message>
    <message>
        <source>O romaneio %1 não existe.</source>
        <translation>La carga %1 no existe.</translation>
    </message>
    <message>
        <source>O romaneio %1 está em uso por outro planejador (outra sessão); nada foi alterado. Tente novamente quando ele terminar.</source>
        <translation>La carga %1 está en uso por otro planificador (otra sesión); no se modificó nada. Intente de nuevo cuando termine.</translation>
    </message>
</context>
<context>
    <name>EnvioVeiculos</name>
    <message>
        <source>Carga inicial de veículos (Ravex): %1 enviado(s), %2 recusado(s), %3 com falha, %4 deixado(s) por interrupção.</source>
        <translation>Carga inicial de vehículos (Ravex): %1 enviado(s), %2 rechazado(s), %3 con falla, %4 dejado(s) por interrupción.</translation>
    </message>
    <message>
        <source>Interrompido pelo usuário.</source>
        <translation>Interrumpido por el usuario.</translation>
    </message>
    <message>
        <source>Serviço Ravex: o veículo %1 não foi enviado: %2</source>
        <translation>Servicio Ravex: el vehículo %1 no fue enviado: %2</translation>
    </message>
</context>
<context>
    <name>ImportacaoRetorno</name>
    <message>
        <source>O pedido não é da empresa selecionada.</source>
        <translation>El pedido no es de la empresa seleccionada.</translation>
    </message>
    <message>
        <source>O pedido já está vinculado ao romaneio %1.</source>
        <translation>El pedido ya está vinculado a la carga %1.</translation>
    </message>
    <message>
        <source>O pedido está cancelado ou reprovado.</source>
        <translation>El pedido está cancelado o rechazado.</translation>
    </message>
    <message>
        <source>Veículo não cadastrado.</source>
        <translation>Vehículo no registrado.</translation>
    </message>
    <message>
        <source>Não foi configurado a Categoria de Viagem no Parametros de Vendas.</source>
        <translation>No se configuró la Categoría de Viaje en los Parámetros de Ventas.</translation>
    </message>
    <message>
        <source>Não Existe nenhuma Fornecedor vinculados a Empresa.</source>
        <translation>No existe ningún proveedor vinculado a la empresa.</translation>
    </message>
    <message>
        <source>Arquivo importado com sucesso!</source>
        <translation>¡Archivo importado con éxito!</translation>
    </message>
    <message>
        <source>Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor verique.</source>
        <translation>¡Los pedidos listados no se importaron, hay inconsistencias en los datos! Por favor, verifique.</translation>
    </message>
    <message>
        <source>Não foi possível importar o arquivo. Ocorreu o seguinte erro: </source>
        <translation>No fue posible importar el archivo. Ocurrió el siguiente error: </translation>
    </message>
    <message>
        <source>Atenção, todos os pedidos devem ter o mesmo idRoute.</source>
        <translation>Atención, todos los pedidos deben tener el mismo idRoute.</translation>
    </message>
    <message>
        <source>Linha %1: o pedido não pertence a nenhuma rota; a rota 0 no início do arquivo não abre carga.</source>
        <translation>Línea %1: el pedido no pertenece a ninguna ruta; la ruta 0 al inicio del archivo no abre carga.</translation>
    </message>
    <message>
        <source>Linha %1: o idRoute &apos;%2&apos; é diferente do idRoute &apos;%3&apos; do arquivo; todos os pedidos devem ter o mesmo idRoute.</source>
        <translation>Línea %1: el idRoute &apos;%2&apos; es distinto del idRoute &apos;%3&apos; del archivo; todos los pedidos deben tener el mismo idRoute.</translation>
    </message>
</context>
<context>
    <name>ImportacaoVisilog</name>
    <message>
        <source>Não foi Encontrada rotas Ativas nesse Período!</source>
        <translation>¡No se encontraron rutas activas en este período!</translation>
    </message>
    <message>
        <source>Placa não Cadastrada para a Rota: </source>
        <translation>Placa no registrada para la ruta: </translation>
    </message>
    <message>
        <source>A placa &quot;%1&quot; da rota %2 tem mais de 10 caracteres.</source>
        <translation>La placa &quot;%1&quot; de la ruta %2 tiene más de 10 caracteres.</translation>
    </message>
    <message>
        <source>A parada %1 da rota %2 não tem número de pedido.</source>
        <translation>La parada %1 de la ruta %2 no tiene número de pedido.</translation>
    </message>
    <message>
        <source>A parada %1 da rota %2 tem um número de pedido inválido: %3</source>
        <translation>La parada %1 de la ruta %2 tiene un número de pedido no válido: %3</translation>
    </message>
    <message>
        <source>O código de rota &quot;%1&quot; do pedido tem mais de 20 caracteres.</source>
        <translation>El código de ruta &quot;%1&quot; del pedido tiene más de 20 caracteres.</translation>
    </message>
    <message>
        <source>A resposta do serviço de rotas não é uma lista de rotas em JSON: %1</source>
        <translation>La respuesta del servicio de rutas no es una lista de rutas en JSON: %1</translation>
    </message>
    <message>
        <source>A rota %1 da lista não é um objeto JSON.</source>
        <translation>La ruta %1 de la lista no es un objeto JSON.</translation>
    </message>
    <message>
        <source>A rota %1 da lista (código %2) não tem o campo ROT_PLACA.</source>
        <translation>La ruta %1 de la lista (código %2) no tiene el campo ROT_PLACA.</translation>
    </message>
    <message>
        <source>O campo ROT_LISTPED da rota %1 da lista (código %2) não é uma lista.</source>
        <translation>El campo ROT_LISTPED de la ruta %1 de la lista (código %2) no es una lista.</translation>
    </message>
    <message>
        <source>A parada %1 da rota %2 da lista não é um objeto JSON.</source>
        <translation>La parada %1 de la ruta %2 de la lista no es un objeto JSON.</translation>
    </message>
    <message>
        <source>As rotas lidas antes do erro ficaram importadas no retorno %1.</source>
        <translation>Las rutas leídas antes del error quedaron importadas en el retorno %1.</translation>
    </message>
    <message>
        <source>O pedido na rota %1 não tem sequência de entrega.</source>
        <translation>El pedido en la ruta %1 no tiene secuencia de entrega.</translation>
    </message>
    <message>
        <source>A sequência de entrega do pedido na rota %1 não é um número inteiro: &quot;%2&quot;.</source>
        <translation>La secuencia de entrega del pedido en la ruta %1 no es un número entero: &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>A sequência de entrega do pedido na rota %1 está fora do limite aceito: %2 (a rota tem %3 paradas).</source>
        <translation>La secuencia de entrega del pedido en la ruta %1 está fuera del límite aceptado: %2 (la ruta tiene %3 paradas).</translation>
    </message>
    <message>
        <source>Importação interrompida pelo usuário: %1 de %2 rota(s) importada(s); as demais ficam para a próxima importação.</source>
        <translation>Importación interrumpida por el usuario: %1 de %2 ruta(s) importada(s); las demás quedan para la próxima importación.</translation>
    </message>
</context>
<context>
    <name>ImpressaoGrade</name>
    <message>
        <source>Não foi possível iniciar a impressão.</source>
        <translation>No fue posible iniciar la impresión.</translation>
    </message>
    <message>
        <source>Impresso em %1</source>
        <translation>Impreso el %1</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>Período: %1 a %2</source>
        <translation>Período: %1 a %2</translation>
    </message>
</context>
<context>
    <name>LeituraRetorno</name>
    <message>
        <source>Linha %1, campo %2: &apos;%3&apos; não é um número válido.</source>
        <translation>Línea %1, campo %2: &apos;%3&apos; no es un número válido.</translation>
    </message>
    <message>
        <source>Linha %1: o arquivo não está na página de código %2 (%3).</source>
        <translation>Línea %1: el archivo no está en la página de códigos %2 (%3).</translation>
    </message>
    <message>
        <source>Não foi possível importar o arquivo!<byte value="xd"/>O arquivo selecionado não é válido. Cabeçalho com tamanho diferente de 90</source>
        <translation>¡No fue posible importar el archivo!<byte value="xd"/>El archivo seleccionado no es válido. Encabezado con tamaño distinto de 90</translation>
    </message>
    <message>
        <source>Não foi possível importar o arquivo!<byte value="xd"/>O arquivo selecionado não é um arquivo de retorno. Cabeçalho não inicia como HEADER</source>
        <translation>¡No fue posible importar el archivo!<byte value="xd"/>El archivo seleccionado no es un archivo de retorno. El encabezado no empieza con HEADER</translation>
    </message>
    <message>
        <source>entregas</source>
        <translation>entregas</translation>
    </message>
    <message>
        <source>km</source>
        <translation>km</translation>
    </message>
    <message>
        <source>pedágio</source>
        <translation>peaje</translation>
    </message>
    <message>
        <source>ordem de carregamento</source>
        <translation>orden de carga</translation>
    </message>
    <message>
        <source>cliente</source>
        <translation>cliente</translation>
    </message>
    <message>
        <source>pedido</source>
        <translation>pedido</translation>
    </message>
    <message>
        <source>data</source>
        <translation>fecha</translation>
    </message>
    <message>
        <source>Linha %1: &apos;%2&apos; não é uma data no formato AAAA-MM-DD.</source>
        <translation>Línea %1: &apos;%2&apos; no es una fecha en el formato AAAA-MM-DD.</translation>
    </message>
    <message>
        <source>Linha %1: &apos;%2&apos; não é uma data válida.</source>
        <translation>Línea %1: &apos;%2&apos; no es una fecha válida.</translation>
    </message>
    <message>
        <source>Linha %1: a placa &apos;%2&apos; tem mais de %3 caracteres.</source>
        <translation>Línea %1: la matrícula &apos;%2&apos; tiene más de %3 caracteres.</translation>
    </message>
    <message>
        <source>sequência</source>
        <translation>secuencia</translation>
    </message>
    <message>
        <source>rota</source>
        <translation>ruta</translation>
    </message>
    <message>
        <source>O arquivo não tem nenhuma linha de rota.</source>
        <translation>El archivo no tiene ninguna línea de ruta.</translation>
    </message>
    <message>
        <source>placa</source>
        <translation>matrícula</translation>
    </message>
    <message>
        <source>Linha %1, campo %2: o texto tem um caractere nulo (byte 0x00), que não pode ser gravado.</source>
        <translation>Línea %1, campo %2: el texto tiene un carácter nulo (byte 0x00), que no se puede grabar.</translation>
    </message>
    <message>
        <source>polyline</source>
        <translation>polilínea</translation>
    </message>
    <message>
        <source>código da rota</source>
        <translation>código de la ruta</translation>
    </message>
    <message>
        <source>idRoute</source>
        <translation>idRoute</translation>
    </message>
    <message>
        <source>ponto de interesse</source>
        <translation>punto de interés</translation>
    </message>
    <message>
        <source>latitude</source>
        <translation>latitud</translation>
    </message>
    <message>
        <source>longitude</source>
        <translation>longitud</translation>
    </message>
</context>
<context>
    <name>ListaPedidos</name>
    <message>
        <source>Pedido</source>
        <translation>Pedido</translation>
    </message>
    <message>
        <source>Cliente</source>
        <translation>Cliente</translation>
    </message>
    <message>
        <source>Nome Fantasia</source>
        <translation>Nombre comercial</translation>
    </message>
    <message>
        <source>Bairro</source>
        <translation>Barrio</translation>
    </message>
    <message>
        <source>Cidade</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Vendedor</source>
        <translation>Vendedor</translation>
    </message>
    <message>
        <source>Setor Entrega</source>
        <translation>Sector de entrega</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Emisión</translation>
    </message>
    <message>
        <source>Entrega</source>
        <translation>Entrega</translation>
    </message>
    <message>
        <source>Peso</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>Volumes</source>
        <translation>Bultos</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Gerar arquivo de Conferência no Excel</source>
        <translation>Generar archivo de verificación en Excel</translation>
    </message>
    <message>
        <source>Romaneio</source>
        <translation>Hoja de carga</translation>
    </message>
    <message>
        <source>Motivo</source>
        <translation>Motivo</translation>
    </message>
    <message>
        <source>Razão Social</source>
        <translation>Razón social</translation>
    </message>
    <message>
        <source>Região Venda</source>
        <translation>Región de venta</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>%1: %2 pedidos · Peso %3 · Volume %4 · Valor %5</source>
        <translation>%1: %2 pedidos · Peso %3 · Volumen %4 · Valor %5</translation>
    </message>
    <message>
        <source>Listados</source>
        <translation>Listados</translation>
    </message>
    <message>
        <source>Marcados</source>
        <translation>Marcados</translation>
    </message>
    <message>
        <source>Bloqueado na SEFAZ</source>
        <translation>Bloqueado en la SEFAZ</translation>
    </message>
    <message>
        <source>Em vermelho: pedidos cancelados ou reprovados depois do envio</source>
        <translation>En rojo: pedidos cancelados o rechazados después del envío</translation>
    </message>
    <message>
        <source>Lista ainda não localizada: clique em Localizar.</source>
        <translation>Lista aún no buscada: haga clic en Buscar.</translation>
    </message>
    <message>
        <source>%1: %2 pedido · Peso %3 · Volume %4 · Valor %5</source>
        <translation>%1: %2 pedido · Peso %3 · Volumen %4 · Valor %5</translation>
    </message>
    <message>
        <source>Exportar para Excel</source>
        <translation>Exportar a Excel</translation>
    </message>
</context>
<context>
    <name>MarcaRegistrosCarga</name>
    <message>
        <source>Desmarcando registros...</source>
        <translation>Desmarcando registros...</translation>
    </message>
    <message>
        <source>Selecionando registros...</source>
        <translation>Seleccionando registros...</translation>
    </message>
    <message>
        <source>Invertendo seleção de registros...</source>
        <translation>Invirtiendo selección de registros...</translation>
    </message>
    <message>
        <source>Coluna %1 não encontrada.</source>
        <translation>Columna %1 no encontrada.</translation>
    </message>
    <message>
        <source>Ocorreu o seguinte erro: %1</source>
        <translation>Se produjo el siguiente error: %1</translation>
    </message>
</context>
<context>
    <name>Modulo</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la del equipo local.</translation>
    </message>
</context>
<context>
    <name>MonitoramentoViagens</name>
    <message>
        <source>Atenção! Confirma o cancelamento?!</source>
        <translation>¡Atención! ¿Confirma la cancelación?!</translation>
    </message>
    <message>
        <source>Atenção viagem não liberada!</source>
        <translation>¡Atención, viaje no liberado!</translation>
    </message>
    <message>
        <source>Atenção Viagem Agendada, utilize a opção resolve!</source>
        <translation>¡Atención, viaje programado, utilice la opción Resuelve!</translation>
    </message>
    <message>
        <source>Atenção, Viagem Cancelada</source>
        <translation>Atención, viaje cancelado</translation>
    </message>
    <message>
        <source>Atenção, viagem não enviada, utilize o botão Envia</source>
        <translation>Atención, viaje no enviado, utilice el botón Envía</translation>
    </message>
    <message>
        <source>Viagem Liberada</source>
        <translation>Viaje liberado</translation>
    </message>
    <message>
        <source>Atenção Viagem Cancelada</source>
        <translation>Atención, viaje cancelado</translation>
    </message>
    <message>
        <source>Viagem em Liberação, utilize a opção Resolve</source>
        <translation>Viaje en liberación, utilice la opción Resuelve</translation>
    </message>
    <message>
        <source>Atenção Viagem Enviada!</source>
        <translation>¡Atención, viaje enviado!</translation>
    </message>
    <message>
        <source>Atenção, pedido %1 não possui id de monitoramento informado </source>
        <translation>Atención, el pedido %1 no tiene id de monitoreo informado </translation>
    </message>
    <message>
        <source>Atenção, pedido %1 não possui poi de monitoramento informado </source>
        <translation>Atención, el pedido %1 no tiene poi de monitoreo informado </translation>
    </message>
    <message>
        <source>Atenção! Etapa %1 (recurso %2) não disponível nesta versão do módulo</source>
        <translation>¡Atención! Etapa %1 (recurso %2) no disponible en esta versión del módulo</translation>
    </message>
    <message>
        <source>Atenção! %1 não disponível nesta versão do módulo</source>
        <translation>¡Atención! %1 no disponible en esta versión del módulo</translation>
    </message>
    <message>
        <source>Integração Monitoramento de Viagens..</source>
        <translation>Integración de monitoreo de viajes..</translation>
    </message>
    <message>
        <source>Envio da viagem ao Trafegus</source>
        <translation>Envío del viaje a Trafegus</translation>
    </message>
    <message>
        <source>Envio da viagem faturada ao Ravex</source>
        <translation>Envío del viaje facturado a Ravex</translation>
    </message>
    <message>
        <source>Envio de pedidos ao Ravex</source>
        <translation>Envío de pedidos a Ravex</translation>
    </message>
    <message>
        <source>Envio de veículo ao Ravex</source>
        <translation>Envío de vehículo a Ravex</translation>
    </message>
    <message>
        <source>Importação de rotas do Ravex (obterRotas)</source>
        <translation>Importación de rutas de Ravex (obterRotas)</translation>
    </message>
    <message>
        <source>Cancelamento de rota no Ravex (cancelarRota)</source>
        <translation>Cancelación de ruta en Ravex (cancelarRota)</translation>
    </message>
    <message>
        <source>Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento</source>
        <translation>Atención, API de comunicación con el sistema de monitoreo no configurada. Verifique en Parámetros Comerciales, pestaña Sistema Monitoreo</translation>
    </message>
    <message>
        <source>Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento</source>
        <translation>Atención, código PGR predeterminado para la comunicación con el sistema de monitoreo no configurado. Verifique en Parámetros Comerciales, pestaña Sistema Monitoreo</translation>
    </message>
</context>
<context>
    <name>MotorIntegracao</name>
    <message>
        <source>Atenção, recurso login não parametrizado no Console de Integração</source>
        <translation>Atención, recurso de inicio de sesión no configurado en la Consola de Integración</translation>
    </message>
    <message>
        <source>Atenção, recurso %1 não parametrizado na API %2, verifique no console de Integração.</source>
        <translation>Atención, recurso %1 no configurado en la API %2, verifique en la consola de Integración.</translation>
    </message>
    <message>
        <source>Erro ao executar %1</source>
        <translation>Error al ejecutar %1</translation>
    </message>
    <message>
        <source>o serviço recusou o pedido (HTTP %1)</source>
        <translation>el servicio rechazó la solicitud (HTTP %1)</translation>
    </message>
    <message>
        <source>a resposta do serviço veio incompleta ou ilegível (HTTP %1)</source>
        <translation>la respuesta del servicio llegó incompleta o ilegible (HTTP %1)</translation>
    </message>
</context>
<context>
    <name>ProcessaRetorno</name>
    <message>
        <source>Atenção! %1 romaneio(s) do retorno %2 levam mais do que o veículo comporta (nada foi recusado: a decisão é do planejador):</source>
        <translation>¡Atención! %1 carga(s) del retorno %2 llevan más de lo que el vehículo admite (no se rechazó nada: la decisión es del planificador):</translation>
    </message>
    <message>
        <source>Retorno %1 importado: %2 romaneio(s), %3 pedido(s).</source>
        <translation>Retorno %1 importado: %2 romaneo(s), %3 pedido(s).</translation>
    </message>
    <message>
        <source>Retorno %1 importado: %2 romaneio(s), %3 pedido(s); %4 pedido(s) recusado(s) (ver inconsistências).</source>
        <translation>Retorno %1 importado: %2 romaneo(s), %3 pedido(s); %4 pedido(s) rechazado(s) (ver inconsistencias).</translation>
    </message>
    <message>
        <source>Retorno não importado: %1 pedido(s) recusado(s) (ver inconsistências); nenhum romaneio foi gravado.</source>
        <translation>Retorno no importado: %1 pedido(s) rechazado(s) (ver inconsistencias); no se grabó ningún romaneo.</translation>
    </message>
    <message>
        <source>%1 inconsistência(s) sem pedido (veículo, despesa ou rota).</source>
        <translation>%1 inconsistencia(s) sin pedido (vehículo, gasto o ruta).</translation>
    </message>
    <message>
        <source>Retorno Ravex: %1 rota(s) importada(s), %2 romaneio(s), %3 pedido(s); %4 pedido(s) recusado(s).</source>
        <translation>Retorno Ravex: %1 ruta(s) importada(s), %2 romaneo(s), %3 pedido(s); %4 pedido(s) rechazado(s).</translation>
    </message>
    <message>
        <source>Atenção! %1 romaneio(s) desta importação levam mais do que o veículo comporta (nada foi recusado: a decisão é do planejador):</source>
        <translation>¡Atención! %1 romaneo(s) de esta importación llevan más de lo que el vehículo admite (nada fue rechazado: la decisión es del planificador):</translation>
    </message>
</context>
<context>
    <name>Protegido</name>
    <message>
        <source>Erro desconhecido.</source>
        <translation>Error desconocido.</translation>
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
        <translation>Carga %1</translation>
    </message>
    <message>
        <source>1 parada</source>
        <translation>1 parada</translation>
    </message>
    <message>
        <source>%1 paradas</source>
        <translation>%1 paradas</translation>
    </message>
    <message>
        <source>%1 sem coordenadas</source>
        <translation>%1 sin coordenadas</translation>
    </message>
    <message>
        <source>Sem coordenadas para desenhar a rota.</source>
        <translation>No hay coordenadas para dibujar la ruta.</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Pedido %1 — %2</source>
        <translation>Pedido %1 — %2</translation>
    </message>
    <message>
        <source>ver tudo</source>
        <translation>ver todo</translation>
    </message>
    <message>
        <source>ver romaneio</source>
        <translation>ver romaneio</translation>
    </message>
    <message>
        <source>Sem coordenadas: %1</source>
        <translation>Sin coordenadas: %1</translation>
    </message>
</context>
<context>
    <name>RelatorioInconsistencias</name>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Relación de inconsistencias de contabilización</translation>
    </message>
    <message>
        <source>Integração Roteirização</source>
        <translation>Integración de ruteo</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Não foi possível iniciar a impressão do relatório.</source>
        <translation>No fue posible iniciar la impresión del informe.</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Empresa:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <source>Emissão: %1</source>
        <translation>Emisión: %1</translation>
    </message>
    <message>
        <source>Pag.: %1</source>
        <translation>Pág.: %1</translation>
    </message>
</context>
<context>
    <name>Remessa</name>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA! É necessário configurar o &quot;Caminho Arquivo Exportação&quot; nos Parâmetros Venda aba &quot;Roteirização&quot;. Por favor verifique.</source>
        <translation>¡OPERACIÓN NO PERMITIDA! Es necesario configurar la &quot;Ruta del archivo de exportación&quot; en los Parámetros de Venta, pestaña &quot;Ruteo&quot;. Por favor, verifique.</translation>
    </message>
    <message>
        <source>O Arquivo informado já existe. 
Deseja sobrescrever o arquivo existente?</source>
        <translation>El archivo indicado ya existe. 
¿Desea sobrescribir el archivo existente?</translation>
    </message>
    <message>
        <source>Gerando Arquivo %1...</source>
        <translation>Generando archivo %1...</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Erro ao Salvar o arquivo no caminho %1</source>
        <translation>Error al guardar el archivo en la ruta %1</translation>
    </message>
    <message>
        <source>Não foi possível gerar o arquivo de remessa para %1! 
Ocorreu o seguinte erro: %2</source>
        <translation>¡No fue posible generar el archivo de envío de %1! 
Se produjo el siguiente error: %2</translation>
    </message>
    <message>
        <source>Não foi possível verificar o arquivo &quot;%1&quot;: %2</source>
        <translation>No fue posible verificar el archivo &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>O arquivo &quot;%1&quot; já existe.</source>
        <translation>El archivo &quot;%1&quot; ya existe.</translation>
    </message>
    <message>
        <source>Não foi possível criar o arquivo &quot;%1&quot;: %2</source>
        <translation>No fue posible crear el archivo &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo &quot;%1&quot;: %2</source>
        <translation>No fue posible escribir el archivo &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>O caractere &quot;%1&quot; não pode ser gravado na página de código %2 (%3, coluna %4).</source>
        <translation>El carácter &quot;%1&quot; no se puede escribir en la página de códigos %2 (%3, columna %4).</translation>
    </message>
    <message>
        <source>Texto com codificação inválida (%1, coluna %2).</source>
        <translation>Texto con codificación no válida (%1, columna %2).</translation>
    </message>
    <message>
        <source>A pasta de exportação não foi informada.</source>
        <translation>No se indicó la carpeta de exportación.</translation>
    </message>
    <message>
        <source>Não foi possível criar a pasta &quot;%1&quot;: %2</source>
        <translation>No fue posible crear la carpeta &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Não foi possível criar a pasta &quot;%1&quot;: já existe um arquivo com esse nome.</source>
        <translation>No fue posible crear la carpeta &quot;%1&quot;: ya existe un archivo con ese nombre.</translation>
    </message>
    <message>
        <source>Página de código desconhecida: %1.</source>
        <translation>Página de códigos desconocida: %1.</translation>
    </message>
    <message>
        <source>Gerando arquivo %1...</source>
        <translation>Generando archivo %1...</translation>
    </message>
    <message>
        <source>Arquivo gerado com sucesso!</source>
        <translation>¡Archivo generado con éxito!</translation>
    </message>
    <message>
        <source>Arquivos gerados com sucesso!</source>
        <translation>¡Archivos generados con éxito!</translation>
    </message>
    <message>
        <source>clientes</source>
        <translation>clientes</translation>
    </message>
    <message>
        <source>produtos</source>
        <translation>productos</translation>
    </message>
    <message>
        <source>pedidos</source>
        <translation>pedidos</translation>
    </message>
    <message>
        <source>veículos</source>
        <translation>vehículos</translation>
    </message>
</context>
<context>
    <name>RetornoRavex</name>
    <message>
        <source>Localizando Rotas</source>
        <translation>Buscando rutas</translation>
    </message>
    <message>
        <source>Nenhuma Roteirização Disponível...</source>
        <translation>Ningún ruteo disponible...</translation>
    </message>
    <message>
        <source>Rotas Localizadas</source>
        <translation>Rutas encontradas</translation>
    </message>
    <message>
        <source>Atenção! Falha na Atualização de Rotas</source>
        <translation>¡Atención! Falla en la actualización de rutas</translation>
    </message>
    <message>
        <source>Iniciando Roteirização</source>
        <translation>Iniciando ruteo</translation>
    </message>
    <message>
        <source>Roteirização id: %1 concluída...</source>
        <translation>Ruteo id: %1 concluido...</translation>
    </message>
    <message>
        <source>Localizando Ítens Rotas...</source>
        <translation>Buscando ítems de las rutas...</translation>
    </message>
    <message>
        <source>Atenção! Falha na Atualização de Ítens Rotas - </source>
        <translation>¡Atención! Falla en la actualización de ítems de rutas - </translation>
    </message>
    <message>
        <source>, verifique no console de integração</source>
        <translation>, verifique en la consola de integración</translation>
    </message>
    <message>
        <source>Atenção! Veículo não cadastrado, verifique no console de integração</source>
        <translation>¡Atención! Vehículo no registrado, verifique en la consola de integración</translation>
    </message>
    <message>
        <source>O Pedido %1 está cancelado e não será vinculado ao Romaneio %2</source>
        <translation>El pedido %1 está cancelado y no se vinculará a la carga %2</translation>
    </message>
    <message>
        <source>Cancelando Rota...</source>
        <translation>Cancelando ruta...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Cancelamento da Roteirização - </source>
        <translation>¡Atención! Falla en la cancelación del ruteo - </translation>
    </message>
    <message>
        <source>Cancelando Pedidos...</source>
        <translation>Cancelando pedidos...</translation>
    </message>
    <message>
        <source>Atenção! Falha na Atualização do Veículo - </source>
        <translation>¡Atención! Falla en la actualización del vehículo - </translation>
    </message>
    <message>
        <source>Roteirização Cancelada com sucesso...</source>
        <translation>Ruteo cancelado con éxito...</translation>
    </message>
    <message>
        <source>Rota %1 já importada no romaneio %2.</source>
        <translation>Ruta %1 ya importada en la carga %2.</translation>
    </message>
    <message>
        <source>Nenhum pedido da rota %1 pôde ser vinculado: o romaneio não foi criado.</source>
        <translation>Ningún pedido de la ruta %1 pudo vincularse: la carga no fue creada.</translation>
    </message>
    <message>
        <source>Atenção! %1 rota(s) não importada(s): a próxima execução consultará o mesmo período.</source>
        <translation>¡Atención! %1 ruta(s) no importada(s): la próxima ejecución consultará el mismo período.</translation>
    </message>
    <message>
        <source>Atenção! O retorno %1 não tem rota Ravex na empresa %2.</source>
        <translation>¡Atención! El retorno %1 no tiene ruta Ravex en la empresa %2.</translation>
    </message>
    <message>
        <source>Rota %1 já importada no retorno %2, sem romaneio: nenhum pedido passou.</source>
        <translation>Ruta %1 ya importada en el retorno %2, sin carga: ningún pedido pasó.</translation>
    </message>
    <message>
        <source>O pedido não é da empresa selecionada.</source>
        <translation>El pedido no es de la empresa seleccionada.</translation>
    </message>
    <message>
        <source>O pedido já está vinculado ao romaneio %1.</source>
        <translation>El pedido ya está vinculado a la carga %1.</translation>
    </message>
    <message>
        <source>O pedido se repete na rota e já foi vinculado ao romaneio %1.</source>
        <translation>El pedido se repite en la ruta y ya fue vinculado a la carga %1.</translation>
    </message>
    <message>
        <source>Pedido %1 recusado: %2</source>
        <translation>Pedido %1 rechazado: %2</translation>
    </message>
    <message>
        <source>Atenção! %1 pedido(s) recusado(s) ficaram fora dos romaneios: veja as inconsistências dos retornos na aba Roteirizados.</source>
        <translation>¡Atención! %1 pedido(s) rechazado(s) quedaron fuera de las cargas: vea las inconsistencias de los retornos en la pestaña Roteirizados.</translation>
    </message>
    <message>
        <source>Retorno Ravex: %1 rota(s) importada(s), %2 já importada(s), %3 recusada(s) por veículo não cadastrado, %4 com falha, %5 deixada(s) por interrupção.</source>
        <translation>Retorno Ravex: %1 ruta(s) importada(s), %2 ya importada(s), %3 rechazada(s) por vehículo no registrado, %4 con falla, %5 dejada(s) por interrupción.</translation>
    </message>
    <message>
        <source>Interrompido pelo usuário.</source>
        <translation>Interrumpido por el usuario.</translation>
    </message>
    <message>
        <source>Serviço Ravex: os itens da rota %1 não puderam ser buscados: %2</source>
        <translation>Servicio Ravex: no se pudieron obtener los ítems de la ruta %1: %2</translation>
    </message>
    <message>
        <source>Serviço Ravex: a lista de rotas não pôde ser buscada: %1</source>
        <translation>Servicio Ravex: no se pudo obtener la lista de rutas: %1</translation>
    </message>
</context>
<context>
    <name>RetornosRoteirizador</name>
    <message>
        <source>Não foi possível gravar o arquivo de retorno em %1: %2</source>
        <translation>No se pudo grabar el archivo de retorno en %1: %2</translation>
    </message>
</context>
<context>
    <name>ServicoVisilog</name>
    <message>
        <source>O serviço de rotas Visilog não está cadastrado: falta a API VISILOG com a URL do serviço.</source>
        <translation>El servicio de rutas Visilog no está registrado: falta la API VISILOG con la URL del servicio.</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog recusou a consulta: %1</source>
        <translation>El servicio de rutas Visilog rechazó la consulta: %1</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog respondeu com falha: %1</source>
        <translation>El servicio de rutas Visilog respondió con una falla: %1</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog não respondeu: %1</source>
        <translation>El servicio de rutas Visilog no respondió: %1</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog respondeu com o erro HTTP %1.</source>
        <translation>El servicio de rutas Visilog respondió con el error HTTP %1.</translation>
    </message>
    <message>
        <source>O serviço de rotas Visilog respondeu, mas não foi possível ler a resposta: %1</source>
        <translation>El servicio de rutas Visilog respondió, pero no fue posible leer la respuesta: %1</translation>
    </message>
    <message>
        <source>a resposta veio vazia.</source>
        <translation>la respuesta llegó vacía.</translation>
    </message>
    <message>
        <source>a resposta não é um XML válido (erro na linha %1, coluna %2).</source>
        <translation>la respuesta no es un XML válido (error en la línea %1, columna %2).</translation>
    </message>
    <message>
        <source>a resposta de %1 não traz o elemento %2.</source>
        <translation>la respuesta de %1 no trae el elemento %2.</translation>
    </message>
    <message>
        <source>a resposta passa do tamanho máximo aceito.</source>
        <translation>la respuesta supera el tamaño máximo aceptado.</translation>
    </message>
    <message>
        <source>a resposta não é uma resposta HTTP válida.</source>
        <translation>la respuesta no es una respuesta HTTP válida.</translation>
    </message>
    <message>
        <source>o tempo de espera pela resposta de %1 se esgotou.</source>
        <translation>se agotó el tiempo de espera de la respuesta de %1.</translation>
    </message>
    <message>
        <source>a conexão com %1 foi recusada.</source>
        <translation>la conexión con %1 fue rechazada.</translation>
    </message>
    <message>
        <source>%1 fechou a conexão antes de responder por completo.</source>
        <translation>%1 cerró la conexión antes de responder por completo.</translation>
    </message>
    <message>
        <source>o servidor de %1 não foi encontrado.</source>
        <translation>no se encontró el servidor de %1.</translation>
    </message>
    <message>
        <source>a conexão segura (TLS) com %1 falhou.</source>
        <translation>falló la conexión segura (TLS) con %1.</translation>
    </message>
    <message>
        <source>falha de rede ao chamar %1.</source>
        <translation>falla de red al llamar a %1.</translation>
    </message>
    <message>
        <source>O endereço do serviço de rotas Visilog não é uma URL http ou https válida: %1</source>
        <translation>La dirección del servicio de rutas Visilog no es una URL http o https válida: %1</translation>
    </message>
</context>
<context>
    <name>Sistema</name>
    <message>
        <source>arquivo ou pasta inexistente</source>
        <translation>archivo o carpeta inexistente</translation>
    </message>
    <message>
        <source>permissão negada</source>
        <translation>permiso denegado</translation>
    </message>
    <message>
        <source>parte do caminho não é uma pasta</source>
        <translation>parte de la ruta no es una carpeta</translation>
    </message>
    <message>
        <source>é uma pasta</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>o arquivo já existe</source>
        <translation>el archivo ya existe</translation>
    </message>
    <message>
        <source>não há espaço livre no disco</source>
        <translation>no hay espacio libre en el disco</translation>
    </message>
    <message>
        <source>a cota de disco acabou</source>
        <translation>se agotó la cuota de disco</translation>
    </message>
    <message>
        <source>o disco é somente leitura</source>
        <translation>el disco es de solo lectura</translation>
    </message>
    <message>
        <source>nome de arquivo longo demais</source>
        <translation>nombre de archivo demasiado largo</translation>
    </message>
    <message>
        <source>erro de entrada e saída</source>
        <translation>error de entrada y salida</translation>
    </message>
    <message>
        <source>arquivos abertos demais</source>
        <translation>demasiados archivos abiertos</translation>
    </message>
    <message>
        <source>o arquivo está em uso</source>
        <translation>el archivo está en uso</translation>
    </message>
</context>
<context>
    <name>TDataModule_Library</name>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;Todas&gt;</translation>
    </message>
    <message>
        <source>Sequence %1 não existe!</source>
        <translation>¡La secuencia %1 no existe!</translation>
    </message>
    <message>
        <source>Tipo de dado inválido!</source>
        <translation>¡Tipo de dato no válido!</translation>
    </message>
    <message>
        <source>Exportar dados do grid</source>
        <translation>Exportar datos de la grilla</translation>
    </message>
    <message>
        <source>Arquivo já existe. Deseja substituí-lo?</source>
        <translation>El archivo ya existe. ¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>Extensão de arquivo não suportada!</source>
        <translation>¡Extensión de archivo no admitida!</translation>
    </message>
    <message>
        <source>Exportação do grid concluída.</source>
        <translation>Exportación de la grilla concluida.</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados foi perdida.</source>
        <translation>Se perdió la conexión con la base de datos.</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados foi perdida durante &quot;%1&quot;.</source>
        <translation>Se perdió la conexión con la base de datos durante &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>TF_ConsultaClienteSefazMultiSelecao</name>
    <message>
        <source>HABILITADO</source>
        <translation>HABILITADO</translation>
    </message>
    <message>
        <source>BLOQUEADO</source>
        <translation>BLOQUEADO</translation>
    </message>
    <message>
        <source>ISENTO</source>
        <translation>EXENTO</translation>
    </message>
    <message>
        <source>***ERRO NA CONSULTA A SEFAZ***</source>
        <translation>***ERROR EN LA CONSULTA A LA SEFAZ***</translation>
    </message>
    <message>
        <source>SIM</source>
        <translation>SÍ</translation>
    </message>
    <message>
        <source>NÃO</source>
        <translation>NO</translation>
    </message>
    <message>
        <source>Consulta Cliente Sefaz</source>
        <translation>Consulta de clientes en la SEFAZ</translation>
    </message>
    <message>
        <source>Consultando Pedido...</source>
        <translation>Consultando pedido...</translation>
    </message>
    <message>
        <source>Pedido</source>
        <translation>Pedido</translation>
    </message>
    <message>
        <source>Cliente</source>
        <translation>Cliente</translation>
    </message>
    <message>
        <source>Situação Sefaz</source>
        <translation>Situación SEFAZ</translation>
    </message>
    <message>
        <source>Bloqueado</source>
        <translation>Bloqueado</translation>
    </message>
    <message>
        <source>Consultando o Pedido... </source>
        <translation>Consultando el pedido... </translation>
    </message>
    <message>
        <source>Consulta concluída: %1 pedido(s), %2 bloqueado(s), %3 não consultado(s).</source>
        <translation>Consulta concluida: %1 pedido(s), %2 bloqueado(s), %3 no consultado(s).</translation>
    </message>
    <message>
        <source>Consulta interrompida pelo usuário: %1 pedido(s), %2 bloqueado(s), %3 não consultado(s).</source>
        <translation>Consulta interrumpida por el usuario: %1 pedido(s), %2 bloqueado(s), %3 no consultado(s).</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un título&gt;</translation>
    </message>
</context>
<context>
    <name>TF_ImportacaoPathFindRotas</name>
    <message>
        <source>Importação Pathfind Inconsistências</source>
        <translation>Importación PathFind Inconsistencias</translation>
    </message>
</context>
<context>
    <name>TF_ImportacaoRoadnetRotas</name>
    <message>
        <source>Importação Roadnet Inconsistências</source>
        <translation>Importación Roadnet Inconsistencias</translation>
    </message>
</context>
<context>
    <name>TF_ImportacaoRotasArquivo</name>
    <message>
        <source>Exportar</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Pedido</source>
        <translation>Pedido</translation>
    </message>
    <message>
        <source>Placa</source>
        <translation>Matrícula</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>TF_ImportacaoVisilogRotas</name>
    <message>
        <source>Importação de Rotas Visilog</source>
        <translation>Importación de rutas Visilog</translation>
    </message>
</context>
<context>
    <name>TF_IntegracaoMonitoramentoViagens</name>
    <message>
        <source>Integração Monitoramento de Viagens</source>
        <translation>Integración de monitoreo de viajes</translation>
    </message>
    <message>
        <source>Romaneio:</source>
        <translation>Hoja de carga:</translation>
    </message>
    <message>
        <source>Transportador:</source>
        <translation>Transportista:</translation>
    </message>
    <message>
        <source>Placa:</source>
        <translation>Matrícula:</translation>
    </message>
    <message>
        <source> Progresso </source>
        <translation> Progreso </translation>
    </message>
    <message>
        <source>Operações</source>
        <translation>Operaciones</translation>
    </message>
    <message>
        <source>Envia</source>
        <translation>Envía</translation>
    </message>
    <message>
        <source>Resolve</source>
        <translation>Resuelve</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancela</translation>
    </message>
    <message>
        <source>Envia Carga</source>
        <translation>Envía carga</translation>
    </message>
    <message>
        <source>Processa Retorno</source>
        <translation>Procesa retorno</translation>
    </message>
    <message>
        <source>Cancelar Rotas</source>
        <translation>Cancelar rutas</translation>
    </message>
    <message>
        <source>Envia Pedidos</source>
        <translation>Envía pedidos</translation>
    </message>
</context>
<context>
    <name>TF_IntegracaoPedidosRoteirizacao</name>
    <message>
        <source>Integração Roteirização</source>
        <translation>Integración de ruteo</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>Localizar Pedidos</source>
        <translation>Buscar pedidos</translation>
    </message>
    <message>
        <source>&amp;Gerar</source>
        <translation>&amp;Generar</translation>
    </message>
    <message>
        <source>Gerar Arquivo Exportação</source>
        <translation>Generar archivo de exportación</translation>
    </message>
    <message>
        <source>&amp;Processar Retorno</source>
        <translation>&amp;Procesar retorno</translation>
    </message>
    <message>
        <source>Processar Arquivo de Retorno</source>
        <translation>Procesar archivo de retorno</translation>
    </message>
    <message>
        <source>Pedidos</source>
        <translation>Pedidos</translation>
    </message>
    <message>
        <source>Carga Inicial</source>
        <translation>Carga inicial</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Período</source>
        <translation>Período</translation>
    </message>
    <message>
        <source>Pendentes</source>
        <translation>Pendientes</translation>
    </message>
    <message>
        <source>Inconsistentes</source>
        <translation>Inconsistentes</translation>
    </message>
    <message>
        <source>Enviados</source>
        <translation>Enviados</translation>
    </message>
    <message>
        <source>Roteirizados</source>
        <translation>Ruteados</translation>
    </message>
    <message>
        <source>Enviar</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão</source>
        <translation>¡ATENCIÓN! No hay datos inconsistentes visibles para imprimir</translation>
    </message>
    <message>
        <source>Integração Pedidos Roteirizador</source>
        <translation>Integración de pedidos con el ruteador</translation>
    </message>
    <message>
        <source>Integração Pedidos - Visilog</source>
        <translation>Integración de pedidos - Visilog</translation>
    </message>
    <message>
        <source>Integração Pedidos Pathfind</source>
        <translation>Integración de pedidos con Pathfind</translation>
    </message>
    <message>
        <source>Integração Pedidos Ravex 2.0</source>
        <translation>Integración de pedidos con Ravex 2.0</translation>
    </message>
    <message>
        <source>Integração Pedidos Roadnet</source>
        <translation>Integración de pedidos con Roadnet</translation>
    </message>
    <message>
        <source>Data inicial</source>
        <translation>Fecha inicial</translation>
    </message>
    <message>
        <source>Data final</source>
        <translation>Fecha final</translation>
    </message>
    <message>
        <source>Enviar os pedidos marcados ao roteirizador</source>
        <translation>Enviar los pedidos marcados al ruteador</translation>
    </message>
    <message>
        <source>O período começa (%1) depois de terminar (%2). Corrija as datas e clique em Localizar novamente.</source>
        <translation>El período empieza (%1) después de terminar (%2). Corrija las fechas y haga clic en Buscar de nuevo.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias contables</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>Nenhuma impressora instalada para imprimir o relatório.</source>
        <translation>No hay ninguna impresora instalada para imprimir el informe.</translation>
    </message>
</context>
<context>
    <name>TF_RoteirizadosDetalhes</name>
    <message>
        <source>Pedidos Detalhes</source>
        <translation>Detalle de pedidos</translation>
    </message>
    <message>
        <source>Retorno: </source>
        <translation>Retorno: </translation>
    </message>
    <message>
        <source>Romaneio</source>
        <translation>Carga</translation>
    </message>
    <message>
        <source>Cross Docking</source>
        <translation>Cross docking</translation>
    </message>
    <message>
        <source>ID Ravex</source>
        <translation>ID Ravex</translation>
    </message>
    <message>
        <source>Data Saída</source>
        <translation>Fecha salida</translation>
    </message>
    <message>
        <source>Hora Saída</source>
        <translation>Hora salida</translation>
    </message>
    <message>
        <source>Placa</source>
        <translation>Matrícula</translation>
    </message>
    <message>
        <source>Modelo</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Proprietário</source>
        <translation>Propietario</translation>
    </message>
    <message>
        <source>Carregamento Iniciado</source>
        <translation>Carga iniciada</translation>
    </message>
    <message>
        <source>Pedido</source>
        <translation>Pedido</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Emisión</translation>
    </message>
    <message>
        <source>Cliente</source>
        <translation>Cliente</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Ordem</source>
        <translation>Orden</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Peso (kg)</source>
        <translation>Peso (kg)</translation>
    </message>
    <message>
        <source>Volume (m³)</source>
        <translation>Volumen (m³)</translation>
    </message>
    <message>
        <source>Capacidade (kg)</source>
        <translation>Capacidad (kg)</translation>
    </message>
    <message>
        <source>Capacidade (m³)</source>
        <translation>Capacidad (m³)</translation>
    </message>
    <message>
        <source>Uso Peso %</source>
        <translation>Uso Peso %</translation>
    </message>
    <message>
        <source>Uso Volume %</source>
        <translation>Uso Volumen %</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>TravaRomaneio</name>
    <message>
        <source>Atenção! O romaneio %1 está em uso por outro planejador (outra sessão); nada foi enviado. Tente novamente quando ele terminar.</source>
        <translation>¡Atención! La carga %1 está en uso por otro planificador (otra sesión); no se envió nada. Intente de nuevo cuando él termine.</translation>
    </message>
</context>
<context>
    <name>ViagemPathFind</name>
    <message>
        <source>Enviando Carregamento dos Pedidos</source>
        <translation>Enviando carga de los pedidos</translation>
    </message>
    <message>
        <source>Carregamento de Pedidos confirmado</source>
        <translation>Carga de pedidos confirmada</translation>
    </message>
    <message>
        <source>Atenção! Falha na Confirmação do Carregamento de Pedidos - </source>
        <translation>¡Atención! Falla en la confirmación de la carga de pedidos - </translation>
    </message>
    <message>
        <source>, verique no console de integração</source>
        <translation>, verifique en la consola de integración</translation>
    </message>
    <message>
        <source>Enviando Liberação de Viagem</source>
        <translation>Enviando liberación de viaje</translation>
    </message>
    <message>
        <source>Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada pelo sistema de monitoramento</source>
        <translation>Liberación de viaje enviada, utilice el botón Resolve para verificar si el viaje fue liberado por el sistema de monitoreo</translation>
    </message>
    <message>
        <source>Atenção! Falha na Liberação da Viagem - </source>
        <translation>¡Atención! Falla en la liberación del viaje - </translation>
    </message>
    <message>
        <source>Consultando Liberação de Viagem</source>
        <translation>Consultando liberación de viaje</translation>
    </message>
    <message>
        <source>Processo de Liberação de Viagem Concluído</source>
        <translation>Proceso de liberación de viaje concluido</translation>
    </message>
    <message>
        <source>Processo de Liberação Viagem pendente no Pathfind</source>
        <translation>Proceso de liberación de viaje pendiente en Pathfind</translation>
    </message>
    <message>
        <source>Cancelando Liberação de Viagem</source>
        <translation>Cancelando liberación de viaje</translation>
    </message>
    <message>
        <source>Liberação de Viagem Cancelada</source>
        <translation>Liberación de viaje cancelada</translation>
    </message>
    <message>
        <source>Atenção! Falha no Cancelamento da Liberação da Viagem - </source>
        <translation>¡Atención! Falla en la cancelación de la liberación del viaje - </translation>
    </message>
</context>
<context>
    <name>ViagemRavex</name>
    <message>
        <source>, verifique no console de integração</source>
        <translation>, verifique en la consola de integración</translation>
    </message>
    <message>
        <source>, verique no console de integração</source>
        <translation>, verifique en la consola de integración</translation>
    </message>
    <message>
        <source>Atenção! Romaneio %1 não pode ser integrado com Ravex: cancelado, de transbordo ou com nota de devolução</source>
        <translation>¡Atención! La carga %1 no se puede integrar con Ravex: cancelada, de transbordo o con nota de devolución</translation>
    </message>
    <message>
        <source>Viagem já está integrado com Ravex</source>
        <translation>El viaje ya está integrado con Ravex</translation>
    </message>
    <message>
        <source>Localizando Entrega: </source>
        <translation>Buscando entrega: </translation>
    </message>
    <message>
        <source>Enviando Entrega</source>
        <translation>Enviando entrega</translation>
    </message>
    <message>
        <source>Entrega já está integrado com Ravex</source>
        <translation>La entrega ya está integrada con Ravex</translation>
    </message>
    <message>
        <source>Entrega do pedido: %1 já está integrado com Ravex</source>
        <translation>La entrega del pedido %1 ya está integrada con Ravex</translation>
    </message>
    <message>
        <source>Entrega do pedido: </source>
        <translation>Entrega del pedido: </translation>
    </message>
    <message>
        <source>Enviando Notas Fiscais</source>
        <translation>Enviando facturas</translation>
    </message>
    <message>
        <source>Nota Fiscal Documento: %1 Série: %2</source>
        <translation>Factura documento: %1 Serie: %2</translation>
    </message>
    <message>
        <source> já está integrado com Ravex</source>
        <translation> ya está integrada con Ravex</translation>
    </message>
    <message>
        <source>Verificando Itens Pendentes de Nota Fiscal Integrada</source>
        <translation>Verificando ítems pendientes de factura integrada</translation>
    </message>
    <message>
        <source>Notas Fiscal Concluída</source>
        <translation>Facturas concluidas</translation>
    </message>
    <message>
        <source>Item Nota Fiscal: %1 já está integrado com Ravex</source>
        <translation>Ítem de factura: %1 ya está integrado con Ravex</translation>
    </message>
    <message>
        <source>Item Nota Fiscal: </source>
        <translation>Ítem de factura: </translation>
    </message>
    <message>
        <source>Localizando Viagem Faturada</source>
        <translation>Buscando viaje facturado</translation>
    </message>
    <message>
        <source>Viagem Faturada encontrada</source>
        <translation>Viaje facturado encontrado</translation>
    </message>
    <message>
        <source>Viagem Faturada não encontrada</source>
        <translation>Viaje facturado no encontrado</translation>
    </message>
    <message>
        <source>Atenção! Falha no Localiza Viagem Faturada - </source>
        <translation>¡Atención! Falla al buscar el viaje facturado - </translation>
    </message>
    <message>
        <source>Enviando Viagem Faturada</source>
        <translation>Enviando viaje facturado</translation>
    </message>
    <message>
        <source>Viagem Faturada enviada com sucesso</source>
        <translation>Viaje facturado enviado con éxito</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Viagem Faturada - </source>
        <translation>¡Atención! Falla en el envío del viaje facturado - </translation>
    </message>
    <message>
        <source>Entrega encontrada</source>
        <translation>Entrega encontrada</translation>
    </message>
    <message>
        <source>Entrega não encontrada</source>
        <translation>Entrega no encontrada</translation>
    </message>
    <message>
        <source>Atenção! Falha no Localiza Entrega - </source>
        <translation>¡Atención! Falla en la localización de la entrega - </translation>
    </message>
    <message>
        <source>Entrega enviada com sucesso</source>
        <translation>Entrega enviada con éxito</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Entrega - </source>
        <translation>¡Atención! Falla en el envío de la entrega - </translation>
    </message>
    <message>
        <source>Nota Fiscal enviada com sucesso</source>
        <translation>Factura enviada con éxito</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Notas Fiscais - </source>
        <translation>¡Atención! Falla en el envío de las facturas - </translation>
    </message>
    <message>
        <source>Enviando Itens da Nota Fiscal</source>
        <translation>Enviando ítems de la factura</translation>
    </message>
    <message>
        <source>Itens da Nota Fiscal enviado com sucesso...</source>
        <translation>Ítems de la factura enviados con éxito...</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Itens da Nota Fiscal - </source>
        <translation>¡Atención! Falla en el envío de los ítems de la factura - </translation>
    </message>
    <message>
        <source>Cancelando Viagem Faturada</source>
        <translation>Cancelando viaje facturado</translation>
    </message>
    <message>
        <source>Viagem Faturada cancelada com sucesso</source>
        <translation>Viaje facturado cancelado con éxito</translation>
    </message>
    <message>
        <source>Atenção! Falha no Cancelamento da Viagem Faturada - </source>
        <translation>¡Atención! Falla en la cancelación del viaje facturado - </translation>
    </message>
</context>
<context>
    <name>ViagemTrafegus</name>
    <message>
        <source>Buscando veículo</source>
        <translation>Buscando vehículo</translation>
    </message>
    <message>
        <source>Veículo encontrado, iniciando atualização do veículo</source>
        <translation>Vehículo encontrado, iniciando actualización del vehículo</translation>
    </message>
    <message>
        <source>Veículo não encontrado, iniciando inclusão do veículo</source>
        <translation>Vehículo no encontrado, iniciando inclusión del vehículo</translation>
    </message>
    <message>
        <source>Atenção! Falha na Busca de Veículo - </source>
        <translation>¡Atención! Falla en la búsqueda de vehículo - </translation>
    </message>
    <message>
        <source>Enviando veículo</source>
        <translation>Enviando vehículo</translation>
    </message>
    <message>
        <source>Veículo enviado com sucesso!</source>
        <translation>¡Vehículo enviado con éxito!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Veículo - </source>
        <translation>¡Atención! Falla en el envío del vehículo - </translation>
    </message>
    <message>
        <source>Buscando motorista</source>
        <translation>Buscando conductor</translation>
    </message>
    <message>
        <source>Motorista encontrado, iniciando atualização do motorista</source>
        <translation>Conductor encontrado, iniciando actualización del conductor</translation>
    </message>
    <message>
        <source>Motorista não encontrado, iniciando inclusão do motorista</source>
        <translation>Conductor no encontrado, iniciando inclusión del conductor</translation>
    </message>
    <message>
        <source>Atenção! Falha na Busca de Motorista - </source>
        <translation>¡Atención! Falla en la búsqueda de conductor - </translation>
    </message>
    <message>
        <source>Enviando Motorista</source>
        <translation>Enviando conductor</translation>
    </message>
    <message>
        <source>Motorista enviado com sucesso!</source>
        <translation>¡Conductor enviado con éxito!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Motorista - </source>
        <translation>¡Atención! Falla en el envío del conductor - </translation>
    </message>
    <message>
        <source>Buscando Ajudante</source>
        <translation>Buscando ayudante</translation>
    </message>
    <message>
        <source>Ajudante encontrado, iniciando atualização do ajudante</source>
        <translation>Ayudante encontrado, iniciando actualización del ayudante</translation>
    </message>
    <message>
        <source>Ajudante não encontrado, iniciando inclusão do ajudante</source>
        <translation>Ayudante no encontrado, iniciando inclusión del ayudante</translation>
    </message>
    <message>
        <source>Atenção! Falha na Busca do Ajudante - </source>
        <translation>¡Atención! Falla en la búsqueda del ayudante - </translation>
    </message>
    <message>
        <source>Enviando ajudante</source>
        <translation>Enviando ayudante</translation>
    </message>
    <message>
        <source>Ajudante enviado com sucesso!</source>
        <translation>¡Ayudante enviado con éxito!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Ajudante - </source>
        <translation>¡Atención! Falla en el envío del ayudante - </translation>
    </message>
    <message>
        <source>Buscando Transportador</source>
        <translation>Buscando transportista</translation>
    </message>
    <message>
        <source>Transportador encontrado</source>
        <translation>Transportista encontrado</translation>
    </message>
    <message>
        <source>Transportador não encontrado, iniciando inclusão do transportador</source>
        <translation>Transportista no encontrado, iniciando inclusión del transportista</translation>
    </message>
    <message>
        <source>Atenção! Falha na Busca do Transportador - </source>
        <translation>¡Atención! Falla en la búsqueda del transportista - </translation>
    </message>
    <message>
        <source>Enviando Transportador</source>
        <translation>Enviando transportista</translation>
    </message>
    <message>
        <source>Transportador enviado com sucesso!</source>
        <translation>¡Transportista enviado con éxito!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio do Transportador - </source>
        <translation>¡Atención! Falla en el envío del transportista - </translation>
    </message>
    <message>
        <source>Enviando Viagem</source>
        <translation>Enviando viaje</translation>
    </message>
    <message>
        <source>Viagem enviado com sucesso!</source>
        <translation>¡Viaje enviado con éxito!</translation>
    </message>
    <message>
        <source>Atenção! Falha no Envio de Viagem - </source>
        <translation>¡Atención! Falla en el envío del viaje - </translation>
    </message>
    <message>
        <source>Efetivando Viagem</source>
        <translation>Efectivando viaje</translation>
    </message>
    <message>
        <source>Viagem Efetivada com sucesso!</source>
        <translation>¡Viaje efectivado con éxito!</translation>
    </message>
    <message>
        <source>Atenção! Falha na efetivação da viagem - </source>
        <translation>¡Atención! Falla en la efectivación del viaje - </translation>
    </message>
    <message>
        <source>CancelarViagem</source>
        <translation>Cancelar viaje</translation>
    </message>
    <message>
        <source>Viagem Cancelada com sucesso!</source>
        <translation>¡Viaje cancelado con éxito!</translation>
    </message>
    <message>
        <source>Atenção! Falha no cancelamento da viagem - </source>
        <translation>¡Atención! Falla en la cancelación del viaje - </translation>
    </message>
    <message>
        <source>, verique no console de integração</source>
        <translation>, verifique en la consola de integración</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Não</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Abortar</source>
        <translation>Anular</translation>
    </message>
    <message>
        <source>Repetir</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Ignorar</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo &quot;%1&quot;: %2</source>
        <translation>No fue posible leer el archivo &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>O arquivo &quot;%1&quot; é grande demais: o limite é de %2 bytes.</source>
        <translation>El archivo &quot;%1&quot; es demasiado grande: el límite es de %2 bytes.</translation>
    </message>
    <message>
        <source>não é um arquivo comum</source>
        <translation>no es un archivo común</translation>
    </message>
    <message>
        <source>o servidor respondeu HTTP %1</source>
        <translation>el servidor respondió HTTP %1</translation>
    </message>
    <message>
        <source>conexão recusada (%1)</source>
        <translation>conexión rechazada (%1)</translation>
    </message>
    <message>
        <source>o servidor fechou a conexão antes de uma resposta completa (%1)</source>
        <translation>el servidor cerró la conexión antes de una respuesta completa (%1)</translation>
    </message>
    <message>
        <source>servidor não encontrado (%1)</source>
        <translation>servidor no encontrado (%1)</translation>
    </message>
    <message>
        <source>o tempo de espera pela resposta acabou (%1)</source>
        <translation>se agotó el tiempo de espera de la respuesta (%1)</translation>
    </message>
    <message>
        <source>a conexão segura (TLS) falhou (%1)</source>
        <translation>la conexión segura (TLS) falló (%1)</translation>
    </message>
    <message>
        <source>redirecionamento para um endereço menos seguro recusado (%1)</source>
        <translation>redirección a una dirección menos segura rechazada (%1)</translation>
    </message>
    <message>
        <source>erro de rede (%1)</source>
        <translation>error de red (%1)</translation>
    </message>
    <message>
        <source>nenhum certificado PEM pôde ser lido de &quot;%1&quot;</source>
        <translation>no se pudo leer ningún certificado PEM de &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Não foi possível gravar &quot;%1&quot;: %2</source>
        <translation>No fue posible grabar &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>a pasta de trabalho não tem planilha</source>
        <translation>el libro no tiene ninguna hoja</translation>
    </message>
    <message>
        <source>mais de %1 estilos de célula diferentes</source>
        <translation>más de %1 estilos de celda distintos</translation>
    </message>
    <message>
        <source>a planilha &apos;%1&apos; passa de %2 linhas ou %3 colunas, mais do que um arquivo .xls comporta (o formato .xlsx comporta)</source>
        <translation>la hoja &apos;%1&apos; supera las %2 filas o %3 columnas, más de lo que admite un archivo .xls (el formato .xlsx lo admite)</translation>
    </message>
    <message>
        <source>Não foi possível criar uma pasta temporária em %1</source>
        <translation>No fue posible crear una carpeta temporal en %1</translation>
    </message>
    <message>
        <source>Não foi possível ler de volta %1</source>
        <translation>No fue posible volver a leer %1</translation>
    </message>
    <message>
        <source>a biblioteca de planilhas não pôde criar a pasta de trabalho</source>
        <translation>la biblioteca de hojas de cálculo no pudo crear el libro</translation>
    </message>
    <message>
        <source>não foi possível acrescentar a planilha &apos;%1&apos;</source>
        <translation>no fue posible agregar la hoja &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Contém o texto</source>
        <translation>Contiene el texto</translation>
    </message>
    <message>
        <source>(Vazios)</source>
        <translation>(Vacíos)</translation>
    </message>
    <message>
        <source>Limpar</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>limpar filtros</source>
        <translation>limpiar filtros</translation>
    </message>
    <message>
        <source>contém &quot;%1&quot;</source>
        <translation>contiene &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Filtro: %1</source>
        <translation>Filtro: %1</translation>
    </message>
    <message>
        <source>%1 de %2 · %3</source>
        <translation>%1 de %2 · %3</translation>
    </message>
    <message>
        <source>Cancelando…</source>
        <translation>Cancelando…</translation>
    </message>
</context>
</TS>
