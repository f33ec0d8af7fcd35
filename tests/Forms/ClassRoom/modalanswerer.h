#pragma once

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;

// Answers the modal dialogs of the classroom window the way a user does: once a modal
// dialog of the expected name is up, its named button is clicked.  Answers are taken in
// order; every modal dialog seen is listed by object name, each instance once.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QObject *parent = nullptr);

    // dialog: the object name of the dialog; button: the object name of its button.
    void answer(const QString &dialog, const QString &button);
    // Runs once, while the first modal dialog of that name is up, before it is answered.
    void whileShown(const QString &dialog, std::function<void()> action);
    // Modal windows of that name are neither answered nor listed (a notice, no question).
    void ignore(const QString &dialog) { m_ignored << dialog; }
    QStringList seen() const { return m_seen; }
    bool isDone() const { return m_answers.isEmpty(); }

private:
    void onTick();

    QTimer m_timer;
    QQueue<QPair<QString, QString>> m_answers;
    QString m_actionDialog;
    std::function<void()> m_action;
    QList<QPointer<QDialog>> m_known;
    QStringList m_seen;
    QStringList m_ignored;
};
