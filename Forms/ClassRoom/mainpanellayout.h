#pragma once

#include "app/Controls/baselayout.h"

// Lays out the main panel: the board-and-seats container fills it, and the floating
// controls (tool bar and its open button, the student's buttons, the pushed web page,
// the loading page) are placed by object name relative to the board.
class MainPanelLayout : public BaseLayout
{
public:
    explicit MainPanelLayout(QWidget *parent = nullptr);
    ~MainPanelLayout() override;

    void setGeometry(const QRect &rect) override;

    QWidget *m_board = nullptr;
    // A slide of the pushed page runs: its geometry is the animation's.
    bool m_isAnimating = false;
    // The pushed page covers the whole panel instead of the board.
    bool m_isFullscreenWeb = false;

private:
    QRect boardRect() const;
};
