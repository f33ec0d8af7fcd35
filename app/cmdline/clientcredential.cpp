/*
 * Merges three sources of one option value: parserArguments acts before the option parse, and
 * resolve turns the parsed value into text afterwards.
 */
#include "app/cmdline/clientcredential.h"

#include "app/cmdline/clientoptions.h"
#include "app/cmdline/cmdline.h"

#include <QFile>
#include <QIODevice>

#include <cstdio>

namespace ClientCredential {

const char kVariable[] = "TARVIN_COOKIES";
const char kFromElsewhere[] = "-";

namespace {

// Whether the command line gives the cookies option, read the way the real parse reads it.
bool namesCookies(int argc, const char *const argv[])
{
    // A throwaway parser sees values as values: in "-n --cookies" the second word is the nickname,
    // which a plain text search would miscount.
    cmdline::parser scratch;
    declareClientOptions(scratch);
    scratch.parse(argc, argv);
    return scratch.exist("cookies");
}

} // namespace

std::vector<std::string> parserArguments(int argc, const char *const argv[],
                                         const QByteArray &variable)
{
    std::vector<std::string> arguments(argv, argv + argc);
    if (argc > 1 && !variable.isEmpty() && !namesCookies(argc, argv))
        arguments.push_back("--cookies=" + variable.toStdString());
    return arguments;
}

QString resolve(const std::string &value, const QByteArray &variable, QIODevice &input)
{
    if (value != kFromElsewhere)
        return QString::fromStdString(value);
    if (!variable.isEmpty())
        return QString::fromUtf8(variable);
    // An input at its end gives an empty result; "abc\r\n" loses both end characters and gives
    // "abc".
    QByteArray line = input.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString resolve(const std::string &value)
{
    QFile input;
    // For another value the file stays unopened, since the call below returns before reading it.
    if (value == kFromElsewhere)
        input.open(stdin, QIODevice::ReadOnly);
    return resolve(value, qgetenv(kVariable), input);
}

} // namespace ClientCredential
