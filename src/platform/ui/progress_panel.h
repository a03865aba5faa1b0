#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace platform::ui {

// The progress strip of a work window: a caption above a progress bar, hidden
// except while a long operation runs. Long loops call repaintNow() between
// steps so that the window keeps painting while it works on the UI thread.
class ProgressPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }

    // Shows the panel with the caption and the bar at 0 of maximum.
    void start(const QString& caption, int maximum);
    // Clears the caption, puts the bar back to 0 and hides the panel.
    void finish();

    void setCaption(const QString& caption);
    QString caption() const;
    // The bar runs from 0 to maximum; a negative maximum counts as 0.
    void setMaximum(int maximum);
    int maximum() const;
    // Positions are clamped to 0..maximum.
    void setPosition(int position);
    int position() const;
    void step(int by = 1);

    // Paints what is pending now and processes queued events other than user
    // input, so that the caption and bar are seen between steps of a loop.
    void repaintNow();

private:
    QLabel* label_;
    QProgressBar* bar_;
};

}  // namespace platform::ui
