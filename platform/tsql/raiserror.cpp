/*
 * Turns a parsed RAISERROR statement into an Error, or into nothing when its severity is low.
 * RunRaiserror reduces each argument expression to a Constant, checks severity and state, then has
 * FormatRaiserrorMessage scan the message text. Each placeholder found there is parsed into a
 * Placeholder and printed by Render. Arguments travel as text throughout, so a number is parsed
 * again only where its value matters.
 */
#include "platform/tsql/raiserror.h"

#include "platform/tsql/engine.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace tsql {
namespace {

// Arguments are constants: the engine has no variables to pass.
struct Constant {
    bool isNull = false;
    bool isNumber = false;
    std::string text;
};

// A sign before a number is a Unary node of its own, so -5 is put back together here as the text
// "-5", while +5 becomes "5". Anything else that is not a literal throws error 102.
Constant ConstantOf(const ast::Expr& e) {
    using K = ast::Expr::Kind;
    switch (e.kind) {
        case K::String:
            return {false, false, e.text};
        case K::Number:
            return {false, true, e.text};
        case K::Null:
            return {true, false, ""};
        case K::Unary:
            if ((e.op == "-" || e.op == "+") && e.args.size() == 1 && e.args[0]->kind == K::Number)
                return {false, true, (e.op == "-" ? "-" : "") + e.args[0]->text};
            break;
        default:
            break;
    }
    throw Error("RAISERROR takes only constants as its message, severity, state and arguments.", 102);
}

// The text must be used up to its end: "16" gives 16, but "1.5" stops at the point and gives
// nullopt, as does a string constant.
std::optional<std::int64_t> WholeNumber(const Constant& c) {
    if (!c.isNumber) return std::nullopt;
    char* end = nullptr;
    long long v = std::strtoll(c.text.c_str(), &end, 10);
    if (end == c.text.c_str() || *end != '\0') return std::nullopt;
    return v;
}

// Digits come out lowest first, so each goes in at the front: 26 in base 16 gives "a", then "1a".
// Text that does not start with a number is returned unchanged, which lets "(null)" through.
std::string IntegerInBase(const std::string& text, int base, bool upper) {
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return text;
    auto u = static_cast<std::uint32_t>(v);  // SQL Server prints the 32-bit pattern
    if (u == 0) return "0";
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    while (u) {
        out.insert(out.begin(), digits[u % static_cast<std::uint32_t>(base)]);
        u /= static_cast<std::uint32_t>(base);
    }
    return out;
}

struct Placeholder {
    bool left = false, zero = false, plus = false, space = false, alternate = false;
    int width = 0;
    // -1 means that no precision was given; "%.s" sets 0, which cuts the text to nothing.
    int precision = -1;
    char type = 0;
};

// A null pointer means the arguments ran out. Precision shortens only %s, and width only pads: a
// longer body is never cut to it.
std::string Render(const Placeholder& p, const std::string* argument) {
    std::string body;
    if (!argument) {
        body = "(null)";
    } else if (p.type == 's') {
        body = *argument;
        if (p.precision >= 0 && static_cast<size_t>(p.precision) < body.size()) body.resize(p.precision);
    } else if (p.type == 'x' || p.type == 'X') {
        body = (p.alternate ? (p.type == 'x' ? "0x" : "0X") : "") + IntegerInBase(*argument, 16, p.type == 'X');
    } else if (p.type == 'o') {
        body = (p.alternate ? "0" : "") + IntegerInBase(*argument, 8, false);
    } else {
        body = *argument;
        if (p.plus && !body.empty() && body[0] != '-')
            body.insert(body.begin(), '+');
        else if (p.space && !body.empty() && body[0] != '-')
            body.insert(body.begin(), ' ');
    }
    if (static_cast<int>(body.size()) >= p.width) return body;
    size_t pad = static_cast<size_t>(p.width) - body.size();
    if (p.left) return body + std::string(pad, ' ');
    if (p.zero && p.type != 's') {
        // Zeros go after a sign or blank: "-5" with width 5 and the zero flag becomes "-0005". The
        // left flag, tested earlier, wins over zero.
        size_t sign = !body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ') ? 1 : 0;
        return body.insert(sign, std::string(pad, '0'));
    }
    return std::string(pad, ' ') + body;
}

}  // namespace

std::string FormatRaiserrorMessage(std::string_view format, const std::vector<std::string>& arguments) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Placeholder p;
        size_t j = i + 1;
        for (; j < format.size(); ++j) {
            char c = format[j];
            if (c == '-')
                p.left = true;
            else if (c == '0')
                p.zero = true;
            else if (c == '+')
                p.plus = true;
            else if (c == ' ')
                p.space = true;
            else if (c == '#')
                p.alternate = true;
            else
                break;
        }
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            p.width = p.width * 10 + (format[j++] - '0');
        if (j < format.size() && format[j] == '.') {
            p.precision = 0;
            ++j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
                p.precision = p.precision * 10 + (format[j++] - '0');
        }
        if (j < format.size() && (format[j] == 'h' || format[j] == 'l' || format[j] == 'I')) {
            // Size prefixes: I64 is one of them.
            if (format.substr(j, 3) == "I64") j += 2;
            ++j;
        }
        if (j >= format.size() || std::string_view("diuosxX").find(format[j]) == std::string_view::npos) {
            out += format.substr(i, j - i);  // not a placeholder: kept as written
            // The loop's own increment lands on j, so the character that ended the attempt is
            // scanned afresh and may itself start a placeholder. No argument is used up.
            i = j - 1;
            continue;
        }
        p.type = format[j];
        const std::string* argument = next < arguments.size() ? &arguments[next] : nullptr;
        // Counts on even past the last argument, so every later placeholder is printed as "(null)"
        // too.
        ++next;
        out += Render(p, argument);
        i = j;
    }
    return out;
}

// The first three arguments are read unchecked, so the statement must hold at least message,
// severity and state.
void RunRaiserror(const ast::Statement& statement) {
    const auto& args = statement.raiseArgs;
    Constant message = ConstantOf(*args[0]);
    auto severity = WholeNumber(ConstantOf(*args[1]));
    auto state = WholeNumber(ConstantOf(*args[2]));
    if (!severity || !state) throw Error("RAISERROR needs whole numbers for its severity and state.", 102);
    std::vector<std::string> arguments;
    for (size_t i = 3; i < args.size(); ++i) {
        Constant c = ConstantOf(*args[i]);
        arguments.push_back(c.isNull ? "(null)" : c.text);
    }
    // Tested only after all arguments were converted, so a notice with a non-constant argument
    // still throws error 102.
    if (*severity < 11) return;  // a notice: the batch goes on
    if (message.isNumber) {
        // Numbered messages live in a message table the engine does not keep.
        throw Error("Error " + message.text + ", severity " + std::to_string(*severity) + ", state " +
                        std::to_string(*state) + " was raised, but no message with that error number was found.",
                    18054);
    }
    throw Error(FormatRaiserrorMessage(message.isNull ? "" : message.text, arguments), 50000);
}

}  // namespace tsql
