#pragma once

#include <QWidget>

class QLabel;

// The result page of a device check in which a device failed: one row per device with its
// verdict and, for a failed one, what to look at; the help page and a new check.
class CheckResultFailed : public QWidget
{
    Q_OBJECT
public:
    explicit CheckResultFailed(QWidget *parent = nullptr);

    void setResult(bool speaker, bool microphone, bool camera);

signals:
    void sigReCheck();

public slots:
    void on_btn_help_clicked();
    void on_btn_recheck_clicked();

private:
    struct Row
    {
        QLabel *title = nullptr;
        QLabel *content = nullptr;
        QLabel *badge = nullptr;
    };
    Row addRow(const QString &rowName, const QString &iconName, const QString &columnName,
               const QString &device, const QString &badgeName);

    Row m_rows[3];
};
