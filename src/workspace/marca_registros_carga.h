#pragma once

class QWidget;

namespace platform::db {
class Query;
}
namespace platform::ui {
class DataGrid;
class Dialogs;
class ProgressPanel;
}  // namespace platform::ui

namespace integracao {

// Modes of MarcaRegistrosCarga.
enum : int { kDesmarcar = 0, kSelecionar = 1, kInverter = 2 };
// Kinds of initial-load grid: rows are found in the dataset by
// CODIGO_GRUPO;CODIGO_FAMILIA (products) or by CODIGO (vehicles).
enum : int { kGradeProdutos = 1, kGradeVeiculos = 2 };

// Ticks (mode 1), clears (0) or inverts (2) SELECIONADO on the dataset
// record of every row the grid view shows, first to last, with the progress
// panel showing what it does and the row it is on. Each row's key is read from
// the view's displayed text of its hidden key columns and located in the
// dataset; a row not found is skipped. The dataset's display updates are
// suspended meanwhile and the focus leaves the window's controls. Any error
// ends the loop with the message "Ocorreu o seguinte erro: " and the error's
// text; the panel is hidden in every case.
void MarcaRegistrosCarga(QWidget& janela, platform::ui::ProgressPanel& progresso,
                         platform::ui::Dialogs& dialogs, platform::ui::DataGrid& visao, int modo,
                         int tipoGrade, platform::db::Query& dados);

}  // namespace integracao
