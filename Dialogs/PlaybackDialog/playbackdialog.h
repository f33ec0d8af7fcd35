#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QLabel;

// Stands in for the playback of the recorded video parts until its own issue: it lists
// the parts and names the one it would play.
class PlayBackDialog : public QDialog
{
    Q_OBJECT
public:
    PlayBackDialog(QWidget *parent, const QMap<short, QString> &videos);

    void playVideoAt(int index);
    int currentIndex() const { return m_current; }

private:
    QMap<short, QString> m_videos;
    QLabel *m_playing = nullptr;
    int m_current = -1;
};
