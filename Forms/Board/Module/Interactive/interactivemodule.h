#pragma once

#include <QWidget>

// Least form: the interactive question page, only what the page stack and the board call.
class InteractiveModule : public QWidget
{
    Q_OBJECT
public:
    explicit InteractiveModule(QWidget *parent);
    void restoreIndex(int index);
    int index() const { return m_index; }

private:
    int m_index = -1;
};
