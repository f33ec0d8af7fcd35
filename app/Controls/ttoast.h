#pragma once

#include "app/Controls/twidget.h"

class QLabel;
class QTimer;

// The common toast: a dark rounded box with one white text that closes (and deletes
// itself) a while after it is shown.
class TToast : public TWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultDurationMs = 2000;

    explicit TToast(QWidget *parent = nullptr);

    // The toast takes the text's width; a text too long for the widest toast wraps onto
    // more lines and the toast grows downwards.
    void setText(const QString &text);
    // Same, with small margins around the text.
    void setTextCompact(const QString &text);
    QString text() const;

    // How long the toast stays once shown; restarts a running count.
    void setDurationMs(int durationMs);

public slots:
    void show();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Margins {
        Normal,
        Compact,
    };

    // Fixes the toast's size to its text; a text wider than the toast may grow is wrapped
    // onto more lines at the widest width instead.
    void fitToText(Margins margins);

    QLabel *m_label = nullptr;
    QTimer *m_timer = nullptr;
};
