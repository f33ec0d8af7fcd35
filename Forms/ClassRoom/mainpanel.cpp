#include "Forms/ClassRoom/mainpanel.h"

#include "managers/UserVideoManager/uservideomanager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MainPanel::MainPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainPanel"));
    m_board = new QWidget(this);
    m_board->setObjectName(QStringLiteral("board"));
    m_board->setAttribute(Qt::WA_StyledBackground);
    m_board->setStyleSheet(QStringLiteral("#board{background:#2B2D3A;}"));

    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("area_loading"));
    m_loadingText = new QLabel(QStringLiteral("努力加载课件中，稍加等待马上开课~！"), m_loading);
    m_loadingText->setObjectName(QStringLiteral("lab_download"));
    m_loadingText->setAlignment(Qt::AlignHCenter);
    m_progress = new QProgressBar(m_loading);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setTextVisible(false);
    m_retry = new QPushButton(QStringLiteral("重试"), m_loading);
    m_retry->setObjectName(QStringLiteral("btn_retry"));
    m_enter = new QPushButton(QStringLiteral("直接进入"), m_loading);
    m_enter->setObjectName(QStringLiteral("btn_cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_retry);
    buttons->addWidget(m_enter);
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(m_loadingText);
    loadingLayout->addWidget(m_progress);
    loadingLayout->addLayout(buttons);
    loadingLayout->addStretch();
    m_loading->hide();

    // The loading page lies over the board, in the same cell.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_board, 0, 0);
    layout->addWidget(m_loading, 0, 0);

    connect(m_retry, &QPushButton::clicked, this, &MainPanel::sigClickRetry);
    connect(m_enter, &QPushButton::clicked, this, &MainPanel::sigClickEnter);

    // The seat manager hears of members, stage and devices from here on.
    UserVideoManager::instance()->setBoard(m_board);
    UserVideoManager::instance()->initConnections();
}

void MainPanel::startCoursewareDownload(int skipDelayMs)
{
    Q_UNUSED(skipDelayMs)
    m_loadingText->setText(QStringLiteral("努力加载课件中，稍加等待马上开课~！"));
    m_progress->setValue(0);
    m_progress->show();
    m_retry->hide();
    m_enter->show();
    m_loading->show();
    m_loading->raise();
}

void MainPanel::setCoursewareDownloadProgress(qint64 received, qint64 total)
{
    m_progress->setValue(total > 0 ? static_cast<int>(received * 100 / total) : 0);
}

void MainPanel::setCoursewareDownloadResult(int code)
{
    if (code == 0) {
        m_loading->hide();
        return;
    }
    m_loadingText->setText(tr("courseware failed to load, the network may be poor"));
    m_progress->hide();
    m_retry->show();
    m_enter->show();
    m_loading->show();
    m_loading->raise();
}

bool MainPanel::isLoadingPageVisible() const
{
    return !m_loading->isHidden();
}

void MainPanel::showTreasureEffect() { }
