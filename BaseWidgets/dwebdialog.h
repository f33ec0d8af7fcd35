#pragma once

#include "BaseWidgets/basewidgets_global.h"
#include "BaseWidgets/ddialog.h"

#include <QPointer>
#include <QString>

class DWebEngineView;

// A ready-made frameless dialog around one web view: a title strip with a close button
// above the page.
class BASEWIDGETS_EXPORT DWebDialog : public DDialog
{
    Q_OBJECT

public:
    DWebDialog(QWidget *parent, const QString &title, const QString &url, int width, int height,
               bool deleteOnClose = true);

    DWebEngineView *getWebView() const;

private:
    QPointer<DWebEngineView> m_view;
};
