// A chat page shown, one message arriving per turn of the event loop as the room hands them
// over: the GUI thread's time for one message, from its arrival until the event loop is
// idle again (the row made, laid out, followed down and painted), on a page of 300 rows
// (its bound: the oldest rows leave as new ones come) against the floor, measured in the
// same run: the same messages on a page of 10 rows.  Rounds alternate between the two.
// The goal: a message at 300 rows takes at most 1.5 times as long as one at 10.
//   bench_chatappend [--rounds N] [--messages N]
#include "Dialogs/ChatDialog/chatdialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrchatmsg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kGoalRatio = 1.5;

int option(const char *name, int fallback)
{
    const QStringList args = QCoreApplication::arguments();
    const int at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// A student's message; every fourth wraps over a few lines, every seventh holds a link.
ZRChatMsg message(int i)
{
    ZRChatMsg msg;
    msg.userId = QStringLiteral("s-%1").arg(i % 5);
    msg.nickName = QStringLiteral("Student %1").arg(i % 5);
    msg.role = ZRChatMsg::FromStudent;
    msg.type = ZRChatMsg::Text;
    if (i % 7 == 0)
        msg.content = QStringLiteral("see [url]https://example.org/page/%1[/url] please").arg(i);
    else if (i % 4 == 0)
        msg.content = QStringLiteral("a longer question number %1 that wraps over a few lines "
                                     "of the chat page, as questions do in a busy class")
                          .arg(i);
    else
        msg.content = QStringLiteral("message %1").arg(i);
    return msg;
}

// Lets the event loop run until it has nothing left to do now.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

struct Page
{
    std::unique_ptr<ChatDialog> dialog;
    QListWidget *list = nullptr;
    int next = 0;
};

Page openPage(int rows)
{
    Page page;
    page.dialog = std::make_unique<ChatDialog>(nullptr, false, false);
    page.dialog->resize(px(305), px(600));
    page.dialog->show();
    page.list = page.dialog->findChild<QListWidget *>(QStringLiteral("msg_list"));
    for (; page.next < rows; ++page.next)
        page.dialog->onMessageReceived(message(page.next));
    settle();
    return page;
}

// Microseconds of each of count messages appended to the page, each in a turn of its own.
std::vector<double> append(Page &page, int count)
{
    std::vector<double> costs;
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        page.dialog->onMessageReceived(message(page.next++));
        settle();
        costs.push_back(clock.nsecsElapsed() / 1000.0);
    }
    return costs;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0.0 : sum / values.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notices, one a row, would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    DpiUtil::init();
    UserManager::instance()->setRole(0);
    UserManager::instance()->setUserId(QStringLiteral("s-reader"));
    UserManager::instance()->setNickName(QStringLiteral("Reader"));
    const int rounds = option("--rounds", 5);
    const int messages = option("--messages", 2 * ChatDialog::kMaxRows / 10 + 2);
    const int bound = ChatDialog::kMaxRows;

    std::vector<double> small;
    std::vector<double> full;
    std::vector<double> roundSmall;
    std::vector<double> roundFull;
    double worstFull = 0;
    int rowsAtEnd = 0;
    for (int r = 0; r < rounds; ++r) {
        {
            // Ten rows, then as many messages as below, each on a page of ten rows again.
            std::vector<double> costs;
            for (int i = 0; i < messages; i += 10) {
                Page page = openPage(10);
                const std::vector<double> some = append(page, std::min(10, messages - i));
                costs.insert(costs.end(), some.begin(), some.end());
            }
            small.insert(small.end(), costs.begin(), costs.end());
            roundSmall.push_back(mean(costs));
        }
        {
            // A full page: every tenth of the bound that arrives pushes as many old rows out.
            Page page = openPage(bound);
            const std::vector<double> costs = append(page, messages);
            full.insert(full.end(), costs.begin(), costs.end());
            roundFull.push_back(mean(costs));
            worstFull = std::max(worstFull, *std::max_element(costs.begin(), costs.end()));
            rowsAtEnd = page.list->count();
        }
    }

    const double floorMean = median(roundSmall);
    const double fullMean = median(roundFull);
    const double ratio = floorMean > 0 ? fullMean / floorMean : 0;
    std::printf("chat append: one message per turn of the event loop, %d per page size and "
                "round, %d rounds, scale factor %.2f\n",
                messages, rounds, DpiUtil::factor());
    std::printf("  at %d rows (the bound, the oldest leaving; %d rows at the end): "
                "%.0f us per message (median of the rounds' means; rounds:",
                bound, rowsAtEnd, fullMean);
    for (double v : roundFull)
        std::printf(" %.0f", v);
    std::printf("), median message %.0f us, slowest %.0f us\n", median(full), worstFull);
    std::printf("  floor, at 10 rows: %.0f us per message (rounds:", floorMean);
    for (double v : roundSmall)
        std::printf(" %.0f", v);
    std::printf("), median message %.0f us, slowest %.0f us\n", median(small),
                *std::max_element(small.begin(), small.end()));
    std::printf("  ratio %.2f; goal <= %.1f: %s\n", ratio, kGoalRatio,
                ratio <= kGoalRatio ? "met" : "NOT met");
    return 0;
}
