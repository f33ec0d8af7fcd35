/*
 * Checks the command-line parser's errors, stored values, usage text and exceptions. Most tests go
 * through parseClientCommandLine(), so they depend on the client's real option names, types and
 * defaults; the tests of declarations and ambiguous short names build a bare parser instead. For
 * the table-driven tests, Qt runs the slot once per row of its _data partner. A refused value
 * appears in two tables: parseErrors() checks its message, and values() checks the default that
 * remains.
 */
#include "app/cmdline/cmdline.h"
#include "app/clientcommandline.h"

#include <QStringList>
#include <QTest>

namespace {

// Lets QCOMPARE work on QStringList, which reports the first differing entry when a comparison
// fails.
QStringList toList(const std::vector<std::string> &v)
{
    QStringList list;
    for (const std::string &s : v)
        list << QString::fromStdString(s);
    return list;
}

} // namespace

class TestCmdline : public QObject
{
    Q_OBJECT

private slots:
    void parseErrors_data();
    void parseErrors();
    void values_data();
    void values();
    void numberReader_data();
    void numberReader();
    void usageText();
    void declarationAndReadErrors();
    void ambiguousShortNameStopsParsing();
    void strayWordsAreCollected();
};

// The args leave out the program name, because the helper puts it in front. The expected errors
// are in the order the parser reports them, and an empty list means that parsing must succeed.
void TestCmdline::parseErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("good") << QStringList { "--cookies", "c" } << QStringList {};
    QTest::newRow("missing required") << QStringList {} << QStringList { "need option: --cookies" };
    QTest::newRow("bad env") << QStringList { "--cookies=c", "--env=test" }
                             << QStringList { "option value is invalid: --env=test" };
    // The message always has the long name and an equals sign, even though the value was given as
    // a separate argument.
    QTest::newRow("bad port") << QStringList { "-c", "c", "--port", "80a" }
                              << QStringList { "option value is invalid: --port=80a" };
    QTest::newRow("undefined long") << QStringList { "-c", "x", "--colour=red" }
                                    << QStringList { "undefined option: --colour" };
    QTest::newRow("two dashes alone")
        << QStringList { "-c", "x", "--" } << QStringList { "undefined option: --" };
    QTest::newRow("value missing at end")
        << QStringList { "-c", "x", "--port" } << QStringList { "option needs value: --port" };
    // Just the last letter of a group can take the next argument: 9000 goes to -p, which leaves
    // -v, the short name of --devices, without its value.
    QTest::newRow("grouped flags need values") << QStringList { "-c", "x", "-vp", "9000" }
                                               << QStringList { "option needs value: --devices" };
    // An unknown letter doesn't end the group, so this single argument gives two errors.
    QTest::newRow("undefined short")
        << QStringList { "-c", "x", "-zq" }
        << QStringList { "undefined short option: -z", "undefined short option: -q" };
    QTest::newRow("flag given a value") << QStringList { "-c", "x", "--help=1" }
                                        << QStringList { "option value is invalid: --help=1" };
    // Per-argument errors come first, the missing required option last.
    QTest::newRow("several errors")
        << QStringList { "--port", "x", "--env", "qa" }
        << QStringList { "option value is invalid: --port=x", "option value is invalid: --env=qa",
                         "need option: --cookies" };
}

void TestCmdline::parseErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, errors);
    ParsedCommandLine p = parseClientCommandLine(args);
    QCOMPARE(toList(p.parser->errors()), errors);
    QCOMPARE(p.ok, errors.isEmpty());
    // value(0) gives an empty string for an empty list, so the good row also checks that error()
    // is empty after success.
    QCOMPARE(QString::fromStdString(p.parser->error()), errors.value(0));
}

