#pragma once

#include "app/Controls/tdialog.h"

#include <QString>

#include <map>
#include <memory>

class QPushButton;
class QTimer;
class QVBoxLayout;
class TeacherNotifyItem;

// The teacher's notice list: one row per notice, newest at the bottom.  Each row goes three
// minutes after its server time; when the list would run too close to its parent's bottom
// the oldest rows are dropped; "get" acknowledges every notice and closes the list.  It
// cannot be dragged.  There is one at most, found by its object name.
class TeacherNotifyDialog : public TDialog
{
    Q_OBJECT

public:
    // How long a notice stays after its server time.
    static constexpr qint64 kLifetimeMs = 180000;

    explicit TeacherNotifyDialog(QWidget *parent);
    ~TeacherNotifyDialog() override;

    void addNotify(const QString &msgId, qint64 timeMs, const QString &msg);

    // The rows, oldest first.
    QList<TeacherNotifyItem *> items() const;

public slots:
    void onGetMessage(bool checked);

protected:
    bool hittstTitlebar(const QPoint &pos) override;

private:
    void insertItem(TeacherNotifyItem *item);
    void adjustContentHeight(int height, bool adding);
    void removeItem(TeacherNotifyItem *item);
    void onItemTimeout();
    TeacherNotifyItem *firstItem() const;

    std::map<TeacherNotifyItem *, std::unique_ptr<QTimer>> m_itemTimers;
    int m_contentHeight = 70;
    QWidget *m_top = nullptr;
    QVBoxLayout *m_message = nullptr;
    QPushButton *m_btnGet = nullptr;
};
