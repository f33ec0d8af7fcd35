#pragma once

#include "BaseWidgets/ddialog.h"
#include "app/Controls/tscaled.h"

// Base of the client's dialogs: the frameless DDialog with the scaled setters.
class TDialog : public TScaled<DDialog>
{
    Q_OBJECT

public:
    explicit TDialog(QWidget *parent = nullptr, bool deleteOnClose = true);

    // Frame style text plus the file's text, rescaled by the DPI factor.
    void setScaledQss(const QString &path);
};
