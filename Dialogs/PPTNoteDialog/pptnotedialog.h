#pragma once

#include "app/Controls/tdialog.h"

namespace Ui {
class PPTNoteDialog;
}

// The teacher's speaker note of the slide on show. Once filled by the slide module it
// follows every slide change of the teacher's decks by itself.
class PPTNoteDialog : public TDialog
{
    Q_OBJECT

public:
    explicit PPTNoteDialog(QWidget *parent = nullptr);
    ~PPTNoteDialog() override;

    // An empty deck name shows as the default deck's name.
    void setNote(const QString &note, const QString &deckName);

private:
    void onSlideChange(int resourceId, int slide, const QString &deckName);

    Ui::PPTNoteDialog *ui = nullptr;
};
