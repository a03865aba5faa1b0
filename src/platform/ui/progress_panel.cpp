/*
 * Drives a caption label and a progress bar for a long operation on the UI thread. start() fills
 * both and shows the panel, step() and setPosition() move the bar, and finish() empties and hides
 * it. The two child widgets hold all the state, so the getters read it back from them.
 */
#include "platform/ui/progress_panel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::ui {

ProgressPanel::ProgressPanel(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), bar_(new QProgressBar(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    label_->setObjectName(QStringLiteral("label"));
    label_->setAlignment(Qt::AlignCenter);
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    QPalette navy = label_->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    label_->setPalette(navy);
    bar_->setObjectName(QStringLiteral("bar"));
    bar_->setRange(0, 0);
    bar_->setValue(0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    hide();
}

void ProgressPanel::start(const QString& caption, int maximum) {
    setCaption(caption);
    setMaximum(maximum);
    // setMaximum() carries the old position over, so a new run must zero it afterwards.
    setPosition(0);
    show();
}

void ProgressPanel::finish() {
    label_->clear();
    bar_->setValue(0);
    hide();
}

void ProgressPanel::setCaption(const QString& caption) {
    label_->setText(caption);
}

QString ProgressPanel::caption() const {
    return label_->text();
}

void ProgressPanel::setMaximum(int maximum) {
    const int old = position();
    bar_->setRange(0, std::max(0, maximum));  // resets the bar when the value falls outside
    // With the bar at 8 of 10, a new maximum of 5 makes setRange() reset the value to -1; the
    // saved 8 is then clamped and the bar ends at 5.
    bar_->setValue(std::clamp(old, 0, bar_->maximum()));
}

int ProgressPanel::maximum() const {
    return bar_->maximum();
}

void ProgressPanel::setPosition(int position) {
    bar_->setValue(std::clamp(position, 0, bar_->maximum()));
}

int ProgressPanel::position() const {
    // A reset QProgressBar reports minimum - 1, here -1, which callers see as 0.
    return std::max(0, bar_->value());
}

void ProgressPanel::step(int by) {
    setPosition(position() + by);
}

void ProgressPanel::repaintNow() {
    if (isVisible()) {
        repaint();
    }
    // Timers and queued slots can still run inside this call, so a loop must leave its data
    // consistent before calling it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace platform::ui
