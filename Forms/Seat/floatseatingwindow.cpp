/*
 * Builds a frameless, always-on-top window from a small form table, with a tool strip above a seat
 * row that the subclass passes in. The constructor lays the row out but seats nobody; the subclass
 * calls fillSeats afterwards, which registers the row with the seat manager and adds the users.
 * The destructor takes the registration back and adds the seated students again. The record button
 * follows a class recording that may be set, replaced or destroyed while the window lives.
 */
#include "Forms/Seat/floatseatingwindow.h"

#include "Dialogs/SettingDialog/devicesetting.h"
#include "Forms/Seat/seatingwidget.h"
#include "app/Controls/ttoolbutton.h"
#include "app/Controls/windowdragger.h"
#include "managers/RecordManager/classrecording.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/usermanager.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// A press this close to the window's top (unscaled) starts moving the window.
constexpr int kDragStripHeight = 30;

// How the two windows' forms differ.
struct Form
{
    const char *objectName; // also the name of the style sheet under ":/qss/"
    QSize initialSize; // 96-dpi pixels
    const char *outerLayout; // names of the layouts
    const char *frameLayout;
    const char *toolbarLayout;
    bool packedFrame; // the frame's layout has no spacing
    QSize spacer; // the expanding spacer of the tool strip
};

const Form &formOf(FloatSeatingWindow::Placement placement)
{
    // Static, because the caller gets a reference that has to outlive this call.
    static const Form beside { "FloatSeatingWidget", QSize(250, 65),     "verticalLayout",
                               "verticalLayout_3",   "horizontalLayout", true,
                               QSize(0, 0) };
    static const Form above {
        "TopFloatSeatingWidget", QSize(289, 81), "verticalLayout_2", "verticalLayout",
        "horizontalLayout_2",    false,          QSize(40, 20)
    };
    return placement == FloatSeatingWindow::Placement::Beside ? beside : above;
}

bool isPreviewClass()
{
    // Without a classroom model the class counts as no preview, and the record button stays
    // visible.
    const auto model = DataCenter::instance()->getClassroomModel();
    return model && model->preview;
}

} // namespace

FloatSeatingWindow::FloatSeatingWindow(SeatingWidget *seating, Placement placement, QWidget *parent)
    : TWidget(parent)
    , m_seating(seating)
{
    const Form &form = formOf(placement);
    setObjectName(QLatin1String(form.objectName));
    auto *dragger
        = new WindowDragger(this, [](const QPoint &pos) { return pos.y() < kDragStripHeight; });
    // onMovedByUser is virtual, so a subclass's override runs when the signal arrives after
    // construction.
    connect(dragger, &WindowDragger::moved, this, &FloatSeatingWindow::onMovedByUser);
    scaledResize(form.initialSize.width(), form.initialSize.height());
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QLatin1String(form.outerLayout));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(m_frame);
    auto *inner = new QVBoxLayout(m_frame);
    inner->setObjectName(QLatin1String(form.frameLayout));
    if (form.packedFrame)
        inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);

    auto *toolbar = new QFrame(m_frame);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    auto *bar = new QHBoxLayout(toolbar);
    bar->setObjectName(QLatin1String(form.toolbarLayout));
    bar->setSpacing(6);
    bar->setContentsMargins(10, 0, 10, 0);
    m_record = new TToolButton(toolbar);
    m_record->setObjectName(QStringLiteral("btn_record"));
    m_record->setToolTip(tr("record"));
    bar->addWidget(m_record);
    m_setting = new TToolButton(toolbar);
    m_setting->setObjectName(QStringLiteral("btn_setting"));
    m_setting->setToolTip(tr("setting"));
    bar->addWidget(m_setting);
    bar->addItem(new QSpacerItem(form.spacer.width(), form.spacer.height(), QSizePolicy::Expanding,
                                 QSizePolicy::Minimum));
    m_expand = new QCheckBox(toolbar);
    m_expand->setObjectName(QStringLiteral("btn_expand"));
    // Set before toggled is connected below, so the initial state does not run onExpandToggled on
    // a half-built window.
    m_expand->setChecked(true);
    bar->addWidget(m_expand);
    inner->addWidget(toolbar);

    // Reparenting hands the row to the frame, which deletes it together with the window.
    m_seating->setParent(m_frame);
    m_seating->setObjectName(QStringLiteral("seating"));
    m_seating->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    inner->addWidget(m_seating);

    // Qt::Window keeps this a window of its own even when a parent is given. The flags are set
    // before the first show, since changing them hides a visible widget.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setScaledQss(QStringLiteral(":/qss/") + QLatin1String(form.objectName));

    connect(m_expand, &QCheckBox::toggled, this, &FloatSeatingWindow::onExpandToggled);
    connect(m_setting, &QToolButton::clicked, this, &FloatSeatingWindow::openSettings);
    connect(m_record, &QToolButton::clicked, this, [this] {
        // The QPointer turns null when the recording is destroyed, and a click then does nothing.
        if (m_recording)
            m_recording->requestStart();
    });

    // The row is a finished object here, so this virtual call reaches its own override; the
    // manager can add tiles once the box exists.
    m_seating->initUi();
    refreshRecordButton();
    if (isPreviewClass())
        m_record->hide();
}

