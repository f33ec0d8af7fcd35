#pragma once

#include "Forms/Board/PPT/pptnavigator.h"
#include "Forms/Board/PPT/pptslidereport.h"

#include "roomcore/pptinfo.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class DWebEngineView;
class FloatLayout;
class PPTCanvasController;
class PPTJsBridgeISpring;

// The board page of a slide deck: the class's deck or a cloud deck.  A placeholder
// picture, the web view that plays the deck and, on top, the deck's slide canvas; the
// teacher also gets a small navigator.  The teacher drives the deck (buttons, keys, the
// page box, the slide strip); the player reports each slide and step through the bridge,
// which Roomcore carries to the students; a student's page follows its slide manager.
class PPTModule : public QWidget
{
    Q_OBJECT
public:
    // The deck's canvas comes from the controller factory.
    PPTModule(QWidget *parent, bool cloud);
    // The deck's canvas is the given controller's (not owned).
    PPTModule(QWidget *parent, bool cloud, PPTCanvasController *controller);
    ~PPTModule() override;

    PPTJsBridgeISpring *bridge() const { return m_bridge; }
    QWidget *navigator() const;
    // Whether the player reported its deck.  Only tests read it: a student's page shows no
    // sign of it, and the tests must wait for it before they steer the deck.
    bool isInited() const { return m_inited; }
    // Whether a restored place still waits to be shown (the player is taken there when the
    // wait ends).  Only tests read it.
    bool isRestoring() const { return m_restoreTimer.isActive(); }

signals:
    void sigPPTInited(int totalPage);
    // 1-based slide number.
    void sigSelectPPT(int index);
    void sigCloudName(const QString &name);

public slots:
    void onPrevSlide(bool checked = false);
    void onNextSlide(bool checked = false);
    void onNextAnimation(bool checked = false);
    void onPrevAnimation(bool checked = false);
    // From the slide strip: 0-based.
    void onGotoSlide(int index);
    void initTeacherPPTControlStatus(const QString &url, const QString &name, int resourceId,
                                     int pageIndex, int animationIndex);
    void initStudentPPTControlStatus(const QString &url, const QString &name, int resourceId,
                                     int pageIndex, int animationIndex);
    void onChangeCloudFile(const QString &url, int resourceId, const QString &name);
    void onChangeStudentPPT(const QString &url, int resourceId);
    void onChangeStudentPageIndex(int pageIndex);
    void onChangeStudentAnimationIndex(int animationIndex, bool jump);
    void updatePPTNote(int resourceId, bool enable);
    void disableUI();
    void resetUI();
    void onWebPptInited();
    // The class's deck unpacked after its player page came from elsewhere (the class
    // began before the package's download ended): the player moves to the unpacked pages,
    // and comes back to the slide and step it stood on.
    void adoptUnpackedDeck();
    void onAnimationSwitch();
    void onProcessWebErrorLog(const QString &message);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildNavigator();
    void connectManagers();
    void makeShortcuts();
    void loadPPT();
    // The class's deck as the preparation found or made it unpacked on disk, when this
    // module plays that deck and has no folder yet; true when it took the folder.
    bool takeUnpackedFolder();
    void restorePPTStatus();
    // Takes the player to the restored place.
    void showRestoredPlace();
    // Before a move of the teacher's own: the restored place is no longer shown.
    void keepOwnMove();
    void commitPageNumber();
    void toggleNote();
    void reportSlide(PPTSlideReport::Action action, int slide) const;
    bool isTeacher() const { return m_teacher; }
    // The teacher's navigator button takes commands now.
    bool takes(PPTNavigator::Button button) const;

    // Teacher only; null for students.
    PPTNavigator *m_navigator = nullptr;
    QString m_name;
    QTimer m_resetTimer;
    // The wait before the player is taken to a restored place (m_pageIndex,
    // m_animationIndex): the player takes no jump at once after it reported its deck.
    QTimer m_restoreTimer;
    QPointer<QWidget> m_canvasView;
    DWebEngineView *m_webView = nullptr;
    PPTJsBridgeISpring *m_bridge = nullptr;
    FloatLayout *m_layout = nullptr;
    PPTCanvasController *m_controller = nullptr;
    PPTInfo m_deck;
    // The address last given to the web view, until the player reports it is ready.
    QString m_loading;
    bool m_inited = false;
    bool m_cloud = false;
    bool m_teacher = false;
    bool m_noteEnabled = false;
    int m_pageIndex = -2;
    int m_animationIndex = -2;
};
