/*
 * Maps the trimmed, lower-cased word to a picture; an unknown word keeps the default and is quoted
 * in the reason as it was given.
 */
#include "rtccamerachoice.h"

RtcCameraChoice RtcCameraChoice::fromText(const QString &value)
{
    RtcCameraChoice choice;
    const QString word = value.trimmed().toLower();
    if (word.isEmpty() || word == QLatin1String("person"))
        return choice;
    if (word == QLatin1String("bars")) {
        choice.picture = RtcCameraPicture::ColourBars;
        return choice;
    }
    choice.refused = QStringLiteral("\"%1\" is neither \"person\" nor \"bars\"").arg(value);
    return choice;
}
