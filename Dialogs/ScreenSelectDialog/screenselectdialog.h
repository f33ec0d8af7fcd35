#pragma once

#include <QDialog>
#include <QList>
#include <qwindowdefs.h>

class QScreen;
class ScreenSelectItem;

namespace Ui {
class ScreenSelectDialog;
}

// The share source picker: every screen and every shareable window of other programs as
// a thumbnail; a click selects one (sigScreenSelect), the start button accepts while the
// chosen source still exists.  Thumbnails are taken when the picker is built.
class ScreenSelectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScreenSelectDialog(QWidget *parent = nullptr);
    ~ScreenSelectDialog() override;

    // Selects the item of the last shared source (a null screen is the primary one).
    void setCurrentWindow(bool isScreen, WId window, QScreen *screen);

signals:
    void sigScreenSelect(bool isScreen, WId hwnd, QScreen *m_currentScreen);

public slots:
    void on_btn_close_clicked();
    void on_btn_start_share_clicked();
    void resetSelect(bool selected);

protected:
private:
    void updateWindows();
    void emitSelection(ScreenSelectItem *item);

    Ui::ScreenSelectDialog *m_ui = nullptr;
    QList<ScreenSelectItem *> m_items;
    ScreenSelectItem *m_currentItem = nullptr;
};
