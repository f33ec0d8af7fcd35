/*
 * Shows the address and an editable title in a small form and, on the send button, emits both
 * through onOpenUrl and accepts. The constructor takes the address from the classroom model;
 * setUrlAndTitle can replace both fields before the dialog runs. The time is stamped at the click,
 * not when the form is filled.
 */
#include "Dialogs/PushWebDialog/selectcoursewaredialog.h"

#include "app/Controls/dialogframe.h"
#include "app/Controls/formhelpers.h"
#include "app/Global/windownames.h"
#include "roomcore/datacenter.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SelectCoursewareDialog::SelectCoursewareDialog(QWidget *parent)
    : TDialog(parent, true)
{
    setObjectName(WindowName::SelectCoursewareDialog);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *root = new DialogFrame(this, tr("title"));
    connectClose(root->closeButton());

    auto *frame = named(new QWidget(this), "frame");
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(px(20), px(31), px(20), px(20));
    layout->setSpacing(0);
    layout->addWidget(named(new QLabel(tr("fillContent"), frame), "label"));
    m_title = named(new QLineEdit(tr("qipan"), frame), "content");
    layout->addWidget(m_title);
    layout->addWidget(named(new QLabel(tr("fillURL"), frame), "label_2"));
    m_url = named(new QLineEdit(frame), "url");
    m_url->setEnabled(false);
    layout->addWidget(m_url);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *send = named(new QPushButton(tr("send"), frame), "btnSend");
    buttons->addWidget(send);
    layout->addLayout(buttons);
    root->addWidget(frame);
    connect(send, &QPushButton::clicked, this, &SelectCoursewareDialog::openUrl);

    // Without a classroom model the address field stays empty until setUrlAndTitle fills it.
    const auto model = DataCenter::instance()->getClassroomModel();
    if (model) {
        m_url->setText(model->chessUrl);
        // Brings a long address into view from its beginning instead of its end.
        m_url->setCursorPosition(0);
    }
    setScaledFixedSize(400, 335);
    setScaledQss(QStringLiteral(":/qss/SelectCoursewareDialog"));
}

void SelectCoursewareDialog::setUrlAndTitle(const QString &url, const QString &title)
{
    m_url->setText(url);
    m_url->setCursorPosition(0);
    m_title->setText(title);
}

// The query has to stand before the "#", or it would belong to the fragment. With nowMs 5,
// "host/#/a" has its marker at 4, the insertion goes in at 5, and "host/?time=5#/a" comes out.
// Surrounding blanks are trimmed in either case.
QString SelectCoursewareDialog::stampedUrl(const QString &url, qint64 nowMs)
{
    QString stamped = url.trimmed();
    const int at = stamped.indexOf(QLatin1String("/#/"));
    if (at >= 0)
        stamped.insert(at + 1, QStringLiteral("?time=%1").arg(nowMs));
    return stamped;
}

void SelectCoursewareDialog::openUrl()
{
    emit onOpenUrl(stampedUrl(m_url->text(), QDateTime::currentMSecsSinceEpoch()), m_title->text());
    accept();
}
