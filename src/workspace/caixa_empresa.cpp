/*
 * Mirrors the rows of a query in a combo box, where box index i stands for row i and record i + 1,
 * and keeps the key apart from the selection.
 */
#include "workspace/caixa_empresa.h"

#include "platform/db/query.h"

namespace integracao {

CaixaEmpresa::CaixaEmpresa(platform::db::Query& empresas, QWidget* parent)
    : QComboBox(parent), empresas_(empresas) {
    setObjectName(QStringLiteral("cmbEmpresa"));
    setMinimumWidth(320);
    // As wide as the longest company name.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(&empresas_, &platform::db::Query::dataReset, this, &CaixaEmpresa::recarrega);
    connect(this, &QComboBox::activated, this, &CaixaEmpresa::escolhida);
}

// The blocker silences the box while it is refilled. The key outlives a closed list:
// setKeyValue(chave_) selects it again once there are rows.
void CaixaEmpresa::recarrega() {
    const QSignalBlocker bloqueio(this);
    clear();
    if (!empresas_.active()) {
        return;
    }
    const int codigo = empresas_.fieldIndex("CODIGO_EMPRESA");
    const int nome = empresas_.fieldIndex("RAZAO_SOCIAL");
    for (int linha = 0; linha < empresas_.recordCount(); ++linha) {
        addItem(QString::fromStdString(empresas_.value(linha, nome).toString()),
                QVariant::fromValue(empresas_.value(linha, codigo).toInt()));
    }
    setKeyValue(chave_);
}

// With companies 10, 20 and 30, code 20 gives index 1 and record 2. A null or unlisted code is
// still stored, clears the selection and leaves the query's current row alone.
void CaixaEmpresa::setKeyValue(const platform::Value& codigo) {
    chave_ = codigo;
    int indice = -1;
    if (!codigo.isNull() && empresas_.active()) {
        for (int linha = 0; linha < count(); ++linha) {
            if (itemData(linha).toLongLong() == codigo.toInt()) {
                indice = linha;
                break;
            }
        }
    }
    const QSignalBlocker bloqueio(this);
    setCurrentIndex(indice);
    if (indice >= 0) {
        empresas_.setRecNo(indice + 1);
    }
}

void CaixaEmpresa::escolhida(int indice) {
    if (indice < 0 || indice >= count()) {
        return;
    }
    chave_ = platform::Value(static_cast<long long>(itemData(indice).toLongLong()));
    empresas_.setRecNo(indice + 1);
    emit closeUp();
}

}  // namespace integracao
