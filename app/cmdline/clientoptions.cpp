/*
 * Fills a parser's option table with names, short letters, defaults and value checks; a second
 * call on the same parser throws, because the names are already there.
 */
#include "app/cmdline/clientoptions.h"

#include "app/cmdline/cmdline.h"

void declareClientOptions(cmdline::parser &parser)
{
    parser.add<std::string>("env", 'e', "env: prod, review, or dev", false, "prod",
                            cmdline::oneof<std::string>("prod", "review", "dev"));
    parser.add<std::string>("id", 'i', "liveId", false, "");
    // Required, so a parse without it fails even though a default is given.
    parser.add<std::string>("cookies", 'c', "cookies", true, "");
    parser.add<std::string>("host", 'h', "host", false, "");
    parser.add<std::string>("nickname", 'n', "nickname", false, "");
    parser.add<int>("role", 'r', "room role", false, 0);
    parser.add<int>("port", 'p', "port", false, 0);
    parser.add<int>("debug", 'd', "is debug", false, 0);
    parser.add<std::string>("opengl", 'o', "Hardware Acceleration", false, "");
    parser.add<int>("devices", 'v', "device check", false, 0);
    // Short name 0 means long form only; the nonzero letters must differ, or parse gives up before
    // reading any argument.
    parser.add<int>("preview", 0, "preview", false, 0);
    parser.add<long long>("nextLiveTime", 0, "next class start time", false, 0);
}