// Some rows hold arguments that fail to parse. values() doesn't look at the parse result, so these
// rows show what can still be read after an error.
void TestCmdline::values_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");

    QTest::newRow("env default") << QStringList { "-c", "x" } << "env"
                                 << "prod";
    QTest::newRow("env refused keeps default") << QStringList { "-c", "x", "--env=test" } << "env"
                                               << "prod";
    QTest::newRow("env dev") << QStringList { "-c", "x", "-e", "dev" } << "env"
                             << "dev";
    QTest::newRow("port short") << QStringList { "-c", "x", "-p", "9000" } << "port"
                                << "9000";
    QTest::newRow("port equals") << QStringList { "-c", "x", "--port=9000" } << "port"
                                 << "9000";
    QTest::newRow("port spaced") << QStringList { "-c", "x", "--port", "9000" } << "port"
                                 << "9000";
    QTest::newRow("port refused stays 0") << QStringList { "-c", "x", "--port", "80a" } << "port"
                                          << "0";
    // The missing value for -v is an error, yet 9000 must still reach the port.
    QTest::newRow("grouped last takes value") << QStringList { "-c", "x", "-vp", "9000" } << "port"
                                              << "9000";
    // An option that needs a value takes the next argument as it is, even with a leading dash, so
    // "-x" is not looked up as a short option.
    QTest::newRow("value that looks like an option")
        << QStringList { "-c", "x", "--nickname", "-x" } << "nickname"
        << "-x";
    // The long and short forms set the same option, and the later one replaces the earlier value.
    QTest::newRow("cookies given twice")
        << QStringList { "-c", "first", "--cookies", "second" } << "cookies"
        << "second";
    QTest::newRow("lone dash ignored") << QStringList { "-", "-c", "x" } << "cookies"
                                       << "x";
    // 1700000000000 is far above 2147483647, the largest 32-bit int, so this row fails if the
    // value passes through an int.
    QTest::newRow("long long") << QStringList { "-c", "x", "--nextLiveTime", "1700000000000" }
                               << "nextLiveTime"
                               << "1700000000000";
    QTest::newRow("negative role") << QStringList { "-c", "x", "-r", "-1" } << "role"
                                   << "-1";
    QTest::newRow("empty string value") << QStringList { "-c", "x", "--host=" } << "host"
                                        << "";
}

void TestCmdline::values()
{
    QFETCH(QStringList, args);
    QFETCH(QString, option);
    QFETCH(QString, expected);
    ParsedCommandLine p = parseClientCommandLine(args);
    const std::string name = option.toStdString();
    // get() must be called with the type the option was declared with, otherwise it throws. A row
    // for another option that isn't a string needs its own branch here.
    QString actual;
    if (name == "port" || name == "role")
        actual = QString::number(p.parser->get<int>(name));
    else if (name == "nextLiveTime")
        actual = QString::number(p.parser->get<long long>(name));
    else
        actual = QString::fromStdString(p.parser->get<std::string>(name));
    QCOMPARE(actual, expected);
}

// For refused rows the value column is a filler that numberReader() doesn't compare.
void TestCmdline::numberReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "12" << true << 12;
    // Blanks are accepted in front but not behind: once the number is read, no text may remain.
    QTest::newRow("leading blank") << " 12" << true << 12;
    QTest::newRow("sign") << "-7" << true << -7;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("trailing letter") << "12x" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    // The digits are well formed, but 99999999999 doesn't fit in a 32-bit int, so it must be
    // refused rather than cut down.
    QTest::newRow("out of range") << "99999999999" << false << 0;
}

void TestCmdline::numberReader()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, value);
    // Either path checks the accepted flag, so a row fails both when bad text is read and when
    // good text is refused.
    try {
        const int read = cmdline::default_reader<int>()(text.toStdString());
        QVERIFY(accepted);
        QCOMPARE(read, value);
    } catch (const std::bad_cast &e) {
        QVERIFY(!accepted);
        // The C++ standard leaves the wording of std::bad_cast to the library, so this line pins
        // the exact text the reader's exception must give.
        QCOMPARE(QByteArray(e.what()), QByteArray("bad cast"));
    }
}

