#pragma once

#include "app/Controls/tdialog.h"

class QLineEdit;

// Asks the teacher for the title of a chess-board page whose address comes from the room,
// stamps the address with the current time and hands both on.  Runs modally, one at a time.
class SelectCoursewareDialog : public TDialog
{
    Q_OBJECT

public:
    explicit SelectCoursewareDialog(QWidget *parent);

    void setUrlAndTitle(const QString &url, const QString &title);
    // The address with "?time=<ms since the epoch>" put right after the "/" of its first
    // "/#/"; an address without "/#/" comes back unchanged.
    static QString stampedUrl(const QString &url, qint64 nowMs);

signals:
    void onOpenUrl(const QString &url, const QString &title);

private:
    void openUrl();

    QLineEdit *m_title = nullptr;
    QLineEdit *m_url = nullptr;
};
