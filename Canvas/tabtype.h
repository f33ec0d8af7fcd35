#pragma once

#include <QMetaType>

// The entries of the tab menu: board tabs, classroom tools and shares.  The receiver of
// the menu's choice performs the action of the value.
enum TabType : int {
    TabPushWeb = 0,
    TabCourseware = 1,
    TabQuizContest = 2,
    TabGoBoard = 3,
    TabChessBoard = 4,
    TabPdf = 5,
    TabScreenShare = 6,
    TabChat = 7,
    TabAnswerSheet = 8,
    TabTimer = 9,
    TabAudio = 10,
    TabIpadMirror = 11,
    TabRandomPick = 12,
    TabCloudDisk = 13,
};

Q_DECLARE_METATYPE(TabType)
