#pragma once

#include <QStringList>
#include <QWidget>

// The pop-up of ten emoji a chat page types into its input as ordinary characters.
class EmojiMenu : public QWidget
{
    Q_OBJECT
public:
    explicit EmojiMenu(QWidget *parent = nullptr);

    // The cells' texts, in grid order (two rows of five).
    QStringList emojis() const { return m_emojis; }

signals:
    void emojiClicked(const QString &emoji);

private:
    QStringList m_emojis;
};
