/*
 * Shows, hides and fills the single notes dialog, which is found by its window name on each call,
 * so no pointer is kept here that could go stale.
 */
#include "Forms/Board/PPT/pptnotewindow.h"

#include "Dialogs/PPTNoteDialog/pptnotedialog.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"

#include "roomcore/teacherpptmanager.h"

namespace PPTNoteWindow {

namespace {

// A null window or one of another type fails the cast and is left alone.
void fill(QWidget *window, int resourceId, int slide, const QString &deckName)
{
    if (auto *dialog = qobject_cast<PPTNoteDialog *>(window))
        dialog->setNote(TeacherPPTManager::instance()->getPPTSlideNote(resourceId, slide),
                        deckName);
}

} // namespace

void toggle(int resourceId, int slide, const QString &deckName)
{
    QWidget *dialog = WindowsManager::findWidget(WindowName::PPTNoteDialog);
    if (!dialog) {
        dialog = new PPTNoteDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget));
        fill(dialog, resourceId, slide, deckName);
        dialog->move(50, 100);
    }
    // A dialog made just above is still hidden, so this same line shows it on the first call.
    dialog->setVisible(!dialog->isVisible());
}

void refillIfShown(int resourceId, int slide, const QString &deckName)
{
    QWidget *dialog = WindowsManager::findWidget(WindowName::PPTNoteDialog);
    if (dialog && dialog->isVisible())
        fill(dialog, resourceId, slide, deckName);
}

} // namespace PPTNoteWindow
