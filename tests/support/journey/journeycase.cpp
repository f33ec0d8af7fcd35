#include "journeycase.h"

#include <QTest>

JourneyCase::JourneyCase(const QString &name)
    : m_journey(name)
{ }

bool JourneyCase::startClass(const QRect &teacherPlace, const ClientSpec &student,
                             const QSize &screen)
{
    if (m_journey.startDisplay(screen) && m_journey.startBroker() && m_journey.startWatcher()) {
        m_teacher = m_journey.startClient(ClientSpec::teacher(teacherPlace));
        if (m_teacher)
            m_student = m_journey.startClient(student);
    }
    m_error = m_journey.error();
    return m_teacher && m_student;
}

bool JourneyCase::enterClassroom()
{
    m_teacherRoom = m_entry.enter(*m_teacher);
    if (m_teacherRoom.isValid())
        m_studentRoom = m_entry.enter(*m_student);
    m_error = m_entry.error();
    return m_teacherRoom.isValid() && m_studentRoom.isValid();
}

void JourneyCase::init()
{
    if (!m_journey.beginStep(QString::fromLatin1(QTest::currentTestFunction())))
        QSKIP("an earlier step of the journey failed");
}

void JourneyCase::cleanup()
{
    m_journey.endStep(QTest::currentTestFailed());
}
