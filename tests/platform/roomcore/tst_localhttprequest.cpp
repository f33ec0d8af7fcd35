/*
 * Feeds raw bytes to an incremental HTTP request parser and checks what it makes of them. feed()
 * adds the next piece of the stream and returns Incomplete, Complete or Bad. The parsed parts are
 * read once it is Complete, the status and reason once it is Bad. The parser keeps what earlier
 * calls gave it, so each row builds its own LocalHttpRequest. Good requests arrive byte by byte,
 * refused ones in one piece, and one test splits a body over two calls.
 */
#include "roomcore/localhttprequest.h"

#include <QTest>

class TstLocalHttpRequest : public QObject
{
    Q_OBJECT
private slots:
    void readsARequest_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("urlValue");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("get") << QByteArray("GET /classmaterial/a.png HTTP/1.1\r\nHost: x\r\n\r\n")
                             << QByteArray("GET") << "/classmaterial/a.png" << QString()
                             << QByteArray();
        QTest::newRow("decoded path and query") << QByteArray(
            "GET /classmaterial/my%20page.html?url=https%3A%2F%2Fa%2Fb%3Fc%3D1%26d HTTP/1.0"
            "\r\n\r\n") << QByteArray("GET") << "/classmaterial/my page.html"
                                                << "https://a/b?c=1&d" << QByteArray();
        // QUrlQuery itself leaves a plus sign as it is, so the parser has to turn it into a blank.
        QTest::newRow("plus in a query is a blank")
            << QByteArray("GET /x?url=a+b HTTP/1.1\r\n\r\n") << QByteArray("GET") << "/x"
            << "a b" << QByteArray();
        QTest::newRow("post with body")
            << QByteArray("POST /pc/x HTTP/1.1\r\nContent-Length: 7\r\n\r\n{\"a\":1}")
            << QByteArray("POST") << "/pc/x" << QString() << QByteArray("{\"a\":1}");
        // A length of 0 on a GET is accepted; the refused rows below show that a larger one is
        // not.
        QTest::newRow("get saying its body is empty")
            << QByteArray("GET /uploads/a.png HTTP/1.1\r\nContent-Length: 0\r\n\r\n")
            << QByteArray("GET") << "/uploads/a.png" << QString() << QByteArray();
        QTest::newRow("header name in any case")
            << QByteArray("POST /p HTTP/1.1\r\ncOnTeNt-LeNgTh: 2\r\n\r\nab") << QByteArray("POST")
            << "/p" << QString() << QByteArray("ab");
    }
    void readsARequest()
    {
        QFETCH(QByteArray, bytes);
        // Fed in pieces of one byte, as a slow connection may deliver it.
        LocalHttpRequest request;
        LocalHttpRequest::State state = LocalHttpRequest::State::Incomplete;
        for (int i = 0; i < bytes.size(); ++i) {
            // Checked before each byte, so a request that completes too early fails here. In "post
            // with body" the state stays Incomplete through six body bytes and turns Complete on
            // the seventh.
            QCOMPARE(state, LocalHttpRequest::State::Incomplete);
            state = request.feed(bytes.mid(i, 1));
        }
        QCOMPARE(state, LocalHttpRequest::State::Complete);
        QTEST(request.method(), "method");
        QTEST(request.path(), "path");
        // The default form of queryItemValue() may leave codes such as %26 in place, so the fully
        // decoded one is asked for.
        QTEST(request.query().queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded),
              "urlValue");
        QTEST(request.body(), "body");
    }

    void waitsForTheWholeBody()
    {
        LocalHttpRequest request;
        QCOMPARE(request.feed("POST /p HTTP/1.1\r\nContent-Length: 4\r\n\r\nab"),
                 LocalHttpRequest::State::Incomplete);
        QCOMPARE(request.feed("cd"), LocalHttpRequest::State::Complete);
        QCOMPARE(request.body(), QByteArray("abcd"));
    }

    void refusesBadRequests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");

        QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << 400;
        QTest::newRow("blank line only") << QByteArray("\r\n\r\n") << 400;
        QTest::newRow("other version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 505;
        QTest::newRow("put") << QByteArray("PUT /x HTTP/1.1\r\n\r\n") << 405;
        QTest::newRow("absolute address")
            << QByteArray("GET http://evil/x HTTP/1.1\r\n\r\n") << 400;
        // This target does begin with a slash, so a check for a leading slash alone would let it
        // through.
        QTest::newRow("network path") << QByteArray("GET //evil/x HTTP/1.1\r\n\r\n") << 400;
        // The raw bytes hold no NUL; it appears once %00 is decoded, so the check has to look at
        // the decoded path.
        QTest::newRow("nul in path") << QByteArray("GET /a%00b HTTP/1.1\r\n\r\n") << 400;
        QTest::newRow("header without name") << QByteArray("GET / HTTP/1.1\r\n: x\r\n\r\n") << 400;
        QTest::newRow("header without colon")
            << QByteArray("GET / HTTP/1.1\r\nHost\r\n\r\n") << 400;
        // The whole value must be a number: reading just the leading digits would give 12.
        QTest::newRow("length not a number")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 12a\r\n\r\n") << 400;
        QTest::newRow("negative length")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 400;
        QTest::newRow("body longer than announced")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\nab") << 400;
        // The announced length alone decides: no body byte is sent, and the answer is 400 rather
        // than waiting for more.
        QTest::newRow("get with a body")
            << QByteArray("GET /uploads/a.png HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n") << 400;
        QTest::newRow("head with a body")
            << QByteArray("HEAD /uploads/a.png HTTP/1.1\r\nContent-Length: 1\r\n\r\n") << 400;
        QTest::newRow("chunked") << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked"
                                               "\r\n\r\n")
                                 << 501;
        // One byte over the limit is refused on the header alone, before any body arrives.
        QTest::newRow("body too large") << QByteArray("POST / HTTP/1.1\r\nContent-Length: ")
                + QByteArray::number(LocalHttpRequest::kMaxBodyBytes + 1)
                + "\r\n\r\n" << 413;
        // Without a blank line the head never ends, so the limit has to apply to the bytes
        // gathered so far; otherwise the state would stay Incomplete.
        QTest::newRow("head too large without end") << QByteArray("GET / HTTP/1.1\r\nX: ")
                + QByteArray(LocalHttpRequest::kMaxHeadBytes, 'a')
                                                    << 431;
        // Here the end of the head arrives in the same piece, so finding it must not skip the size
        // check.
        QTest::newRow("head too large") << QByteArray("GET / HTTP/1.1\r\nX: ")
                + QByteArray(LocalHttpRequest::kMaxHeadBytes, 'a')
                + "\r\n\r\n" << 431;
    }
    void refusesBadRequests()
    {
        QFETCH(QByteArray, bytes);
        LocalHttpRequest request;
        QCOMPARE(request.feed(bytes), LocalHttpRequest::State::Bad);
        QTEST(request.badStatus(), "status");
        QVERIFY(!request.badReason().isEmpty());
        // Refused for good: more bytes change nothing.
        QCOMPARE(request.feed("\r\n\r\n"), LocalHttpRequest::State::Bad);
    }
};

QTEST_APPLESS_MAIN(TstLocalHttpRequest)
#include "tst_localhttprequest.moc"
