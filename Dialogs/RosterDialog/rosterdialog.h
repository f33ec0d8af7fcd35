#pragma once

#include "Forms/ClassRoom/RosterWidget/rostertable.h"
#include "app/Controls/tdialog.h"

#include <QModelIndex>
#include <QString>

#include <set>

class DStateButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidgetItem;
class User;

// The teacher's roster window, opened from the tool bar: one row per student, online ones
// first until a column is sorted, with trophies, hand-ups and stage turns (each column
// sorts), a name filter, and for the row under the pointer the stage, microphone, camera,
// seat, trophy and pen buttons.  Below: mute or unmute everyone, a trophy for everyone, and
// the automatic rotation of the seats with its interval.  Closing only hides it, so the rows
// and the sort stay.  The slots it shares with the roster tab are RosterTable's.
class RosterDialog : public TDialog, public RosterTable
{
    Q_OBJECT
public:
    explicit RosterDialog(QWidget *parent = nullptr);

signals:
    void hoverIndexChanged(const QModelIndex &index);
    void selectedIndexChanged(const QModelIndex &index);

public slots:
    virtual void onBtnClose();
    void onRemoveUser(const QString &userId) override;
    void onMicrophoneChanged(const QString &userId, int status) override;
    void onPenAuthChanged(const QString &userId, bool auth);
    void onShowPenAuth(bool show);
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
    void slotHeaderClicked(int index, QLabel *sequenceLabel, bool reverse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool hittstTitlebar(const QPoint &pos) override;
    void fillRow(int row, const User &user) override;
    void applyHandup(QWidget *indicator, bool up) override;
    bool isSorted() const override;
    void sortAgain() override;
    void hoverMoved(const QModelIndex &index, int previousRow) override;
    void countsChanged() override;

private:
    void buildForm();
    QWidget *buildSearchRow(QWidget *parent);
    QWidget *buildBottomBar(QWidget *parent);
    void buildHeaderCell(int column, const char *name, const QString &text);
    void setupTable();
    void connectRoom();

    QCheckBox *m_autoScroll = nullptr;
    QComboBox *m_interval = nullptr;
    QPushButton *m_trophyAll = nullptr;
    bool m_sortOrders[5] = { false, false, false, false, false };
    int m_sortColumn = -1;
    QLabel *m_sortLabel = nullptr;
};
