#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

// The class session.  Stand-in until the session manager lands: it waits for the room
// information and shows a plain window for the class, or quits on a room error.
class ClassroomManager : public QObject
{
    Q_OBJECT

public:
    static ClassroomManager *instance();

    void start();

signals:
    void sigShowErrorTip(const QString &text);

private:
    ClassroomManager() = default;

    void onRoomInfoReady();
    void onRoomInfoError(const QString &reason);

    std::unique_ptr<QWidget> m_window;
};
