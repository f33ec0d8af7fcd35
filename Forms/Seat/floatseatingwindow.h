#pragma once

#include "app/Controls/twidget.h"

#include <QPoint>
#include <QPointer>
#include <QSize>

class ClassRecording;
class QCheckBox;
class QFrame;
class SeatingWidget;
class TToolButton;

// What the floating seat windows over a shared screen share: a dark frame with a tool
// strip (record, settings and the expand switch, on at the start) above a flexible seat
// row, moved by dragging the strip.  While it lives the seat manager puts the seat tiles
// in its row; when it goes, the seated students go back to the main row.
class FloatSeatingWindow : public TWidget
{
    Q_OBJECT
public:
    ~FloatSeatingWindow() override;

    // The class recording the record button starts; without it the button is disabled.
    void setClassRecording(ClassRecording *recording);

    // Where the window stands over the shared screen: the column beside it, or the row
    // above it.  The two differ in their form only.
    enum class Placement {
        Beside,
        Above,
    };

protected:
    SeatingWidget *seating() const { return m_seating; }

    // Takes the flexible row (built, not yet laid out) as its own and builds the row.
    FloatSeatingWindow(SeatingWidget *seating, Placement placement, QWidget *parent);

    // Hands the seat manager this window's row, the own member and the seated students,
    // whose tiles the manager then puts in the row.  Called once the row has its size.
    void fillSeats();

    // The expand switch changed (the seats are already shown or hidden).
    virtual void onExpanded(bool shown) { Q_UNUSED(shown) }
    // The user moved the window.
    virtual void onMovedByUser() { }
    // The settings button was clicked; the settings dialog opens next.
    virtual void beforeSettings() { }

private:
    void onExpandToggled(bool on);
    void openSettings();
    void refreshRecordButton();

    QFrame *m_frame = nullptr;
    TToolButton *m_record = nullptr;
    TToolButton *m_setting = nullptr;
    QCheckBox *m_expand = nullptr;
    SeatingWidget *m_seating = nullptr;
    QPointer<ClassRecording> m_recording;
    QMetaObject::Connection m_recordNotice;
};
