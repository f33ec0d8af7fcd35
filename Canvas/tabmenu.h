#pragma once

#include "Canvas/tabtype.h"
#include "app/Controls/twidget.h"

#include <map>

class QVBoxLayout;

// The pop-up list from which the teacher opens board tabs, classroom tools and shares.
// In the classroom it shows either the tool-box entries or the board-tab entries; in the
// screen-share bar its one entry starts a new share.  A click on an entry is reported as
// its TabType, except while a pushed web page is open (see onEntryClicked).
class TabMenu : public TWidget
{
    Q_OBJECT
public:
    TabMenu(QWidget *parent, bool shareMode);

    // Classroom only: answer sheet, timer, audio, push web page, quiz contest, random pick.
    void showToolEntries();
    // Classroom only: screen share, mirroring, Go, chess and, with the cloud disk, the
    // cloud disk.
    void showTabEntries();
    // The entry widget of a value (the share entry of the menu's mode for 6), or null.
    QWidget *entry(TabType type) const;

signals:
    void sigTabClicked(TabType type);

private:
    QWidget *addEntry(QVBoxLayout *entries, const QString &name, const QString &labelName,
                      const char *text);
    void showOnly(std::initializer_list<TabType> shown, std::initializer_list<TabType> hidden);
    void onEntryClicked(TabType type);

    bool m_shareMode = false;
    std::map<int, QWidget *> m_entries;
    QWidget *m_classroomShare = nullptr;
    QWidget *m_newShare = nullptr;
};
