#pragma once

#include <QString>

class QWidget;

// The background-music window of the classroom, looked up by its object name and shown;
// null when there is none.
// Least form until the background-music player exists: it finds and shows, makes none.
QWidget *findOrCreateAudioPlayerDialog(const QString &name);
