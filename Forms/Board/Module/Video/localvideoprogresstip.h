#pragma once

#include <QWidget>

namespace Ui {
class LocalVideoProgressTip;
}

// The time tip over the local video's progress bar: where a click would seek to.
class LocalVideoProgressTip : public QWidget
{
    Q_OBJECT
public:
    explicit LocalVideoProgressTip(QWidget *parent);
    ~LocalVideoProgressTip() override;

    void setTime(const QString &text);
    QString time() const;

private:
    Ui::LocalVideoProgressTip *ui = nullptr;
};
