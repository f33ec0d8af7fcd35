/*
 * Runs the option table: add fills it, parse walks the arguments and hands each value to its
 * option through set_option, and check turns the outcome into usage text, an error or an exit.
 * User mistakes gather in m_errors, while a wrong name in the calling code throws.
 */
#include "app/cmdline/cmdline.h"

namespace cmdline {

parser::~parser()
{
    // The map owns the options; m_ordered holds the same pointers and must not be deleted as well.
    for (auto &entry : m_options)
        delete entry.second;
}

void parser::add(const std::string &name, char short_name, const std::string &desc)
{
    if (m_options.count(name))
        throw cmdline_error("multiple definition: " + name);
    auto *option = new option_without_value(name, short_name, desc);
    m_options[name] = option;
    m_ordered.push_back(option);
}

bool parser::exist(const std::string &name) const
{
    // An undeclared name throws instead of giving false, so a misspelt name in the caller shows up
    // at once.
    const auto it = m_options.find(name);
    if (it == m_options.end())
        throw cmdline_error("there is no flag: --" + name);
    return it->second->has_set();
}

bool parser::parse(int argc, const char *const argv[])
{
    // Messages and leftover arguments start afresh, but options keep their values and set marks
    // from an earlier pass.
    m_errors.clear();
    m_others.clear();

    if (argc < 1) {
        m_errors.push_back("argument number must be longer than 0");
        return false;
    }
    if (m_progName.empty())
        m_progName = argv[0];

    std::map<char, std::string> lookup;
    for (const auto &entry : m_options) {
        if (entry.first.empty())
            continue;
        const char c = entry.second->short_name();
        // Options without a short letter stay out of the table, so several of them do not clash.
        if (!c)
            continue;
        if (lookup.count(c)) {
            lookup[c].clear();
            m_errors.push_back(std::string("short option '") + c + "' is ambiguous");
            return false;
        }
        lookup[c] = entry.first;
    }

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg.compare(0, 2, "--") == 0) {
            // The first equals sign splits the argument, so values may contain more: in
            // "--cookies=a=b" eq is 9, the name is the 7 characters from 2, and the value is
            // "a=b".
            const std::string::size_type eq = arg.find('=', 2);
            if (eq != std::string::npos) {
                set_option(arg.substr(2, eq - 2), arg.substr(eq + 1));
                continue;
            }
            const std::string name = arg.substr(2);
            const auto it = m_options.find(name);
            if (it == m_options.end()) {
                m_errors.push_back("undefined option: --" + name);
                continue;
            }
            if (it->second->has_value()) {
                if (i + 1 >= argc) {
                    m_errors.push_back("option needs value: --" + name);
                    continue;
                }
                // The next argument is the value whatever it looks like, even with a leading dash;
                // this lets "--cookies -" through.
                ++i;
                set_option(name, argv[i] ? argv[i] : "");
            } else {
                set_option(name);
            }
        } else if (arg.compare(0, 1, "-") == 0) {
            // A lone dash that is not an option's value is dropped and does not reach rest().
            if (arg.size() == 1)
                continue;
            const std::string::size_type last = arg.size() - 1;
            // Letters may be bundled, but just the last can take the next argument. With the
            // client's options, "-dv 1" reports a missing value for debug and sets devices to 1.
            for (std::string::size_type j = 1; j <= last; ++j) {
                const char c = arg[j];
                const auto found = lookup.find(c);
                if (found == lookup.end()) {
                    m_errors.push_back(std::string("undefined short option: -") + c);
                    continue;
                }
                if (found->second.empty()) {
                    m_errors.push_back(std::string("ambiguous short option: -") + c);
                    continue;
                }
                const std::string &name = found->second;
                if (j < last) {
                    set_option(name);
                } else if (i + 1 < argc && m_options[name]->has_value()) {
                    ++i;
                    set_option(name, argv[i] ? argv[i] : "");
                } else {
                    set_option(name);
                }
            }
        } else {
            m_others.push_back(arg);
        }
    }

    // Checked last, so error() prefers a mistake in an argument to a missing option.
    for (const auto &entry : m_options) {
        if (!entry.second->valid())
            m_errors.push_back("need option: --" + entry.first);
    }
    return m_errors.empty();
}

std::string parser::parse_check(int argc, const char *const argv[])
{
    // A second call must not add the flag again, as add throws on a duplicate.
    if (!m_options.count("help"))
        add("help", '?', "print this message");
    return check(argc, parse(argc, argv));
}

std::string parser::check(int argc, bool ok)
{
    // The count comes first because operator[] would insert a null option for a missing name.
    const bool help = m_options.count("help") && m_options["help"]->has_set();
    // A bare start ends here only if the parse failed, for example on a required option; help wins
    // over any errors.
    if ((argc == 1 && !ok) || help) {
        std::cerr << usage();
        std::exit(0);
    }
    if (ok)
        return std::string();
    std::cerr << error() << std::endl << usage();
    return error();
}

std::string parser::usage() const
{
    std::ostringstream out;
    out << "usage: " << m_progName << " ";
    for (const option_base *option : m_ordered) {
        if (option->must())
            out << option->short_description() << " ";
    }
    out << "[options] ... " << m_footer << std::endl;
    out << "options:" << std::endl;

    // The longest name sets the description column: with a width of 12, "env" is followed by 13
    // blanks and a 12-letter name by 4.
    std::string::size_type width = 0;
    for (const option_base *option : m_ordered)
        width = std::max(width, option->name().size());
    for (const option_base *option : m_ordered) {
        if (option->short_name())
            out << "  -" << option->short_name() << ", ";
        else
            out << "      ";
        out << "--" << option->name();
        out << std::string(width + 4 - option->name().size(), ' ');
        out << option->description() << std::endl;
    }
    return out.str();
}

void parser::set_option(const std::string &name)
{
    const auto it = m_options.find(name);
    if (it == m_options.end()) {
        m_errors.push_back("undefined option: --" + name);
        return;
    }
    // A valued option refuses this form, which is how a missing value is noticed.
    if (!it->second->set())
        m_errors.push_back("option needs value: --" + name);
}

void parser::set_option(const std::string &name, const std::string &value)
{
    const auto it = m_options.find(name);
    if (it == m_options.end()) {
        m_errors.push_back("undefined option: --" + name);
        return;
    }
    // False means that the reader rejected the text or that the option is a flag, which takes no
    // value.
    if (!it->second->set(value))
        m_errors.push_back("option value is invalid: --" + name + "=" + value);
}

} // namespace cmdline
