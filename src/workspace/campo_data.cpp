#include "workspace/campo_data.h"

#include "platform/text/dateformat.h"

namespace integracao {

CampoData::CampoData(const QString& nome, QWidget* parent) : QLineEdit(parent) {
    setObjectName(nome);
    setInputMask(QStringLiteral("99/99/9999;_"));
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
}

platform::DateTime CampoData::data() const {
    return platform::text::strToDate(text().toStdString()).datePart();
}

void CampoData::defineData(platform::DateTime valor) {
    setText(QString::fromStdString(platform::text::dateToStr(valor.datePart())));
}

}  // namespace integracao
