#pragma once

#include <QString>

class QWidget;

// The background-music window of the classroom, looked up by its object name; made (with
// that parent) when there is none.  With show, a new one is centred on the primary screen
// and shown, an existing one activated and shown.
QWidget *findOrCreateAudioPlayerDialog(const QString &name, QWidget *parent, bool show);
