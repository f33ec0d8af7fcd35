#pragma once

#include <QWidget>

class QAbstractButton;

// The teacher's drawing tool bar under the board.  Least form: pen, eraser, select, undo,
// clear and hide; the menus come with the tool bar's own work.
class ToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);

    // mode 0: the classroom; 1: the screen-share bar.
    void setupMenus(QWidget *menuParent, int mode);
    // Raises the open menus above a page laid over the board.
    void raiseMenus();
    // Checks the tool of the given shape type (2 pen, 1 eraser, 0 select).
    void checkTool(int type);
    QSize sizeHint() const override;

signals:
    void sigPenRadioToggled(bool checked);
    void sigEraseRadioToggled(bool checked);
    void sigSelectRadioToggled(bool checked);
    void sigUndoClicked();
    void sigEraserMenuClicked();
    void sigHideToolbarClicked();

private:
    QAbstractButton *addButton(const QString &name, const QString &text, bool checkable);
};
