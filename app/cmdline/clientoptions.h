#pragma once

namespace cmdline {
class parser;
}

// Declares the client's options in the order of its usage text.
void declareClientOptions(cmdline::parser &parser);
