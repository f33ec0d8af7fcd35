#pragma once

#include <QWidget>

// The result page of a device check in which every device passed: three tips for the class.
class CheckResultSuccess : public QWidget
{
    Q_OBJECT
public:
    explicit CheckResultSuccess(QWidget *parent = nullptr);
};
