#pragma once

// Parses a command line the way start-up does: the client's options (and the help flag),
// with the program name put in front of the given arguments.

#include "app/cmdline/clientoptions.h"
#include "app/cmdline/cmdline.h"

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

struct ParsedCommandLine
{
    std::unique_ptr<cmdline::parser> parser = std::make_unique<cmdline::parser>();
    bool ok = false;
};

inline ParsedCommandLine parseClientCommandLine(const QStringList &args)
{
    ParsedCommandLine parsed;
    declareClientOptions(*parsed.parser);
    parsed.parser->add("help", '?', "print this message");
    std::vector<std::string> storage { "TarvinClass" };
    for (const QString &arg : args)
        storage.push_back(arg.toStdString());
    std::vector<const char *> argv;
    for (const std::string &text : storage)
        argv.push_back(text.c_str());
    parsed.ok = parsed.parser->parse(int(argv.size()), argv.data());
    return parsed;
}
