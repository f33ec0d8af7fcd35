#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

#include <QHash>
#include <QPair>

// Slide decks and their drawings.  Base of the teacher, student and cloud
// slide managers.
//
// Where the deck stands travels as state on the manager's topic: the deck ("deck": url,
// name, resource id), its slide ("page") and its animation step ("step", with whether the
// step was a jump or one plain step forward).  The teacher's manager writes it with
// setPPTUrl, setPageIndex and setAnimationIndex; every manager keeps what comes back, and
// a student's manager tells its page with onChangePPT, onChangePageIndex and
// onChangeAnimationIndex.  syncStatus() hands what is kept over as onInitPPTControlStatus
// (slide and step -2 while unknown), from the event loop, once per entering: the canvas
// asks again on every slide it shows, and the page must not be sent back to where the deck
// stood then.  stopBoard() (leaving) lets the next syncStatus() answer again.  A student's
// manager says nothing while it knows no deck.
class ROOMCORE_EXPORT PPTManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    // TeacherPPTManager for the teacher, StudentPPTManager for a student (the cloud
    // slides: TeacherCloudPPTManager and StudentCloudPPTManager).
    static PPTManagerBase *current();

    virtual void syncStatus();
    virtual void clearPPTStatus();
    void stopBoard() override;
    void setPPTUrl(const QString &url, int resourceId);
    void setPageIndex(int pageIndex);
    void setAnimationIndex(int animationIndex, bool jump);
    // Asks for a deck's speaker notes; sigReceivePPTNote tells whether it has any.
    void requestPPTNote(int resourceId);
    // The speaker note of one slide of a deck; empty when the deck has none for it.
    QString getPPTSlideNote(int resourceId, int slide) const;
    // Stores the notes of a deck as they arrive, slide by slide.  Nothing in the program
    // brings notes yet (the room description names none): only tests store them.
    void setPPTSlideNote(int resourceId, int slide, const QString &note);
    void resetState() override;

    // What this member's manager last heard.
    QString deckUrl() const { return m_url; }
    QString deckName() const { return m_name; }
    int deckResourceId() const { return m_resourceId; }
    int deckPageIndex() const { return m_pageIndex; }
    int deckAnimationIndex() const { return m_animationIndex; }

signals:
    void sigPPTSlideChange(int resourceId, int slide, const QString &deckName);
    void sigReceivePPTNote(int resourceId, bool enable);
    void onInitPPTControlStatus(const QString &url, const QString &name, int resourceId,
                                int pageIndex, int animationIndex);
    void onChangePPT(const QString &url, int resourceId);
    void onChangePageIndex(int pageIndex);
    void onChangeAnimationIndex(int animationIndex, bool jump);

protected:
    // follower: a student's manager, which tells its page what the teacher changed.
    explicit PPTManagerBase(const QString &topic = QStringLiteral("ppt"), bool follower = false);
    void onSyncMessage(const SyncMessage &message) override;
    void publishDeck(const QString &url, const QString &name, int resourceId);

private:
    QHash<QPair<int, int>, QString> m_notes; // (resource id, slide) -> note
    bool m_follower = false;
    bool m_statusSent = false;
    QString m_url;
    QString m_name;
    int m_resourceId = 0;
    int m_pageIndex = -2;
    int m_animationIndex = -2;
};
