#pragma once

#include "Forms/Board/Controller/canvascontroller.h"

#include <QList>
#include <QMap>
#include <QString>

// The canvas over a slide deck.  Besides the live road it keeps each slide's drawing in
// the question bank: the teacher's changed slides are submitted when the teacher leaves
// them, clears one, or the deck's page goes away; a slide that is shown comes back from
// the local copy or from the question bank.  A canvas is bound to one slide of one deck.
class PPTCanvasController : public CanvasController
{
    Q_OBJECT
public:
    PPTCanvasController(ICanvasManager *manager, Side side, QObject *parent = nullptr);

    void sync() override;
    void loadPage(int pageIndex, int resourceId = -1) override;
    void init() override;
    void uninit() override;
    void onClearBoard() override;
    // The teacher's slides not submitted yet are submitted first.
    void release() override;

    void onRestoreTikuBoardData(int pageIndex, int resourceId, const CanvasProtocolPtrMap &content);
    void onGetTikuPptCanvasData(int resourceId, int pageIndex, const QString &data);
    void onGetAllTikuPptCanvasData(int resourceId, const QMap<int, QString> &data);
    void submitPptBoardData();

private:
    // Takes a slide's records from the question bank into its local copy by record id:
    // shapes drawn, changed or erased here since the slide was last stored keep their
    // local state, and the slide stays to be submitted while its copy differs from the
    // answer.  False when the answer holds no record.
    bool mergeCachedPage(const QString &key, const QString &data);

    // Per slide: how often it was submitted, and that count at each question to the
    // question bank still unanswered, oldest first.  An answer to a question asked before
    // the latest submission is older than what the bank holds and is not taken.
    QMap<QString, quint64> m_submissions;
    QMap<QString, QList<quint64>> m_askedAt;
};
