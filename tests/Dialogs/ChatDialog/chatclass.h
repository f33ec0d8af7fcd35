#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ChatDialog;
class QWidget;

// A small class for the chat tests over the loopback room: the teacher t1 ("Teacher") and
// the students s1 ("Ada") and s2 ("Bo").  One process plays every member: the local user
// is the teacher unless a step runs as a student.
namespace ChatClass {

void enter();
// Runs a step as that student's client (the sync channel names the sender).
void asStudent(const QString &userId, const std::function<void()> &act);
// The rows of a chat page: each row's name line and its content (text or "picture").
QStringList names(const ChatDialog *page);
QStringList contents(const ChatDialog *page);
int rows(const ChatDialog *page);
// Types the text into the page's input and presses Return.
void type(ChatDialog *page, const QString &text);

} // namespace ChatClass
