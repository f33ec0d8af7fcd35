#include "Dialogs/TeacherNotifyDialog/teachernotifyitem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

TeacherNotifyItem::TeacherNotifyItem(QWidget *parent)
    : TWidget(parent)
{
    setObjectName(QStringLiteral("TeacherNotifyItem"));
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    const int s18 = scaled(18);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    outer->addWidget(widget);

    auto *row = new QHBoxLayout(widget);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(scaled(11));
    row->setContentsMargins(0, 0, 0, 0);

    auto *iconColumn = new QVBoxLayout;
    iconColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    iconColumn->setSpacing(0);
    m_labelPix = new QLabel(widget);
    m_labelPix->setObjectName(QStringLiteral("labelPix"));
    m_labelPix->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labelPix->setFixedSize(s18, s18);
    m_labelPix->setScaledContents(true);
    m_labelPix->setPixmap(
        QPixmap(QStringLiteral(":/public/res/default/public/tip_no_reading.png")));
    iconColumn->addWidget(m_labelPix);
    // Keeps the icon at the top without asking for height of its own: the row is as tall
    // as its text, or as the icon for a short one.
    iconColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *textColumn = new QVBoxLayout;
    textColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    textColumn->setSpacing(0);
    m_labelText = new QLabel(QStringLiteral("TextLabel"), widget);
    m_labelText->setObjectName(QStringLiteral("labelText"));
    m_labelText->setWordWrap(true);
    textColumn->addWidget(m_labelText);

    row->addLayout(iconColumn);
    row->addLayout(textColumn);
}

void TeacherNotifyItem::setMessage(const QString &text)
{
    m_labelText->setText(text);
    m_labelText->setWordWrap(true);
    m_labelText->setAlignment(Qt::AlignTop);
    // The text wraps at the width the list gives the row, its parent's; a size hint would
    // wrap it at a width of its own choosing.
    itemHeight = parentWidget() ? heightForWidth(parentWidget()->width()) : sizeHint().height();
}

QString TeacherNotifyItem::message() const
{
    return m_labelText->text();
}
