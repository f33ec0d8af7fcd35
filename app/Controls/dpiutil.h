#pragma once

#include <QObject>
#include <QString>

// The one DPI factor of the process: the primary screen's logical dots per inch over 96.
// Every size in the client is given in 96-dpi pixels and multiplied by it.
class DpiUtil : public QObject
{
    Q_OBJECT

public:
    static DpiUtil *instance();

    // Called once at start-up, after the application object exists and before any window.
    static void init();
    // 0 until init() has run.
    static double factor();

private:
    DpiUtil() = default;

    double m_factor = 0.0;
};

// Every "<digits>px" number (any case of "px") becomes floor(n x factor).
QString scaleStyleSheetPx(const QString &text, double factor);
// scaleStyleSheetPx with DpiUtil::factor().
QString scaleStyleSheet(const QString &text);
// The UTF-8 text of a style-sheet file; empty when it cannot be read.
QString readStyleSheetFile(const QString &path);