// The whole text is compared, blanks included, so a change to an option's order, description,
// default or type must be repeated here. The required option is named in the first line and shows
// no default, and options without a short name keep the column blank.
void TestCmdline::usageText()
{
    ParsedCommandLine p = parseClientCommandLine({ "-c", "x" });
    const QString expected
        = QStringLiteral("usage: TarvinClass --cookies=string [options] ... \n"
                         "options:\n"
                         "  -e, --env             env: prod, review, or dev (string [=prod])\n"
                         "  -i, --id              liveId (string [=])\n"
                         "  -c, --cookies         cookies (string)\n"
                         "  -h, --host            host (string [=])\n"
                         "  -n, --nickname        nickname (string [=])\n"
                         "  -r, --role            room role (int [=0])\n"
                         "  -p, --port            port (int [=0])\n"
                         "  -d, --debug           is debug (int [=0])\n"
                         "  -o, --opengl          Hardware Acceleration (string [=])\n"
                         "  -v, --devices         device check (int [=0])\n"
                         "      --preview         preview (int [=0])\n"
                         "      --nextLiveTime    next class start time (__int64 [=0])\n"
                         "  -?, --help            print this message\n");
    QCOMPARE(QString::fromStdString(p.parser->usage()), expected);
}

// Nothing is parsed here: these mistakes are thrown as cmdline_error at the call itself, unlike
// bad arguments, which are collected in errors().
void TestCmdline::declarationAndReadErrors()
{
    cmdline::parser parser;
    declareClientOptions(parser);
    // Returns the exception's text, or an empty string when nothing was thrown, so a call that
    // unexpectedly succeeds fails its comparison.
    auto message = [](auto &&call) {
        try {
            call();
        } catch (const cmdline::cmdline_error &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // The short name 'x' is new, so the repeated long name alone causes the refusal.
    QCOMPARE(message([&] { parser.add<int>("port", 'x', "again", false, 1); }),
             QStringLiteral("multiple definition: port"));
    QCOMPARE(message([&] { parser.add("env"); }), QStringLiteral("multiple definition: env"));
    QCOMPARE(message([&] { parser.get<int>("nothing"); }),
             QStringLiteral("there is no flag: --nothing"));
    // The option exists but was declared as a string, which gives a different message from an
    // unknown name.
    QCOMPARE(message([&] { parser.get<int>("host"); }),
             QStringLiteral("type mismatch flag 'host'"));
    QCOMPARE(message([&] { parser.exist("nothing"); }),
             QStringLiteral("there is no flag: --nothing"));
}

// Two options may be declared with the same short name; the clash is reported when parsing starts.
// It ends the parse before any argument is used, so "--nothing" adds no error and alpha keeps its
// default 0 despite "--alpha 1".
void TestCmdline::ambiguousShortNameStopsParsing()
{
    cmdline::parser parser;
    parser.add<int>("alpha", 'a', "", false, 0);
    parser.add<int>("another", 'a', "", false, 0);
    const char *argv[] = { "prog", "--alpha", "1", "--nothing" };
    QVERIFY(!parser.parse(4, argv));
    QCOMPARE(toList(parser.errors()), QStringList { "short option 'a' is ambiguous" });
    QCOMPARE(parser.get<int>("alpha"), 0);

    // The count decides, not the array. The single error also shows that a new parse drops the
    // errors of the one before and checks the count ahead of the short names.
    const char *none[] = { "prog" };
    QVERIFY(!parser.parse(0, none));
    QCOMPARE(toList(parser.errors()), QStringList { "argument number must be longer than 0" });
}

// "x" is used up by -c, so just the words around that pair are left over. exist() tells whether an
// option was given: port is false although get() would return its default 0.
void TestCmdline::strayWordsAreCollected()
{
    ParsedCommandLine p = parseClientCommandLine({ "abc", "-c", "x", "def" });
    QVERIFY(p.ok);
    QCOMPARE(toList(p.parser->rest()), (QStringList { "abc", "def" }));
    QVERIFY(p.parser->exist("cookies"));
    QVERIFY(!p.parser->exist("port"));
}

QTEST_APPLESS_MAIN(TestCmdline)
#include "tst_cmdline.moc"
