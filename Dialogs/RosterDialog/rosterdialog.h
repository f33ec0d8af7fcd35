#pragma once

#include "app/Controls/tdialog.h"

#include <QModelIndex>
#include <QString>

#include <set>

class DStateButton;
class Delegate;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidgetItem;
class TTableWidget;
class User;

// The teacher's roster window, opened from the tool bar: one row per student, online ones
// first until a column is sorted, with trophies, hand-ups and stage turns (each column
// sorts), a name filter, and for the row under the pointer the stage, microphone, camera,
// seat, trophy and pen buttons.  Below: mute or unmute everyone, a trophy for everyone, and
// the automatic rotation of the seats with its interval.  Closing only hides it, so the rows
// and the sort stay.
class RosterDialog : public TDialog
{
    Q_OBJECT
public:
    explicit RosterDialog(QWidget *parent = nullptr);

signals:
    void hoverIndexChanged(const QModelIndex &index);
    void selectedIndexChanged(const QModelIndex &index);

public slots:
    virtual void onBtnClose();
    void onAddUser(const User &user);
    void onRemoveUser(const QString &userId);
    void onStreamAdd(const QString &userId);
    void onStageChanged(const QString &userId, bool stageUp);
    void onMicrophoneChanged(const QString &userId, int status);
    void onCameraChanged(const QString &userId, int status);
    void onHandupChanged(const QString &userId, bool handup);
    void onForegroundChanged(const QString &userId, int status);
    void onUserVisibleChange(const QString &userId, bool visible);
    void onPenAuthChanged(const QString &userId, bool auth);
    void onShowPenAuth(bool show);
    void onCupChanged(const QString &userId, int cups);
    void onHandupNumChanged(const std::set<QString> &userIds);
    void onStageNumChanged(const std::set<QString> &userIds);
    void slotitemEntered(QTableWidgetItem *item);
    void on_btn_mute_all_clicked();
    void on_btn_unmute_all_clicked();
    void on_btn_trophy_all_clicked();
    void on_btn_auto_scroll_clicked(bool checked);
    void on_combo_interval_currentIndexChanged(int index);
    void onBtnGoOn(DStateButton *btnVisible, const QString &userId, int state);
    void onUserGoOnTimeout(const QString &userId);
    void onTableClicked(const QModelIndex &index);
    void onSearchStudent(const QString &text);
    void slotHeaderClicked(int index, QLabel *sequenceLabel, bool reverse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool hittstTitlebar(const QPoint &pos) override;

private:
    void addListedStudents();
    void buildForm();
    QWidget *buildSearchRow(QWidget *parent);
    QWidget *buildBottomBar(QWidget *parent);
    void buildHeaderCell(int column, const char *name, const QString &text);
    void setupTable();
    void connectRoom();
    template<class T>
    T *rowButton(const QString &userId, const char *name) const;
    void updateHover();
    void refreshReveal();

    QLineEdit *m_search = nullptr;
    QPushButton *m_clear = nullptr;
    QCheckBox *m_autoScroll = nullptr;
    QComboBox *m_interval = nullptr;
    QWidget *m_header = nullptr;
    TTableWidget *m_list = nullptr;
    QPushButton *m_trophyAll = nullptr;
    Delegate *m_delegate = nullptr;
    bool m_sortOrders[5] = { false, false, false, false, false };
    int m_sortColumn = -1;
    QLabel *m_sortLabel = nullptr;
};
