#pragma once

#include <QComboBox>

#include "platform/core/value.h"

namespace platform::db {
class Query;
}

namespace integracao {

// The company box: a lookup of the company list (Q_Empresa) that shows its
// RAZAO_SOCIAL and keeps CODIGO_EMPRESA as its key value. Choosing a company
// also makes it the current row of the list. The key value may hold a company
// the list does not have; the box then shows no text.
class CaixaEmpresa : public QComboBox {
    Q_OBJECT
public:
    CaixaEmpresa(platform::db::Query& empresas, QWidget* parent = nullptr);

    platform::Value keyValue() const { return chave_; }
    // Positions the box and the list on the company when it is listed.
    void setKeyValue(const platform::Value& codigo);

signals:
    // The user chose a company (with the list or the keyboard); the key value
    // and the list's current row already follow the choice.
    void closeUp();

private:
    void recarrega();
    void escolhida(int indice);

    platform::db::Query& empresas_;
    platform::Value chave_;
};

}  // namespace integracao
