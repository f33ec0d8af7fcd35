#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;

// One background choice of the virtual-background page: its picture with its name at the
// bottom, framed in orange while it is the selected one.  A left press on an item that is
// not selected selects it and says so; the page unmarks the others.
class ImageDelegate : public QWidget
{
    Q_OBJECT
public:
    explicit ImageDelegate(QWidget *parent);

    int mattingType() const { return m_mattingType; }
    void setMattingType(int type) { m_mattingType = type; }
    QString mattingName() const { return m_mattingName; }
    void setMattingName(const QString &name);
    QString mattingImage() const { return m_mattingImage; }
    // A resource path becomes the item's picture; an empty one keeps the plain look.
    void setImage(const QString &path);

    bool isSelected() const { return m_selected; }
    // Marks or unmarks the item; tells no one.
    void setSelected(bool selected);

signals:
    void sigSelected(bool selected);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QFrame *m_frame = nullptr;
    QWidget *m_image = nullptr;
    QLabel *m_name = nullptr;
    QString m_mattingName;
    QString m_mattingImage;
    bool m_selected = false;
    int m_mattingType = 2;
};
