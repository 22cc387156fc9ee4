/*
 * Runs the subcommand named by the first argument and turns its result into the exit status.
 * Subcommands add themselves to one table during static initialization, so main only has to search
 * it. Before that search, main puts a masking buffer under std::cerr, which carries its own
 * errors, the notices about user files and the messages of the commands. A command receives the
 * arguments after its name and the three standard streams; a std::exception that it lets out
 * becomes a message and status 1.
 */
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "command.h"
#include "corvane_pro/release.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/secret_mask.h"
#include "corvane_pro/utils/user_files.h"

namespace corvane::cli {

namespace {
std::vector<Command>& table() {
    // A function-local static is built on first use, so registration works whichever file's
    // initializers run first. That order also decides the order of the listing.
    static std::vector<Command> registered;
    return registered;
}
}  // namespace

bool register_command(Command command) {
    table().push_back(std::move(command));
    return true;
}

const std::vector<Command>& commands() { return table(); }

namespace {

// Passes whole lines to the real stream with every secret masked, so no message on stderr
// (a server's answer quoted in an error) shows a key.
class MaskingLines final : public std::streambuf {
public:
    explicit MaskingLines(std::streambuf* target) : m_target(target) {}
    ~MaskingLines() override { sync(); }

protected:
    int_type overflow(int_type c) override {
        // No put area is set, so characters arrive here one by one. End of file is a request
        // without a character and must still be answered with a success value.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        m_line += traits_type::to_char_type(c);
        if (c == '\n') _flush_line();
        return c;
    }
    int sync() override {
        // A flush passes on an unfinished line too, which lets a progress bar without a newline
        // appear.
        _flush_line();
        return m_target->pubsync();
    }

private:
    void _flush_line() {
        if (m_line.empty()) return;
        const std::string masked = corvane::mask_secrets(m_line);
        m_target->sputn(masked.data(), static_cast<std::streamsize>(masked.size()));
        m_line.clear();
    }

    std::streambuf* m_target;
    std::string m_line;
};

void print_overview(std::ostream& out) {
    out << "usage: corvane-cli COMMAND [OPTIONS]\n\n"
        << PRODUCT_NAME << " command-line tool (" << RELEASE_NAME << ")\n\ncommands:\n";
    for (const Command& command : commands()) out << "  " << command.name << "  " << command.summary << "\n";
    out << "\nRun 'corvane-cli COMMAND --help' for the options of a command.\n";
}

}  // namespace

}  // namespace corvane::cli

int main(int argc, char** argv) {
    using namespace corvane::cli;
    corvane::restrict_user_files();
    std::streambuf* const plain_errors = std::cerr.rdbuf();
    MaskingLines masked_errors(plain_errors);
    std::cerr.rdbuf(&masked_errors);
    // Declared after masked_errors and so destroyed first: std::cerr has its own buffer back
    // before the masking one goes away.
    struct Restore {
        std::streambuf* original;
        ~Restore() { std::cerr.rdbuf(original); }
    } restore{plain_errors};
    // A damaged per-user file that a command sets aside is reported before its output.
    corvane::set_user_notice_sink([](const std::string& text) { std::cerr << "corvane-cli: " << text << "\n"; });
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // Asking for help is a success on standard output; giving no command is a usage error on
        // standard error.
        print_overview(args.empty() ? std::cerr : std::cout);
        return args.empty() ? EXIT_USAGE : EXIT_OK;
    }
    for (const Command& command : commands()) {
        if (command.name != args[0]) continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        for (const std::string& arg : rest) {
            // Help is handled here for each command, before run, so their parsers need no case for
            // it.
            if (arg == "--help" || arg == "-h") {
                std::cout << command.usage;
                return EXIT_OK;
            }
        }
        try {
            return command.run(rest, std::cin, std::cout, std::cerr);
        } catch (const std::exception& error) {
            std::cerr << "corvane-cli " << command.name << ": " << error.what() << "\n";
            return EXIT_FAILURE_STATUS;
        }
    }
    std::cerr << "corvane-cli: unknown command '" << args[0] << "'\n";
    print_overview(std::cerr);
    return EXIT_USAGE;
}
