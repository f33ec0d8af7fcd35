/*
 * Builds a dialog with a title row and a web view below it, and starts loading the page in the
 * constructor. The close button rejects the dialog. The view belongs to the inner frame, so a
 * pointer from getWebView is valid only as long as the dialog, which by its flag may delete itself
 * on closing.
 */
#include "BaseWidgets/dwebdialog.h"

#include "BaseWidgets/dwebengineview.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

DWebDialog::DWebDialog(QWidget *parent, const QString &title, const QString &url, int width,
                       int height, bool deleteOnClose)
    : DDialog(parent, deleteOnClose)
{
    setObjectName(title);
    QFrame *inner = initShadowFrame(width, height, DDialog::WinShadow);
    inner->setObjectName(QStringLiteral("mb_inner"));

    auto *layout = new QVBoxLayout(inner);
    layout->setObjectName(QStringLiteral("layout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *titleWidget = new QWidget(inner);
    titleWidget->setObjectName(QStringLiteral("mb_title_widget"));
    titleWidget->setFixedHeight(34);
    auto *titleLayout = new QHBoxLayout(titleWidget);
    titleLayout->setContentsMargins(12, 2, 6, 2);
    auto *titleLabel = new QLabel(title, titleWidget);
    titleLabel->setObjectName(QStringLiteral("mb_label_title"));
    titleLayout->addWidget(titleLabel);
    auto *closeButton = new QToolButton(titleWidget);
    closeButton->setObjectName(QStringLiteral("mb_btn_close"));
    closeButton->setFixedSize(20, 30);
    closeButton->setProperty("style", QStringLiteral("new_close"));
    titleLayout->addWidget(closeButton);
    connect(closeButton, &QToolButton::clicked, this, &DWebDialog::reject);
    layout->addWidget(titleWidget);

    // Created without a parent; adding it to the layout makes the inner frame its owner.
    m_view = new DWebEngineView(true, nullptr);
    layout->addWidget(m_view);
    // Accepts loosely typed input, such as a host name without a scheme.
    m_view->open(QUrl::fromUserInput(url));
    m_view->show();

    QFile styleSheet(QStringLiteral(":/qss/MessageBox"));
    // Set on the inner frame, so it reaches that frame and its children but not the dialog around
    // it.
    if (styleSheet.open(QIODevice::ReadOnly))
        inner->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
}

DWebEngineView *DWebDialog::getWebView() const
{
    return m_view;
}
