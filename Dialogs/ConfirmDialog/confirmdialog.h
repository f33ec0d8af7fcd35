#pragma once

#include "app/Controls/tdialog.h"

#include <QColor>

namespace Ui {
class ConfirmDialog;
}

// The client's two-button confirmation. exec() answers Accepted for the OK button and
// Rejected for cancel, the close button or Escape. Without a cancel text the OK button
// stands alone.
class ConfirmDialog : public TDialog
{
    Q_OBJECT

public:
    ConfirmDialog(QWidget *parent, const QString &message, const QString &okText,
                  const QString &cancelText = QString(), bool headerVisible = true);
    ~ConfirmDialog() override;

    void setBackgroundColor(const QColor &color);

private:
    Ui::ConfirmDialog *m_ui = nullptr;
};
