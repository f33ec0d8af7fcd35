/*
 * Replaces a combo box's drop-down list with a styled view and changes the window that shows it.
 */
#include "Dialogs/SettingDialog/devicepopup.h"

#include "app/Controls/dpiutil.h"

#include <QComboBox>
#include <QListView>

void setDevicePopup(QComboBox *combo)
{
    auto *view = new QListView(combo);
    view->setStyleSheet(scaleStyleSheet(
        QStringLiteral("QListView {background:#292447;border:1px solid #4A4280;outline:none;}"
                       "QListView::item {color:#FFFFFF;margin:2px;border-radius: 2px;}"
                       "QListView::item:selected {background-color: #292447;color:#EF9035;}")));
    combo->setView(view);
    // Only after setView does the view sit in the combo's popup; before that, window() would
    // return the window around the combo.
    QWidget *popup = view->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
}
