#pragma once

#include <QDir>
#include <QString>

class QImage;
class QWidget;

// Saves pictures as PNG files named "<name>_x<DPI factor>.png" in one folder, prints
// "wrote <file>" (or "FAILED <file>") for each, and remembers whether all went well.
// Made after DpiUtil::init(), which gives the factor.
class ScreenshotCamera
{
public:
    enum class Backdrop {
        None,
        // A plain light grey margin, the backdrop of the web page pictures.
        Plain,
        // A light checkered margin around the picture shows where a window is translucent,
        // and soft shadows on it.
        Checkered,
    };

    explicit ScreenshotCamera(const QDir &folder, Backdrop backdrop = Backdrop::None);

    // Shows the widget as a window of its own, saves its picture and hides it again.
    void shoot(QWidget *widget, const QString &name);
    // Saves the picture of a widget that is on the screen already, once it has settled.
    void shootShown(QWidget *widget, const QString &name);
    void save(const QImage &image, const QString &name);

    void fail() { m_ok = false; }
    bool ok() const { return m_ok; }

private:
    QDir m_folder;
    QString m_suffix;
    Backdrop m_backdrop;
    bool m_ok = true;
};
