#pragma once

#include "Forms/Board/Module/Airplay/ipadairplaymodule.h"
#include "Forms/Board/Module/Interactive/interactivemodule.h"
#include "Forms/Board/Module/Pdf/pdfmodule.h"
#include "Forms/Board/Module/Practice/practicemodule.h"
#include "Forms/Board/Module/Video/localvideomodule.h"
#include "Forms/Board/Module/WeiQi/chessboardmodule.h"
#include "Forms/Board/PPT/pptmodule.h"

#include <QMap>
#include <QPointer>
#include <QStackedWidget>

class Board;
class BoardTabWidget;
class ScreenShareWidget;

// The board's page stack: page 0 the tabs of the lesson's pages, page 1 the student's view
// of the teacher's screen share.  Each page is known by its id:
//   10 whiteboard, 11 slide deck, 12 web courseware (Go or chess), 13 interactive
//   questions, 14 PDF, 15 local video, 16 iPad mirroring, 17 practice pages (the teacher's),
//   100 and up one cloud file each.
// A page's module is made the first time its tab is needed and deleted with its tab.
class PageWidget : public QStackedWidget
{
    Q_OBJECT
public:
    enum TabID {
        kWhiteboard = 10,
        kSlides = 11,
        kWebCourseware = 12,
        kInteractive = 13,
        kPdf = 14,
        kLocalVideo = 15,
        kAirplay = 16,
        kPractice = 17, // the teacher's practice pages

        kFirstCloud = 100,
    };
    // What kind of page is shown (currentPageType).
    enum PageType {
        kWhiteboardPage = 0,
        kSlidesPage = 1,
        kWebCoursewarePage = 2,
        kInteractivePage = 3,
        kPdfPage = 4,
        kLocalVideoPage = 6,
        kAirplayPage = 7,
        kCloudPage = 8,
    };

    explicit PageWidget(Board *parent);

    BoardTabWidget *tabWidget() const { return m_tabWidget; }
    ChessBoardModule *chessModule() const { return m_chessModule; }
    InteractiveModule *interactiveModule() const { return m_interactiveModule; }
    PdfModule *pdfModule() const { return m_pdfModule; }
    LocalVideoModule *localVideoModule() const { return m_localVideoModule; }
    PPTModule *pptModule() const { return m_pptModule; }

    void openWebCoursewareTab(bool select);
    void openInteractiveTab(bool select);
    void openAirplayTab(bool select);
    void openLocalVideoTab(bool select);
    void openPdfTab(bool select);
    // The teacher's practice pages, opened when the students start writing.
    void openPracticeTab(bool select);
    void openCloudTab(int id, bool select);
    void closeTab(int id);
    int currentPageType() const;
    static int pageTypeOf(int tabId);
    void studentStartScreenShare();
    void studentStopShareScreen();

    // The page ends without the close button (the teacher ended it for the students):
    // the tab goes and its module is deleted.
    void dropLocalVideoModule();
    void dropWebCoursewareModule();
    void dropPdfModule();

public slots:
    void addTab(int page, const QString &title);

signals:
    void onChangeTabPage(int id);
    void sigAddNewTab();
    void sigPPTInited(int total);
    void onResetToolbar();
    void sigOpenInnerLink(const QString &url, const QString &title);
    void sigThumbnailSelect(int index);
    void sigSelectPPT(int index);
    void sigStartAirplay();
    void sigStopAirplay();

private:
    void addWhiteboardTab();
    // Adds the tab of the module when missing, then selects it when asked.
    void openTab(int id, QWidget *module, const QString &title, bool select);
    ChessBoardModule *chessModuleMade();
    InteractiveModule *interactiveModuleMade();
    LocalVideoModule *localVideoModuleMade();
    IpadAirplayModule *airplayModuleMade();
    PdfModule *pdfModuleMade();

    BoardTabWidget *m_tabWidget = nullptr;
    QPointer<PPTModule> m_pptModule;
    QMap<int, PPTModule *> m_cloudModules;
    QPointer<ChessBoardModule> m_chessModule;
    QPointer<InteractiveModule> m_interactiveModule;
    QPointer<PdfModule> m_pdfModule;
    QPointer<PracticeModule> m_practiceModule;
    QPointer<LocalVideoModule> m_localVideoModule;
    QPointer<IpadAirplayModule> m_airplayModule;
    ScreenShareWidget *m_screenShareWidget = nullptr;
};
