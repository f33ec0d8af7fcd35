/*
 * Builds the whole box in the constructor: a title row, a content row and a button row stacked
 * inside the inner frame that DDialog supplies. Button clicks go to accept or reject, so the
 * caller reads the answer from the dialog result. With deleteOnClose set, the box is gone after it
 * is answered and must not be used after exec() returns.
 */
#include "BaseWidgets/dcommonmessagebox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kBoxWidth = 380;

QToolButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(72, 24);
    button->setText(text);
    // An explicit hide() survives the showing of the parent, and the layout gives a hidden button
    // no room. This is how a box gets fewer than three buttons.
    if (text.isEmpty()) {
        button->hide();
    }
    return button;
}

} // namespace

DCommonMessageBox::DCommonMessageBox(QWidget *parent, QString title, QString content,
                                     QString okText, QString cancelText, QString otherText,
                                     QString icon, bool deleteOnClose, int height)
    : DDialog(parent, deleteOnClose)
{
    setObjectName(QStringLiteral("messageBox"));
    // Must come before setQss below, which puts the frame style prepared here in front of the
    // file's text. A 380 by 160 box becomes a 404 by 184 window with its shadow.
    QFrame *inner = initShadowFrame(kBoxWidth, height, DDialog::InnerShadow);
    // Replaces the name given by the base. The outer frame keeps "shadow_frame", which the frame
    // style selects by.
    inner->setObjectName(QStringLiteral("mb_inner"));

    auto *layout = new QVBoxLayout(inner);
    layout->setObjectName(QStringLiteral("layout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *titleWidget = new QWidget(inner);
    titleWidget->setObjectName(QStringLiteral("mb_title_widget"));
    titleWidget->setFixedSize(kBoxWidth, 34);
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
    layout->addWidget(titleWidget);

    auto *contentWidget = new QWidget(inner);
    contentWidget->setObjectName(QStringLiteral("mb_content"));
    auto *contentLayout = new QHBoxLayout(contentWidget);
    contentLayout->setContentsMargins(24, 23, 20, 30);
    contentLayout->setSpacing(12);
    // The icon takes 32 pixels plus 12 of spacing, so the text width drops from 336 (380 - 24 -
    // 20) to 292. Without an icon no label is made, and the text starts at the left margin.
    if (!icon.isEmpty()) {
        auto *iconLabel = new QLabel(contentWidget);
        iconLabel->setObjectName(QStringLiteral("mb_icon_content"));
        iconLabel->setFixedSize(32, 32);
        iconLabel->setStyleSheet(QStringLiteral("border-image:url(:/messagebox/%1)").arg(icon));
        contentLayout->addWidget(iconLabel);
    }
    auto *contentLabel = new QLabel(content, contentWidget);
    contentLabel->setObjectName(QStringLiteral("mb_label_content"));
    contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    contentLabel->setWordWrap(true);
    contentLayout->addWidget(contentLabel);
    layout->addWidget(contentWidget);

    auto *buttonsWidget = new QWidget(inner);
    buttonsWidget->setObjectName(QStringLiteral("buttonsWidget"));
    auto *buttonsLayout = new QHBoxLayout(buttonsWidget);
    buttonsLayout->setObjectName(QStringLiteral("layoutButtons"));
    buttonsLayout->setContentsMargins(12, 0, 12, 6);
    buttonsLayout->setSpacing(9);
    // Takes up the spare width, so the buttons that are shown sit at the right edge.
    buttonsLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QToolButton *otherButton = makeButton(buttonsWidget, "mb_btn_behaver", otherText);
    QToolButton *okButton = makeButton(buttonsWidget, "mb_btn_ok", okText);
    QToolButton *cancelButton = makeButton(buttonsWidget, "mb_btn_cancel", cancelText);
    buttonsLayout->addWidget(otherButton);
    buttonsLayout->addWidget(okButton);
    buttonsLayout->addWidget(cancelButton);
    layout->addWidget(buttonsWidget);

    // OK and the other button give the same result code; a caller that must tell them apart needs
    // more than the result.
    connect(okButton, &QToolButton::clicked, this, &DCommonMessageBox::accept);
    connect(otherButton, &QToolButton::clicked, this, &DCommonMessageBox::accept);
    connect(cancelButton, &QToolButton::clicked, this, &DCommonMessageBox::reject);
    connectClose(closeButton);

    setQss(QStringLiteral(":/qss/MessageBox"));
    // Still wired to reject, but not shown, which leaves the button row as the visible way to
    // answer.
    closeButton->hide();
}

void DCommonMessageBox::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape, so the key is consumed before it gets there.
    if (event->key() == Qt::Key_Escape) {
        // The box is answered with its buttons only.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
