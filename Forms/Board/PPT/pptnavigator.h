#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The teacher's small navigator at the bottom left of a slide page: step back, the notes
// button, slide back, the page box with the slide count, step forward and slide forward.
// It only shows and relays; the slide page decides what a click does.
class PPTNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Button { PrevStep, NextStep, PrevSlide, NextSlide, Note };

    explicit PPTNavigator(QWidget *parent);

    bool isButtonEnabled(Button button) const;
    // Every button and the page box stop taking commands.
    void disableAll();
    // The buttons as the player allows, the page box again, the notes button as given.
    void enableAll(bool prevStep, bool nextStep, bool prevSlide, bool nextSlide, bool note);
    void setNoteEnabled(bool enabled);
    // The shown slide (1-based) in the page box and the deck's size beside it.
    void showPlace(int slideNumber, int slideCount);
    void showPageBox();
    QLineEdit *pageBox() const { return m_current; }

signals:
    void sigPrevSlide();
    void sigNextSlide();
    void sigPrevStep();
    void sigNextStep();
    void sigNote();
    // The page box was left or confirmed.
    void sigPageEdited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *button(Button which) const;

    QPushButton *m_prevAnimation = nullptr;
    QPushButton *m_nextAnimation = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_note = nullptr;
    QLineEdit *m_current = nullptr;
    QLabel *m_total = nullptr;
};
