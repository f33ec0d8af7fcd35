/*
 * Holds the process's scale factor and applies it to style sheet text. init() must run before
 * anything reads the factor, which is 0 until then.
 */
#include "app/Controls/dpiutil.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <cmath>

DpiUtil *DpiUtil::instance()
{
    static DpiUtil util;
    return &util;
}

void DpiUtil::init()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // 144 dots per inch give 1.5; without a screen sizes stay unscaled.
    instance()->m_factor = screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

double DpiUtil::factor()
{
    return instance()->m_factor;
}

QString scaleStyleSheetPx(const QString &text, double factor)
{
    if (text.isEmpty() || factor == 1.0) {
        return text;
    }
    static const QRegularExpression pxNumber(QStringLiteral("\\d+px"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    int from = 0;
    QRegularExpressionMatch match = pxNumber.match(result, from);
    while (match.hasMatch()) {
        const int start = match.capturedStart();
        // The match ends in "px", which is left as written; only the digits are replaced.
        const int digitCount = match.capturedLength() - 2;
        const qlonglong value = result.midRef(start, digitCount).toLongLong();
        const QString scaled = QString::number(static_cast<qlonglong>(std::floor(value * factor)));
        result.replace(start, digitCount, scaled);
        // The search goes on behind the new digits, whose count may differ: at 1.5, "8px" becomes
        // "12px". Starting after them keeps a scaled number from being scaled again.
        from = start + scaled.size() + 1;
        match = pxNumber.match(result, from);
    }
    return result;
}

QString scaleStyleSheet(const QString &text)
{
    return scaleStyleSheetPx(text, DpiUtil::factor());
}

QString readStyleSheetFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}
