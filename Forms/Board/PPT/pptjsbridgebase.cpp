/*
 * Turns the client's moves into PPTController calls run in the deck's page, and hands the place
 * the page reports to the teacher's manager. Slide moves are checked against the slide count and
 * the current slide, both 0 until a subclass fills them from the page's reports. Nothing here
 * changes those two fields, so a move shows in them only once the page has reported back.
 */
#include "Forms/Board/PPT/pptjsbridgebase.h"

#include "BaseWidgets/dwebengineview.h"

#include "roomcore/eventtracting.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teacherpptmanager.h"

namespace {

void sendClickEvent(const char *name)
{
    EventTracting::sendEvent(QString::fromLatin1(name), 2, QString(), 2, 2, QString());
}

} // namespace

PPTJsBridgeBase::PPTJsBridgeBase(DWebEngineView *view, bool cloud)
    : m_view(view)
    , m_cloud(cloud)
    , m_teacher(RoomManagerBase::isTeacherRole())
{ }

void PPTJsBridgeBase::gotoSlide(int index)
{
    // Until the page reports its deck the count is 0 and no index passes; with 10 slides, 0 to 9
    // do.
    if (index < 0 || index >= m_slideCount)
        return;
    runJavaScript(QStringLiteral("PPTController.jumpToSlide(%1)").arg(index));
}

void PPTJsBridgeBase::nextStep()
{
    sendClickEvent("LiveClickPptPlay");
    runJavaScript(QStringLiteral("PPTController.nextStep()"));
}

void PPTJsBridgeBase::nextSlide()
{
    if (!canNextSlide())
        return;
    sendClickEvent("LiveClickPptNext");
    runJavaScript(QStringLiteral("PPTController.nextSlide()"));
}

void PPTJsBridgeBase::prevStep()
{
    runJavaScript(QStringLiteral("PPTController.prevStep()"));
}

void PPTJsBridgeBase::prevSlide()
{
    if (!canPrevSlide())
        return;
    sendClickEvent("LiveClickPptPre");
    runJavaScript(QStringLiteral("PPTController.prevSlide()"));
}

bool PPTJsBridgeBase::canNextSlide() const
{
    // Before the count is known this compares 0 with -1 and says no; with 10 slides, slide 8 is
    // the last one that has a next.
    return m_currentSlide < m_slideCount - 1;
}

bool PPTJsBridgeBase::canPrevSlide() const
{
    return m_currentSlide > 0;
}

void PPTJsBridgeBase::runJavaScript(const QString &script) const
{
    if (m_view)
        m_view->runJavaScript(script);
}

void PPTJsBridgeBase::writeTeacherPage(int slide) const
{
    if (m_cloud)
        TeacherCloudPPTManager::instance()->setPageIndex(slide);
    else
        TeacherPPTManager::instance()->setPageIndex(slide);
}

void PPTJsBridgeBase::writeTeacherStep(int step, bool jump) const
{
    if (m_cloud)
        TeacherCloudPPTManager::instance()->setAnimationIndex(step, jump);
    else
        TeacherPPTManager::instance()->setAnimationIndex(step, jump);
}
