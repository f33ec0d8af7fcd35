#pragma once

class QFrame;
class QWidget;

// The outer form of the panels built in code: the panel's column (object name
// columnName, no margins, no spacing) holds one raised, styled-panel frame "frame" that
// fills the panel and on which the panel's style sheet draws.  The panel lays out its
// content in the frame.
QFrame *buildPanelFrame(QWidget *panel, const char *columnName);
