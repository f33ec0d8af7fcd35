/*
 * Joins the frame's style text and a file's, then scales both together; an empty path changes
 * nothing.
 */
#include "app/Controls/tdialog.h"

TDialog::TDialog(QWidget *parent, bool deleteOnClose)
    : TScaled<DDialog>(parent, deleteOnClose)
{ }

void TDialog::setScaledQss(const QString &path)
{
    if (path.isEmpty()) {
        return;
    }
    setStyleSheet(scaleStyleSheet(frameStyleText() + readStyleSheetFile(path)));
}
