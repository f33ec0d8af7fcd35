#pragma once

#include <QObject>

class DWebEngineView;

// What a slide deck page and the client share: the page reports the deck's size and where
// it stands, the client moves it with the page object PPTController's calls.
class PPTJsBridgeBase : public QObject
{
    Q_OBJECT
public:
    PPTJsBridgeBase(DWebEngineView *view, bool cloud);

    virtual bool canNextStep() const = 0;
    virtual bool canPrevStep() const = 0;
    virtual int currentStep() const = 0;
    virtual void jumpToScene(int slide, int step) = 0;

    void gotoSlide(int index);
    void nextStep();
    void nextSlide();
    void prevStep();
    void prevSlide();
    bool canNextSlide() const;
    bool canPrevSlide() const;

    int slideCount() const { return m_slideCount; }
    int currentSlide() const { return m_currentSlide; }
    bool isCloud() const { return m_cloud; }

signals:
    void onPPTInited();
    void onAnimationSwitch();
    void sigSlideChange(int oldSlide, int newSlide);

protected:
    void runJavaScript(const QString &script) const;
    // The teacher's manager of this deck: the class deck's or the cloud deck's.
    void writeTeacherPage(int slide) const;
    void writeTeacherStep(int step, bool jump) const;
    // Whether this bridge serves the teacher's client; fixed when it is made.
    bool isTeacher() const { return m_teacher; }

    DWebEngineView *m_view = nullptr;
    int m_slideCount = 0;
    int m_currentSlide = 0;
    bool m_cloud = false;

private:
    bool m_teacher = false;
};
