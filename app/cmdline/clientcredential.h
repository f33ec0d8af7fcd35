#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

class QIODevice;

// Where the session cookies (the member's credential) come from.  The command line
// (--cookies VALUE) stays, as the controlling program uses it; but every user of the
// machine can read a process's command line, so the credential may also come
//  - from the environment variable TARVIN_COOKIES, when the command line gives no cookies
//    option (and gives other options: a bare start still prints the usage), or
//  - with "--cookies -": from TARVIN_COOKIES when it is set, else from the first line of
//    standard input.
// The credential is never logged.
namespace ClientCredential {

extern const char kVariable[];
extern const char kFromElsewhere[];

// The arguments for the option parser: the command line, with "--cookies=" and the
// variable's value added when the command line has options but no cookies option and
// the variable is set.
std::vector<std::string> parserArguments(int argc, const char *const argv[],
                                         const QByteArray &variable);

// The cookies for the cookies option's value: the value itself, or for "-" the variable
// when set, else the first line of `input` without its line end.
QString resolve(const std::string &value, const QByteArray &variable, QIODevice &input);
// The same with the process's environment and standard input.
QString resolve(const std::string &value);

} // namespace ClientCredential
