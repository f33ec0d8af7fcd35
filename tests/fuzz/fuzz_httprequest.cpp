// The embedded room's class server's request reader (LocalHttpRequest): the input's first
// byte says whether the server bounds the body (as a route that takes little does, once the
// head is in), the second how the bytes are cut as they arrive, the rest is what a
// connection sends.  A request read is one of the methods taken, for an absolute path, with
// the body its length announces, within the bound; a refusal has an HTTP status and a
// reason; and the bytes cut otherwise (in one piece) are read the same way.
#include "fuzzquiet.h"

#include "roomcore/localhttprequest.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Outcome
{
    LocalHttpRequest::State state = LocalHttpRequest::State::Incomplete;
    int status = 0;
    QByteArray method;
    QByteArray target;
    QString path;
    QByteArray body;
    int fed = 0; // bytes fed until the request was settled
};

constexpr qint64 kRouteBytes = 64;

// Feeds `bytes` in pieces of the sizes `cut` makes (one piece when 0).
Outcome read(const QByteArray &bytes, uint8_t mode, uint8_t cut)
{
    LocalHttpRequest request;
    Outcome outcome;
    uint32_t random = cut;
    while (outcome.fed < bytes.size() && request.state() == LocalHttpRequest::State::Incomplete) {
        random = random * 1103515245u + 12345u;
        const int piece = cut == 0 ? bytes.size() : 1 + int((random >> 16) % 64);
        const QByteArray part = bytes.mid(outcome.fed, piece);
        outcome.fed += part.size();
        request.feed(part);
        if (mode & 1)
            request.limitBody(kRouteBytes);
    }
    outcome.state = request.state();
    if (outcome.state == LocalHttpRequest::State::Complete) {
        outcome.method = request.method();
        outcome.target = request.target();
        outcome.path = request.path();
        outcome.body = request.body();
        FUZZ_CHECK(outcome.method == "GET" || outcome.method == "HEAD" || outcome.method == "POST");
        FUZZ_CHECK(outcome.target.startsWith('/') && !outcome.target.startsWith("//"));
        FUZZ_CHECK(!outcome.path.contains(QChar(0)));
        FUZZ_CHECK(outcome.body.size() <= LocalHttpRequest::kMaxBodyBytes);
        const QByteArray length = request.header("content-length");
        FUZZ_CHECK(outcome.body.size() == (length.isEmpty() ? 0 : length.toLongLong()));
        if (mode & 1)
            FUZZ_CHECK(outcome.body.size() <= kRouteBytes);
    } else if (outcome.state == LocalHttpRequest::State::Bad) {
        outcome.status = request.badStatus();
        FUZZ_CHECK(outcome.status >= 400 && outcome.status < 600);
        FUZZ_CHECK(!request.badReason().isEmpty());
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietQtMessages();
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const uint8_t cut = data[1];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), int(size - 2));
    const Outcome pieces = read(bytes, mode, cut == 0 ? 1 : cut);
    // In one piece, as far as the request went when it came in pieces.
    const Outcome whole = read(bytes.left(pieces.fed), mode, 0);
    FUZZ_CHECK(whole.state == pieces.state);
    FUZZ_CHECK(whole.status == pieces.status);
    FUZZ_CHECK(whole.method == pieces.method && whole.target == pieces.target);
    FUZZ_CHECK(whole.path == pieces.path && whole.body == pieces.body);
    return 0;
}
