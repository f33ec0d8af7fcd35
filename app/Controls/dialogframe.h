#pragma once

#include <QString>
#include <QVBoxLayout>

class QLabel;
class QPushButton;

// The frame of the dialogs the client builds in code: the dialog's column, without margins
// or spacing, opening with the title strip "ui_head" (40 px high, 20 px side margins) that
// holds the label "title" and, at the right, the close button "btn_close" (style "close",
// no keyboard focus).  The dialog adds its body below and says what the close button does
// (DDialog::connectClose, or a slot of its own); the frame connects nothing.
class DialogFrame : public QVBoxLayout
{
public:
    enum class TitlePlacement {
        Left,
        Centred,
    };

    // Becomes the dialog's layout.
    DialogFrame(QWidget *dialog, const QString &title,
                TitlePlacement placement = TitlePlacement::Left);

    QWidget *head() const { return m_head; }
    QLabel *title() const { return m_title; }
    QPushButton *closeButton() const { return m_close; }

private:
    QWidget *m_head = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
};
