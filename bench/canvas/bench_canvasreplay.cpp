// Replays 10,000 received pen records of 50 points each onto a board page through the
// board controller (text -> record -> canvas), and reports records per second and the
// memory the page holds afterwards.  The floor is the same text only read into records,
// measured in the same run: its rate, and the memory the read records take.
#include "Forms/Board/Controller/canvascontroller.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"

#include "roomcore/datacenter.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

const int RecordCount = 10000;
const int PointsPerRecord = 50;
const int RecordsPerBatch = 100;

std::vector<StringArray> makeBatches()
{
    QRandomGenerator random(2024);
    IndexCanvasProtocolAlt page;
    page.pageIndex = 0;
    std::vector<StringArray> batches(RecordCount / RecordsPerBatch);
    for (int r = 0; r < RecordCount; ++r) {
        std::vector<PointData> points;
        double x = random.bounded(1240.0);
        double y = random.bounded(698.0);
        for (int i = 0; i < PointsPerRecord; ++i) {
            x += std::cos(i * 0.2 + r) * 4.0;
            y += std::sin(i * 0.3 + r) * 4.0;
            PointData point(x, y, 4);
            point.state = i == 0 ? PointData::Begin
                                 : (i + 1 == PointsPerRecord ? PointData::End : PointData::Move);
            points.push_back(point);
        }
        const CanvasPenProtocol record(true, (r + 1) * 100, QColor::fromRgba(0xFF1E90FF), points,
                                       0);
        batches[r / RecordsPerBatch].push_back(CanvasProtocolBuilder::toString(record, page));
    }
    return batches;
}

// Resident memory of the process, MB.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    const double pages = fields.size() > 1 ? fields.at(1).toDouble() : 0;
    return pages * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UserManager::instance()->setRole(0);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);
    CanvasConfig::instance()->setLayoutReady(true);

    const std::vector<StringArray> batches = makeBatches();

    // Floor: the records read, nothing drawn.
    const double beforeFloorMb = residentMb();
    QElapsedTimer timer;
    timer.start();
    std::vector<CanvasProtocolPtr> parsed;
    parsed.reserve(RecordCount);
    for (const StringArray &batch : batches) {
        for (const std::string &text : batch) {
            IndexCanvasProtocolAlt page;
            parsed.push_back(CanvasProtocolBuilder::parseCanvasProtocol(text, &page));
        }
    }
    const double floorMs = timer.nsecsElapsed() / 1e6;
    const double floorMb = residentMb() - beforeFloorMb;
    const size_t parsedCount = parsed.size();
    parsed.clear();
    parsed.shrink_to_fit();

    // The page of a student's board, 1240 x 698 units shown at 1920 x 1080.
    QWidget page;
    page.resize(1920, 1080);
    CanvasController controller(StudentBoardManager::instance(), CanvasController::Side::Student);
    CanvasView *view = controller.canvasView(&page, QStringLiteral("bench"));
    controller.loadPage(0);
    const double beforeReplayMb = residentMb();
    timer.restart();
    for (const StringArray &batch : batches)
        controller.onAddPenData(batch);
    // What came on the heels of other records is drawn with the next frame.
    const CanvasScene *scene = view->canvasScene();
    while (scene->shapeItems().size() < RecordCount && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double replayMs = timer.nsecsElapsed() / 1e6;
    const double replayMb = residentMb() - beforeReplayMb;

    const int items = scene->shapeItems().size();
    std::printf("received pen records: %d x %d points (read %zu), strokes on the page: %d\n",
                RecordCount, PointsPerRecord, parsedCount, items);
    std::printf("replay:  %10.0f records/s   (floor, read only: %10.0f records/s)\n",
                RecordCount * 1000.0 / replayMs, RecordCount * 1000.0 / floorMs);
    std::printf("memory:  %10.1f MB held by the page (floor, the read records: %.1f MB)\n",
                replayMb, floorMb);
    return items == RecordCount ? 0 : 1;
}
