/*
 * Fills a small popup with the identifiers of the running class and copies them as text. The
 * constructor reads the class and user models into labels, and the copy slot reads those same
 * labels back, so the clipboard matches what is on screen.
 */
#include "Forms/ClassRoom/clientinfo.h"
#include "app/Controls/formhelpers.h"
#include "ui_clientinfo.h"

#include "app/Global/globalconstants.h"
#include "roomcore/datacenter.h"
#include "roomcore/memberrole.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

ClientInfo::ClientInfo(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ClientInfo)
{
    ui->setupUi(this);
    setFixedSize(px(400), px(360));
    // Qt::Popup makes the panel a window of its own despite its parent, and a click outside closes
    // it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    // Both models are used unchecked below, so the panel may be made only once the class and user
    // data exist.
    const auto classroom = DataCenter::instance()->getClassroomModel();
    const auto user = DataCenter::instance()->getUserInfoModel();
    ui->l_version->setText(QString::fromLatin1(kAppVersion));
    ui->l_classId->setText(QString::number(classroom->classId));
    ui->l_lessonId->setText(QString::number(classroom->lessonId));
    ui->l_courseId->setText(QString::number(classroom->courseId));
    ui->l_liveId->setText(QString::number(classroom->liveId));
    // A teacher's nickname on the command line carries a one-letter role prefix.
    ui->l_userId->setText(MemberRole::isTeacher(user->role) ? user->nickname.mid(1)
                                                            : user->nickname);

    ui->btn_copy->setFixedSize(px(100), px(36));
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/ClientInfo.qss"))));

    connect(ui->btn_copy, &QPushButton::clicked, this, &ClientInfo::on_btn_copy_clicked);
    connect(ui->btn_close, &QPushButton::clicked, this, &ClientInfo::on_btn_close_clicked);
}

ClientInfo::~ClientInfo()
{
    delete ui;
}

void ClientInfo::on_btn_copy_clicked()
{
    // The order here is the order of the copied lines. Captions come from the labels too, so the
    // text follows their wording.
    const QLabel *const rows[][2] = {
        { ui->l_t_version, ui->l_version }, { ui->l_t_ele, ui->l_ele },
        { ui->l_t_classId, ui->l_classId }, { ui->l_t_lessonId, ui->l_lessonId },
        { ui->l_t_liveId, ui->l_liveId },   { ui->l_t_courseId, ui->l_courseId },
        { ui->l_t_userId, ui->l_userId },
    };
    QStringList lines;
    for (const auto &row : rows) {
        lines << row[0]->text() + row[1]->text();
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')), QClipboard::Clipboard);
    close();
}

void ClientInfo::on_btn_close_clicked()
{
    close();
}
