#pragma once

#include <QWidget>

// Least form: one member's seat tile, only what the board and the seat manager call.
class UserWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserWidget(QWidget *parent);
    void setUserId(const QString &userId) { m_userId = userId; }
    QString userId() const { return m_userId; }
    void setStage(bool onStage) { m_stage = onStage; }
    bool isStage() const { return m_stage; }

signals:
    void sigStartDrag(UserWidget *tile, const QPoint &pos);
    void sigUserRemove(const QString &userId);

private:
    QString m_userId;
    bool m_stage = false;
};
