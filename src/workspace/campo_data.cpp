/*
 * A line edit with a date mask that converts between the typed text and a date through strToDate
 * and dateToStr.
 */
#include "workspace/campo_data.h"

#include "platform/text/dateformat.h"

#include <QCoreApplication>

#include <stdexcept>

namespace integracao {

CampoData::CampoData(const QString& nome, QWidget* parent) : QLineEdit(parent) {
    setObjectName(nome);
    setInputMask(QStringLiteral("99/99/9999;_"));
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
}

platform::DateTime CampoData::data() const {
    try {
        return platform::text::strToDate(text().toStdString()).datePart();
    } catch (const std::invalid_argument&) {
        // Without a label the object name identifies the field. Passing both values to one arg()
        // call fills %1 and %2 in a single pass, so a percent sign in either is not expanded
        // again.
        const QString nome = rotulo_.isEmpty() ? objectName() : rotulo_;
        throw std::invalid_argument(
            QCoreApplication::translate("CampoData",
                                        "%1: \"%2\" não é uma data válida (DD/MM/AAAA).")
                .arg(nome, text())
                .toStdString());
    }
}

void CampoData::defineData(platform::DateTime valor) {
    setText(QString::fromStdString(platform::text::dateToStr(valor.datePart())));
}

}  // namespace integracao
