#pragma once

#include <QFrame>
#include <QString>
#include <QTimer>

#include <vector>

class QLabel;

// The random picker's name reel: three labels, one above the other, that spin through the
// names of the students who may be picked and stop with the chosen one in the middle.
// The teacher's picker and the students' picker dialogs each show one.
class RandomScrollWidget : public QFrame
{
    Q_OBJECT
public:
    explicit RandomScrollWidget(QWidget *parent);

    // The names come from Roomcore's random picker (the students online now).
    void loadStudents();
    // The reel at rest before a pick: two names around a question mark, or the note that
    // nobody is there.
    void showIdle();
    void setSelectedName(const QString &name);
    void startScroll();
    // Stops the spin with the chosen name in the middle and, where there are others, a
    // different name above and below it.
    void stopScroll();
    void setMiddleText(const QString &text);

public slots:
    // One step of the spin: every label 30 pixels down, wrapping to the top.
    void scroll();

private:
    enum Place { Top, Middle, Bottom };
    QString nextName();
    void setName(Place place, const QString &name);

    int m_positions[3] = { 0, 0, 0 };
    std::vector<QString> m_names;
    // Runs on across picks, so that each spin starts from another name.
    unsigned int m_next = 0;
    QString m_selected;
    QTimer m_spin;
    QFrame *m_frame = nullptr;
    QLabel *m_labels[3] = { nullptr, nullptr, nullptr };
};
