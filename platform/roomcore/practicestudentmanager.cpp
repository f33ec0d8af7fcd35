/*
 * Turns what students' pens send on the "practice" topic into signals for the practice pages.
 * onSyncMessage() takes "status" and "pen" messages, refuses those from a teacher, and has
 * PracticeRecordText check the content before anything is emitted. Refusals are logged with the
 * sender's id or the message type.
 */
#include "practicestudentmanager.h"

#include "classroster.h"
#include "practicerecordtext.h"
#include "teachersender.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Strokes in one message at most.
constexpr int kMaxRecords = 64;

} // namespace

PracticeStudentManager *PracticeStudentManager::instance()
{
    static PracticeStudentManager manager;
    return &manager;
}

PracticeStudentManager::PracticeStudentManager()
    : RoomManagerBase(QStringLiteral("practice"))
{ }

void PracticeStudentManager::stopBoard()
{
    journal("stopBoard");
}

void PracticeStudentManager::requestOffset()
{
    journal("requestOffset");
}

void PracticeStudentManager::onSyncMessage(const SyncMessage &message)
{
    const bool status = message.type == QLatin1String("status");
    const bool pen = message.type == QLatin1String("pen");
    if (!status && !pen)
        return;
    // A student writes: the teacher's program sends no pen of its own here.
    if (isFromTeacher(message) || ClassRoster::isTeacher(message.senderId)) {
        qWarning().noquote() << "practice" << message.type << "from the teacher refused";
        return;
    }
    QString error;
    if (status) {
        PracticeCanvasProtocolAlt page;
        // Taken before the writer is put in, so the log shows the body as it arrived.
        const QByteArray text = QJsonDocument(message.body).toJson(QJsonDocument::Compact);
        // The writer is the sender: a student speaks for no one else.
        QJsonObject body = message.body;
        // Replaces any userId the body already carries.
        body.insert(QStringLiteral("userId"), message.senderId);
        const QByteArray withWriter = QJsonDocument(body).toJson(QJsonDocument::Compact);
        if (!PracticeRecordText::parseStatus(withWriter, &page, nullptr, &error)) {
            qWarning().noquote() << "practice status from" << message.senderId
                                 << "refused:" << error << text;
            return;
        }
        emit onUpdatePracticeStatus(
            { PracticeRecordText::statusText(page, message.senderId).toStdString() });
        return;
    }
    const QJsonValue records = message.body.value(QStringLiteral("records"));
    // A list that is too long is refused whole: 64 records pass, 65 yield none.
    if (!records.isArray() || records.toArray().size() > kMaxRecords) {
        qWarning().noquote() << "practice pen from" << message.senderId
                             << "refused: \"records\" is not a list of at most" << kMaxRecords;
        return;
    }
    StringArray texts;
    for (const QJsonValue &record : records.toArray()) {
        const QByteArray text = QJsonDocument(record.toObject()).toJson(QJsonDocument::Compact);
        PracticeCanvasProtocolAlt page;
        // One bad record is skipped and the rest still go through. toObject() turns a non-object
        // into an empty object, hence the separate isObject() test.
        if (!record.isObject() || !PracticeRecordText::parse(text, &page, &error)) {
            qWarning().noquote() << "practice record from" << message.senderId
                                 << "refused:" << error;
            continue;
        }
        // The parse only checks; the record itself is passed on, in compact form.
        texts.push_back(text.toStdString());
    }
    // No signal is sent when the list was empty or every record was refused.
    if (!texts.empty())
        emit onAddPenData(texts);
}
