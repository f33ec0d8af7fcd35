#pragma once

#include <QDialog>

class RandomScrollWidget;

// A student's view of the teacher's random picker: a small frameless panel over the board
// with the same name reel, shown as the teacher opens the picker, spinning and stopping on
// the chosen student with the teacher's, and gone as the teacher closes it.
class StudentSelectDlg : public QDialog
{
    Q_OBJECT
public:
    explicit StudentSelectDlg(QWidget *board);

public slots:
    // RandomSelectManager::selectSig: 0 open, 1 a pick started, 2 closed, 3 a pick to show
    // at once.
    void onSelectSig(int type);

private:
    void stop();

    RandomScrollWidget *m_reel = nullptr;
};
