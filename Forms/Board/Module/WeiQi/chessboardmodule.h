#pragma once

#include <QWidget>

// Least form: the Go/chess courseware page, only what the page stack and the board call.
class ChessBoardModule : public QWidget
{
    Q_OBJECT
public:
    explicit ChessBoardModule(QWidget *parent);
    void setInfo(const QString &url);
    QString url() const { return m_url; }

signals:
    void sigOpenInnerLink(const QString &url, const QString &title);

private:
    QString m_url;
};
