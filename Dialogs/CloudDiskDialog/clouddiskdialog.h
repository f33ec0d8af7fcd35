#pragma once

#include "app/Controls/tdialog.h"

class CloudDiskJsBridge;
class DWebEngineView;

namespace Ui {
class CloudDiskDlg;
}

// The user's cloud disk, a web page in a dialog over the classroom window.  While the page
// reports an upload, closing asks first; the page may close the dialog itself.
class CloudDiskDialog : public TDialog
{
    Q_OBJECT

public:
    explicit CloudDiskDialog(QWidget *parent = nullptr);
    ~CloudDiskDialog() override;

    // The close button and Escape: asks first while an upload runs.
    void reject() override;

private:
    void loadCloudPage();
    void askBeforeClosing();
    void closeNow();

    Ui::CloudDiskDlg *m_ui = nullptr;
    DWebEngineView *m_view = nullptr;
    CloudDiskJsBridge *m_bridge = nullptr;
    bool m_uploading = false;
    bool m_closeAgreed = false;
    bool m_asking = false;
};
