#include "Forms/Board/audioplayerlookup.h"

#include "app/Util/windowsmanager.h"

#include <QWidget>

#include <glog/logging.h>

QWidget *findOrCreateAudioPlayerDialog(const QString &name)
{
    QWidget *dialog = WindowsManager::findWidget(name);
    if (!dialog) {
        LOG(INFO) << "no background music window " << name.toStdString();
        return nullptr;
    }
    dialog->show();
    dialog->raise();
    return dialog;
}
