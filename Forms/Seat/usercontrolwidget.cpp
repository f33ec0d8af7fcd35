#include "Forms/Seat/usercontrolwidget.h"

#include "roomcore/teacherboardmanager.h"
#include "stavelog/stavelog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QVBoxLayout>

UserControlWidget::UserControlWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("contron_bar"));
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents); // empty: the tile takes input
    m_stepDown = new QPushButton(tr("step down"), this);
    m_stepDown->setObjectName(QStringLiteral("kStepDownButton"));
    m_stepDown->hide();
    column->addWidget(m_stepDown, 0, Qt::AlignRight | Qt::AlignTop);
    column->addStretch();
    m_pen = new QPushButton(tr("PenAuth"), this);
    m_pen->setObjectName(QStringLiteral("kPenButton"));
    m_pen->setCheckable(true);
    m_pen->hide();
    column->addWidget(m_pen, 0, Qt::AlignLeft | Qt::AlignBottom);
    setPenState(m_penState);
    connect(m_stepDown, &QPushButton::clicked, this, [this] { emit sigDownStage(m_userId); });
    connect(m_pen, &QPushButton::clicked, this, &UserControlWidget::onPenClicked);
}

void UserControlWidget::setPenState(int state)
{
    m_penState = state;
    m_pen->setEnabled(state != -1);
    m_pen->setChecked(state == 1);
}

void UserControlWidget::setPenVisible(bool visible)
{
    m_penVisible = visible;
    m_pen->setVisible(visible);
}

// 0 gives the pen, 1 takes it back; a member without a pen (-1) and a new pen beyond the
// limit change nothing.  The button shows the new state at once; Roomcore's word sets it
// again through the tile.
void UserControlWidget::onPenClicked()
{
    TeacherBoardManager *board = TeacherBoardManager::instance();
    if (m_penState == -1 || (m_penState == 0 && board->isOutOfAuthLimite())) {
        setPenState(m_penState);
        return;
    }
    const int state = m_penState == 0 ? 1 : 0;
    setPenState(state);
    board->setPPTAuthUser(m_userId, state == 1);
    const QString name = state == 1 ? QStringLiteral("授权画笔") : QStringLiteral("取消授权画笔");
    const QJsonObject report { { QStringLiteral("button_name"), name },
                               { QStringLiteral("page_name"), QStringLiteral("视频窗口") } };
    Stavelog::instance()->report(
        name, QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)));
}

void UserControlWidget::hideBar()
{
    m_bar->hide();
}

void UserControlWidget::setStepDownVisible(bool visible)
{
    m_stepDown->setVisible(visible);
}
