#pragma once

#include "app/Controls/twidget.h"

#include <QString>

class QLabel;

// One notice in the teacher's notice list: an unread icon and the word-wrapped text.
// Deletes itself when closed.
class TeacherNotifyItem : public TWidget
{
    Q_OBJECT

public:
    explicit TeacherNotifyItem(QWidget *parent = nullptr);

    // Sets the text; the row's height becomes the height it takes at its parent's width.
    void setMessage(const QString &text);
    QString message() const;

    QString msgId;
    qint64 lifetime = 0; // ms until the notice expires
    int itemHeight = 0; // px, from setMessage

private:
    QLabel *m_labelPix = nullptr;
    QLabel *m_labelText = nullptr;
};
