/*
 * The parser keeps options of different types behind one base class. A valued option stores its
 * current value and leaves the conversion of text to a reader object, which throws on bad text;
 * the option turns that into false, and the parser into an error message. Callers declare options
 * with add, then parse, and then fetch values with get under the declared type.
 */
#pragma once

// The client's command-line parser: a table of typed options with long names, optional
// one-letter short names, descriptions, a required flag and defaults.  A parse pass
// collects every error message instead of stopping at the first; the usage text is
// generated from the table.  Plain C++ on narrow strings; it knows nothing of Qt.

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace cmdline {

// Signals misuse by the calling code, such as a duplicate or unknown name or a wrong type;
// oneof_reader also throws it for a refused value, and there the option catches it.
class cmdline_error : public std::exception
{
public:
    explicit cmdline_error(const std::string &msg)
        : m_msg(msg)
    { }
    const char *what() const noexcept override { return m_msg.c_str(); }

private:
    std::string m_msg;
};

// Thrown by the number readers when a text is not exactly one number of the type.
class bad_number : public std::bad_cast
{
public:
    const char *what() const noexcept override { return "bad cast"; }
};

namespace detail {

// Declared without a general body: a new value type needs its own specialization here and one of
// default_reader.
template<class T>
std::string readable_typename();
template<>
inline std::string readable_typename<int>()
{
    return "int";
}
template<>
inline std::string readable_typename<long long>()
{
    return "__int64";
}
template<>
inline std::string readable_typename<std::string>()
{
    return "string";
}

// The type needs a stream output operator; an empty string default shows as "[=]" in the usage
// text.
template<class T>
std::string default_value(const T &def)
{
    std::ostringstream out;
    out << def;
    return out.str();
}

// The whole text must be one decimal number (leading blanks and a sign allowed); trailing
// characters, an empty text or a value out of range are refused.
template<class T>
T read_number(const std::string &text)
{
    std::istringstream in(text);
    T value {};
    in >> value;
    // Reading "12" runs into the end of the text and sets eof, while "12x" and "12 " stop before
    // it and are refused. Overflow sets the fail state.
    if (in.fail() || !in.eof())
        throw bad_number();
    return value;
}

} // namespace detail

template<class T>
struct default_reader;

template<>
struct default_reader<int>
{
    int operator()(const std::string &text) const { return detail::read_number<int>(text); }
};

template<>
struct default_reader<long long>
{
    long long operator()(const std::string &text) const
    {
        return detail::read_number<long long>(text);
    }
};

template<>
struct default_reader<std::string>
{
    // Accepts any text, the empty one included, so a plain string option cannot be given an
    // invalid value.
    std::string operator()(const std::string &text) const { return text; }
};

// Converts the text first and then compares values, so for numbers "07" matches an allowed 7.
template<class T>
struct oneof_reader
{
    T operator()(const std::string &text) const
    {
        T value = default_reader<T>()(text);
        // The message stays empty because option_with_value::set discards it and the parser words
        // the error itself.
        if (std::find(alt.begin(), alt.end(), value) == alt.end())
            throw cmdline_error("");
        return value;
    }
    void add(const T &v) { alt.push_back(v); }

    std::vector<T> alt;
};

// With string literals T must be spelt out, as in oneof<std::string>(...); otherwise it would be
// deduced as a character pointer.
template<class T>
oneof_reader<T> oneof(T a1, T a2, T a3)
{
    oneof_reader<T> reader;
    reader.add(a1);
    reader.add(a2);
    reader.add(a3);
    return reader;
}

class parser
{
public:
    // What the parser needs to know of an option without its value type. has_value tells whether
    // the option takes a value, has_set whether it was given; each set returns false when that
    // form does not suit the option.
    class option_base
    {
    public:
        virtual ~option_base() = default;

        virtual bool has_value() const = 0;
        virtual bool set(const std::string &value) = 0;
        virtual bool set() = 0;
        virtual bool has_set() const = 0;
        virtual bool valid() const = 0;
        virtual bool must() const = 0;

        virtual const std::string &name() const = 0;
        virtual char short_name() const = 0;
        virtual const std::string &description() const = 0;
        virtual std::string short_description() const = 0;
    };

    // A flag: its presence is its whole content, so it cannot be required and refuses a value.
    class option_without_value : public option_base
    {
    public:
        option_without_value(const std::string &name, char short_name, const std::string &desc)
            : m_name(name)
            , m_shortName(short_name)
            , m_desc(desc)
        { }

        bool has_value() const override { return false; }
        bool set(const std::string &) override { return false; }
        bool set() override
        {
            m_has = true;
            return true;
        }
        bool has_set() const override { return m_has; }
        bool valid() const override { return true; }
        bool must() const override { return false; }
        const std::string &name() const override { return m_name; }
        char short_name() const override { return m_shortName; }
        const std::string &description() const override { return m_desc; }
        std::string short_description() const override { return "--" + m_name; }

    private:
        std::string m_name;
        char m_shortName = 0;
        std::string m_desc;
        bool m_has = false;
    };

    // Holds the value and its state but not the reader's type, so parser::get can find it from T
    // alone, whichever reader was used.
    template<class T>
    class option_with_value : public option_base
    {
    public:
        option_with_value(const std::string &name, char short_name, bool need, const T &def,
                          const std::string &desc)
            : m_name(name)
            , m_shortName(short_name)
            , m_need(need)
            , m_desc(full_description(desc, need, def))
            , m_def(def)
            , m_actual(def)
        { }

        // Gives the default until a set succeeds; has_set tells a default from the same value
        // given by the user.
        const T &get() const { return m_actual; }

        bool has_value() const override { return true; }
        bool set(const std::string &value) override
        {
            try {
                // The conversion comes before the mark, so a refused text leaves the earlier value
                // and mark alone. A repeated option ends with its last accepted value.
                m_actual = read(value);
                m_has = true;
            } catch (const std::exception &) {
                return false;
            }
            return true;
        }
        bool set() override { return false; }
        bool has_set() const override { return m_has; }
        // A required option whose only value was refused still counts as missing, so parse reports
        // both errors.
        bool valid() const override { return !(m_need && !m_has); }
        bool must() const override { return m_need; }
        const std::string &name() const override { return m_name; }
        char short_name() const override { return m_shortName; }
        const std::string &description() const override { return m_desc; }
        std::string short_description() const override
        {
            return "--" + m_name + "=" + detail::readable_typename<T>();
        }

    protected:
        virtual T read(const std::string &text) = 0;

    private:
        // Static because it runs while the members are still being initialized, and so works from
        // its arguments alone. An int option "port" with default 0 becomes "port (int [=0])"; a
        // required string "cookies" becomes "cookies (string)", its default left out.
        static std::string full_description(const std::string &desc, bool need, const T &def)
        {
            std::string text = desc + " (" + detail::readable_typename<T>();
            if (!need)
                text += " [=" + detail::default_value<T>(def) + "]";
            return text + ")";
        }

        std::string m_name;
        char m_shortName = 0;
        bool m_need = false;
        std::string m_desc;
        bool m_has = false;
        T m_def;
        T m_actual;
    };

    // Joins a copied reader to the option; any callable will do that takes the text, returns
    // something convertible to T and throws an exception derived from std::exception on bad text.
    template<class T, class F>
    class option_with_value_with_reader : public option_with_value<T>
    {
    public:
        option_with_value_with_reader(const std::string &name, char short_name, bool need,
                                      const T &def, const std::string &desc, F reader)
            : option_with_value<T>(name, short_name, need, def, desc)
            , m_reader(reader)
        { }

    private:
        T read(const std::string &text) override { return m_reader(text); }

        F m_reader;
    };

    parser() = default;
    // A copy would share the raw option pointers, and both destructors would delete them.
    parser(const parser &) = delete;
    parser &operator=(const parser &) = delete;
    ~parser();

    // A flag.
    void add(const std::string &name, char short_name = 0, const std::string &desc = "");

    // A valued option.
    template<class T>
    void add(const std::string &name, char short_name = 0, const std::string &desc = "",
             bool need = true, const T def = T())
    {
        add(name, short_name, desc, need, def, default_reader<T>());
    }

    // The default is stored without going through the reader, so a default outside a oneof list
    // would not be refused.
    template<class T, class F>
    void add(const std::string &name, char short_name, const std::string &desc, bool need,
             const T def, F reader)
    {
        // Tested before the allocation, so a refused duplicate leaves no option without an owner.
        if (m_options.count(name))
            throw cmdline_error("multiple definition: " + name);
        auto *option
            = new option_with_value_with_reader<T, F>(name, short_name, need, def, desc, reader);
        m_options[name] = option;
        m_ordered.push_back(option);
    }

    void footer(const std::string &text) { m_footer = text; }
    void set_program_name(const std::string &name) { m_progName = name; }

    bool exist(const std::string &name) const;

    template<class T>
    const T &get(const std::string &name) const
    {
        const auto it = m_options.find(name);
        if (it == m_options.end())
            throw cmdline_error("there is no flag: --" + name);
        // T must be the declared type exactly: nextLiveTime is declared as long long, so get<int>
        // on it throws, as does get on a flag. The returned reference lives as long as the parser,
        // and a later parse may change its value.
        const auto *option = dynamic_cast<const option_with_value<T> *>(it->second);
        if (!option)
            throw cmdline_error("type mismatch flag '" + name + "'");
        return option->get();
    }

    // Arguments that were neither options nor option values, in command-line order, from the
    // latest parse.
    const std::vector<std::string> &rest() const { return m_others; }
    const std::vector<std::string> &errors() const { return m_errors; }

    bool parse(int argc, const char *const argv[]);

    // Parses and decides: a bare start or a help request writes the usage to standard
    // error and ends the process with 0; otherwise returns the first error (empty when
    // the command line is good), after writing it and the usage to standard error.
    std::string parse_check(int argc, const char *const argv[]);
    // Expects the result of a parse just made and the same argc, since it tells a bare start by
    // argc being 1.
    std::string check(int argc, bool ok);

    std::string error() const { return m_errors.empty() ? std::string() : m_errors.front(); }
    std::string usage() const;

private:
    void set_option(const std::string &name);
    void set_option(const std::string &name, const std::string &value);

    // Owns the options and is sorted by name, which is also the order in which missing ones are
    // reported.
    std::map<std::string, option_base *> m_options;
    // The same pointers in order of declaration, for the usage text; add must fill both
    // containers.
    std::vector<option_base *> m_ordered;
    std::string m_footer;
    // If still empty, the first parse takes it from argv[0]; a name set before that stays.
    std::string m_progName;
    std::vector<std::string> m_others;
    std::vector<std::string> m_errors;
};

} // namespace cmdline
