#pragma once

#include <QDialog>

// Stands in for the replay window until its own issue: a plain window that says what it
// would play; the session runs it modally.
class ReplayWidget : public QDialog
{
    Q_OBJECT
public:
    explicit ReplayWidget(QWidget *parent = nullptr);
};
