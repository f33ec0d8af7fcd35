#pragma once

#include <QString>
#include <QWidget>

// The pop-up of ten emoji a chat page types into its input as ordinary characters.
class EmojiMenu : public QWidget
{
    Q_OBJECT
public:
    explicit EmojiMenu(QWidget *parent = nullptr);

signals:
    void emojiClicked(const QString &emoji);
};
