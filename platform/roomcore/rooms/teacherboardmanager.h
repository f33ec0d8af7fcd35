#pragma once

#include "roomcore/boardmanagerbase.h"
#include "roomcore/roomcore_global.h"

#include <string>

// The teacher's whiteboard, the teacher's cursor and the students' pen rights.
class ROOMCORE_EXPORT TeacherBoardManager : public BoardManagerBase
{
    Q_OBJECT
public:
    static TeacherBoardManager *instance();

    // Gives a student the pen on the slides, or takes it back.  A new pen beyond the limit
    // is refused with SigPenAuthOutOfLimit.
    void setPPTAuthUser(const QString &userId, bool authorised);
    // true when no further pen may be given.
    bool isOutOfAuthLimite() const;
    // Takes every pen back (a new slide, a page pushed, a screen share, the class over).
    void clearPPTAuth();
    // Whether a student holds a pen given in this run or found given on joining again.
    bool hasGivenPens() const;
    // Entering the class: nobody holds a pen from an earlier run.
    void initPPTAuth();
    // Most students holding the pen at once.
    static constexpr int kPenAuthLimit = 6;

    // The teacher's cursor as the students see it: the tool's cursor name ("cursor",
    // "pencil" or "eraser"), whether it is over the board, and where (page units).  Each
    // change goes to every member with the whole cursor, which also stays for whoever
    // joins later.
    void setCursor(const std::string &name);
    void showCursor(bool show);
    void setCursorPos(double x, double y);

    void resetState() override;

signals:
    void SigPenAuthOutOfLimit();
    void sigPenAuthChanged(const QString &userId, bool authorised);

protected:
    void penAuthChanged(const QString &userId, bool authorised, int index) override;
    void penWordHeard(const SyncMessage &message, const QString &userId, bool authorised,
                      int index) override;

private:
    TeacherBoardManager();
    void publishCursor();
    void takeBackAllPens();
    int smallestFreeIndex() const;
    void sendPenWord(const QString &userId, bool authorised, int index);

    BoardCursor m_cursor;
    // The pens as this teacher holds them given: user id -> pen index.  Filled by the
    // words sent, before they come back, and by the saved words of an earlier run handed
    // again on joining.
    QMap<QString, int> m_given;
    // Words of this run on a member's pen not yet come back: user id -> how many.  While
    // one is on the way, older words on that member are not taken in.
    QMap<QString, int> m_onTheWay;
};