FloatSeatingWindow::~FloatSeatingWindow()
{
    // The row's tiles go with this window: the seat manager forgets the row, then puts the
    // seated students in the row it has now (the main row, normally).
    UserVideoManager *seats = UserVideoManager::instance();
    // The registration is cleared if it is still this row's; a row registered later by someone
    // else stays. The row itself is still alive, as child widgets are deleted after this body has
    // run.
    if (seats->flexSeating() == m_seating)
        seats->setFlexSeating(nullptr);
    for (const User &student : MemberManagerBase::current()->getSortedGoOnStudents())
        seats->onAddUser(student);
}

void FloatSeatingWindow::fillSeats()
{
    UserVideoManager *seats = UserVideoManager::instance();
    // Registered before the users are added, so that their tiles find this row. The own member
    // comes first, the seated students follow in the order of the manager's sorted list.
    seats->setFlexSeating(m_seating);
    MemberManagerBase *members = MemberManagerBase::current();
    seats->onAddUser(members->getUser(UserManager::instance()->userId()));
    for (const User &student : members->getSortedGoOnStudents())
        seats->onAddUser(student);
}

void FloatSeatingWindow::setClassRecording(ClassRecording *recording)
{
    // Cuts the previous recording off, or its later signal would disable the button for the new
    // one. On the first call the handle is empty and disconnecting it has no effect.
    disconnect(m_recordNotice);
    m_recording = recording;
    if (recording)
        m_recordNotice = connect(recording, &ClassRecording::sigRecord, this,
                                 [this] { m_record->setEnabled(false); });
    refreshRecordButton();
}

void FloatSeatingWindow::refreshRecordButton()
{
    // Enabled while there is a recording that has not started: no recording gives disabled, a
    // started one gives disabled as well.
    m_record->setEnabled(m_recording && !m_recording->isStarted());
}

void FloatSeatingWindow::onExpandToggled(bool on)
{
    // A layout skips hidden widgets, so the seats change first, then the hook runs, and the sizes
    // are fitted from the inside out, frame before window. Switched off, the window shrinks
    // towards the tool strip.
    m_seating->setVisible(on);
    onExpanded(on);
    m_frame->adjustSize();
    adjustSize();
}

void FloatSeatingWindow::openSettings()
{
    beforeSettings();
    // The window may go while the dialog runs (the share ends): the dialog goes with it,
    // and nothing of this window is touched afterwards.
    QPointer<DeviceSetting> dialog = new DeviceSetting(this);
    // Runs its own event loop until the dialog closes, so this object may be gone on return. The
    // local QPointer is then null, and deleting null does nothing.
    dialog->exec();
    delete dialog.data();
}
