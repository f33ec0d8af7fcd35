#include "Forms/Board/PPT/pptjsbridgeispring.h"

#include "BaseWidgets/dwebengineview.h"
#include "app/Util/commonhelper.h"

#include "Forms/Board/studentpens.h"

#include <QJsonObject>
#include <QJsonValue>

#include <glog/logging.h>

namespace {

int readInt(const QJsonObject &object, const char *key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    return value.toInt(fallback);
}

// The page's object arrives as a map over the web channel.
QJsonObject toObject(const QVariant &value)
{
    if (value.type() == QVariant::Map)
        return QJsonObject::fromVariantMap(value.toMap());
    return value.toJsonObject();
}

} // namespace

PPTJsBridgeISpring::PPTJsBridgeISpring(DWebEngineView *view, bool cloud)
    : PPTJsBridgeBase(view, cloud)
{
    installWebChannelScript(view);
}

void PPTJsBridgeISpring::jumpToScene(int slide, int step)
{
    if (slide < 0 || step < 0)
        return;
    runJavaScript(QStringLiteral("PPTController.jumpToScene(%1,%2)").arg(slide).arg(step));
}

void PPTJsBridgeISpring::startOver()
{
    m_returnTo = m_currentSlide;
    m_currentSlide = 0;
    m_currentStep = 0;
}

void PPTJsBridgeISpring::sendPPTInfo(const QVariant &value)
{
    m_slideCount = qMax(0, readInt(toObject(value), "slideCount", 0));
    LOG(INFO) << "sendPPTInfo:" << m_slideCount;
    emit onPPTInited();
}

void PPTJsBridgeISpring::sendPPTCurInfo(const QVariant &value)
{
    const QJsonObject info = toObject(value);
    const int slide = readInt(info, "slide", m_currentSlide);
    const int step = readInt(info, "scene", m_currentStep);
    LOG(INFO) << "sendPPTCurInfo:" << slide << "," << step;
    if (slide == m_currentSlide && step == m_currentStep)
        return;

    const bool slideChanged = slide != m_currentSlide;
    const bool stepChanged = step != m_currentStep;
    // A plain step forward: the students' players take it as one nextStep.  Anything else,
    // a move of several steps included (a restore jumps straight to its step), is a jump.
    bool plainStep = false;
    if (slideChanged) {
        const bool back = slide == m_returnTo;
        m_returnTo = -1;
        if (isTeacher() && !back)
            StudentPens::takeBack(StudentPens::Why::SlideChanged); // pens end with the slide
        const int oldSlide = m_currentSlide;
        m_currentSlide = slide;
        emit sigSlideChange(oldSlide, slide);
    }
    if (stepChanged) {
        plainStep = !slideChanged && step == m_currentStep + 1;
        m_currentStep = step;
    }
    emit onAnimationSwitch();

    // Only the teacher's player speaks for the class: a student's player that follows the
    // teacher reports the same moves back, and they must not reach the teacher's manager.
    if (!isTeacher())
        return;
    if (slideChanged)
        writeTeacherPage(slide);
    if (stepChanged || m_stepUntold)
        writeTeacherStep(step, !plainStep);
    m_stepUntold = false;
}
