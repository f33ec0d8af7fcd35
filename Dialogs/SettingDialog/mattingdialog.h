#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

class CameraPreview;
class ImageDelegate;

// The virtual-background page of the settings dialog (teacher): the own camera and a grid
// of background choices.  Choosing one hands it to Roomcore's MattingWrapper and remembers
// its position in LocalSetting; opening the page only marks the remembered one.
class MattingDialog : public QWidget
{
    Q_OBJECT
public:
    // One background choice: type 0 none, 1 the camera's picture blurred, 2 a picture.
    struct Choice
    {
        int mattingType = 0;
        QString mattingName;
        QString mattingImage; // resource path; empty for none
    };
    // The choices in display order; a choice's position is the index LocalSetting keeps.
    static QVector<Choice> choices();

    explicit MattingDialog(QWidget *parent);

signals:
    void sigMattingSelect(int mattingType, const QString &mattingName, const QString &mattingImage);

private:
    void onSelectedChanged(ImageDelegate *item);

    CameraPreview *m_preview = nullptr;
    QVector<ImageDelegate *> m_items;
    ImageDelegate *m_current = nullptr;
};
