/*
 * Shows a slide's speaker note under a title made of a caption and the deck name. The constructor
 * connects both deck managers to onSlideChange, which fetches the note for the resource and slide
 * and passes it to setNote, the one place that fills the window.
 */
#include "Dialogs/PPTNoteDialog/pptnotedialog.h"
#include "ui_pptnotedialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Global/windownames.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teacherpptmanager.h"

#include <QFont>
#include <QFontMetrics>

PPTNoteDialog::PPTNoteDialog(QWidget *parent)
    : TDialog(parent, true)
    , ui(new Ui::PPTNoteDialog)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Screen sharing leaves this window out of its capture by this name.
    setObjectName(WindowName::PPTNoteDialog);
    ui->setupUi(this);
    connectClose(ui->btn_close);
    ui->ui_head->setFixedHeight(scaled(36));
    ui->text_note->setReadOnly(true);
    ui->title->setFixedWidth(scaled(220));
    setScaledQss(QStringLiteral(":/qss/PPTNoteDialog"));
    setScaledFixedSize(300, 300);

    // Notes live with the local deck, also for a slide change of the cloud deck.
    connect(TeacherPPTManager::instance(), &PPTManagerBase::sigPPTSlideChange, this,
            &PPTNoteDialog::onSlideChange);
    connect(TeacherCloudPPTManager::instance(), &PPTManagerBase::sigPPTSlideChange, this,
            &PPTNoteDialog::onSlideChange);
}

PPTNoteDialog::~PPTNoteDialog()
{
    delete ui;
}

void PPTNoteDialog::setNote(const QString &note, const QString &deckName)
{
    const QString name = deckName.isEmpty() ? tr("default ppt") : deckName;
    const QString title = QStringLiteral("%1-%2").arg(tr("PPT Note"), name);
    // The title is measured at 14 scaled pixels against the same 220 scaled width the label was
    // fixed to in the constructor, so a long deck name ends in an ellipsis instead of being cut
    // off. If one of the two widths changes, the other has to follow.
    QFont font;
    font.setPixelSize(scaled(14));
    const QFontMetrics metrics(font);
    ui->title->setText(metrics.elidedText(title, Qt::ElideRight, scaled(220)));
    // Set as plain text, so markup characters in a note appear literally.
    ui->text_note->setPlainText(note);
}

void PPTNoteDialog::onSlideChange(int resourceId, int slide, const QString &deckName)
{
    setNote(TeacherPPTManager::instance()->getPPTSlideNote(resourceId, slide), deckName);
}
