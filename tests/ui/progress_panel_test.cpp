/*
 * Checks a progress panel through a run and at the edges of its range. start shows it with a
 * caption, a maximum and position 0, setPosition and step move it, and finish hides it and clears
 * caption and position.
 */
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/progress_panel.h"

using platform::ui::ProgressPanel;

TEST(ProgressPanel, startStepAndFinish) {
    QWidget window;
    auto* panel = new ProgressPanel(&window);
    panel->setObjectName("pnlProgressBar");
    // A child of a hidden window is never visible, so the window is shown first; the next check
    // then proves the panel itself starts hidden.
    window.show();
    EXPECT_FALSE(panel->isVisible());

    panel->start("Selecionando registros...", 9);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->label()->text(), "Selecionando registros...");
    EXPECT_EQ(panel->bar()->maximum(), 9);
    EXPECT_EQ(panel->position(), 0);

    panel->setPosition(4);
    // step without an argument adds 1, so 4 becomes 5, and step(3) then gives 8, still under 9.
    panel->step();
    EXPECT_EQ(panel->bar()->value(), 5);
    panel->step(3);
    EXPECT_EQ(panel->position(), 8);
    panel->setCaption("Invertendo seleção de registros...");
    EXPECT_EQ(panel->caption(), "Invertendo seleção de registros...");

    panel->finish();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->caption(), "");
    EXPECT_EQ(panel->position(), 0);
}

TEST(ProgressPanel, positionsAreClampedToTheRange) {
    ProgressPanel panel;
    struct Case {
        int maximum, position, expectedMaximum, expectedPosition;
    };
    const Case cases[] = {
        {10, 11, 10, 10},
        {10, -2, 10, 0},
        {-1, 3, 0, 0},
        {0, 0, 0, 0},
        {20000, 19999, 20000, 19999},
    };
    // The maximum goes first because the position is clamped against it: a maximum of -1 becomes
    // 0, which pulls position 3 down to 0.
    for (const Case& c : cases) {
        panel.setMaximum(c.maximum);
        panel.setPosition(c.position);
        EXPECT_EQ(panel.maximum(), c.expectedMaximum) << c.maximum;
        EXPECT_EQ(panel.position(), c.expectedPosition) << c.maximum << " " << c.position;
    }
    panel.setMaximum(5);
    panel.setPosition(5);
    panel.setMaximum(3);  // a smaller range pulls the position in
    EXPECT_EQ(panel.position(), 3);
}

TEST(ProgressPanel, repaintNowDeliversPendingWorkBetweenSteps) {
    QWidget window;
    auto* panel = new ProgressPanel(&window);
    window.show();
    panel->start("Processando...", 3);
    int delivered = 0;
    for (int i = 1; i <= 3; ++i) {
        // A queued call waits for event processing, and no event loop runs here, so delivered can
        // only reach i if repaintNow processes the queue.
        QMetaObject::invokeMethod(
            panel, [&delivered] { ++delivered; }, Qt::QueuedConnection);
        panel->setPosition(i);
        panel->repaintNow();
        EXPECT_EQ(delivered, i);  // queued work ran inside the loop
    }
    EXPECT_EQ(panel->position(), 3);
}
