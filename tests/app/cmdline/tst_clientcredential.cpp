// Where the client takes its credential from: the command line as before, else the
// environment, or with "--cookies -" the environment or one line of standard input.
#include "app/cmdline/clientcredential.h"

#include <QBuffer>
#include <QTest>

// Each test runs once per row of the _data slot with the same name. Both functions get the
// variable's content as an argument, so the process environment never has to be changed for a row.
class TestClientCredential : public QObject
{
    Q_OBJECT

private slots:
    void parserArguments_data()
    {
        QTest::addColumn<QStringList>("commandLine");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("added");
        // One value serves all but one of the rows. Where a row expects nothing to be added, the
        // command line is the reason, not an unset variable.
        const QByteArray set("from-env");
        QTest::newRow("--cookies value wins")
            << QStringList { "--cookies", "a", "--role", "1" } << set << false;
        QTest::newRow("--cookies=value wins") << QStringList { "--cookies=a" } << set << false;
        QTest::newRow("-c value wins") << QStringList { "-c", "a" } << set << false;
        // In "-vc" the last letter takes the next argument, so "a" is the cookies value and the
        // variable must stay out.
        QTest::newRow("letter group ending in c wins")
            << QStringList { "-vc", "a" } << set << false;
        // A dash counts as a given value here; its meaning is left to resolve().
        QTest::newRow("--cookies - stays") << QStringList { "--cookies", "-" } << set << false;
        // This "-c" is the value of --nickname, not an option. A plain search for "-c" in the
        // arguments would wrongly hold the variable back.
        QTest::newRow("no cookies option, variable set")
            << QStringList { "--role", "1", "--nickname", "-c" } << set << true;
        QTest::newRow("no cookies option, no variable")
            << QStringList { "--role", "1" } << QByteArray() << false;
        QTest::newRow("bare start prints the usage still") << QStringList {} << set << false;
    }

    void parserArguments()
    {
        QFETCH(QStringList, commandLine);
        QFETCH(QByteArray, variable);
        QFETCH(bool, added);
        std::vector<std::string> texts { "TarvinClass" };
        for (const QString &argument : commandLine)
            texts.push_back(argument.toStdString());
        // The pointers refer to the strings inside texts, so texts must be complete before this
        // loop and stay unchanged until the call is done.
        std::vector<const char *> argv;
        for (const std::string &text : texts)
            argv.push_back(text.c_str());

        // The given arguments must come back untouched and in order, with at most one joined
        // "--cookies=" argument after them.
        std::vector<std::string> expected = texts;
        if (added)
            expected.push_back("--cookies=from-env");
        QCOMPARE(ClientCredential::parserArguments(int(argv.size()), argv.data(), variable),
                 expected);
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("cookies");
        QTest::newRow("the value as given")
            << "sid=1" << QByteArray("env") << QByteArray("in") << "sid=1";
        QTest::newRow("dash: the variable first")
            << "-" << QByteArray("env") << QByteArray("in\n") << "env";
        // Both characters of the "\r\n" are dropped and the second line is left out of the result.
        QTest::newRow("dash: one line of standard input")
            << "-" << QByteArray() << QByteArray("sid=2; token=3\r\nnext line\n")
            << "sid=2; token=3";
        QTest::newRow("dash: input without a line end")
            << "-" << QByteArray() << QByteArray("sid=4") << "sid=4";
        // A null QString equals an empty one, so this row accepts either.
        QTest::newRow("dash: nothing on standard input")
            << "-" << QByteArray() << QByteArray() << QString();
    }

    void resolve()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, input);
        QFETCH(QString, cookies);
        QBuffer buffer(&input);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(ClientCredential::resolve(value.toStdString(), variable, buffer), cookies);
    }
};

QTEST_GUILESS_MAIN(TestClientCredential)
#include "tst_clientcredential.moc"
