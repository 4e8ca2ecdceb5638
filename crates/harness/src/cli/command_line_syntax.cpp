/*
 * Splits a command line into options with their values and filters, checking only syntax: which
 * names exist, whether a value is due and whether an option may repeat. One pass walks the
 * arguments with a shared cursor, which moves on for each argument and again for a value taken
 * from the next one. The helpers answer false once they have stored an error, and the pass then
 * returns that error in place of the result.
 */
#include "cli/command_line_syntax.hpp"

#include <string_view>

#include "text/utf8.hpp"

namespace harness {

namespace {

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

class ArgumentReader {
public:
    explicit ArgumentReader(std::span<const std::string> arguments) : arguments_(arguments) {}

    std::variant<GivenArguments, CommandLineError> read() {
        bool only_filters = false;
        // Starts at 1 to pass over the program name; an empty span yields no options or filters.
        // The loop header has no increment because record_with_next_value also moves next_.
        for (next_ = 1; next_ < arguments_.size();) {
            const std::string& argument = arguments_[next_++];
            // A lone "-" is a filter, like every argument after "--".
            const bool is_option = !only_filters && argument.starts_with('-') && argument.size() > 1;
            if (!is_option) {
                given_.filters.push_back(argument);
            } else if (argument == "--") {
                only_filters = true;
            } else if (argument.starts_with("--")) {
                if (!read_long(std::string_view(argument).substr(2))) return std::move(error_);
            } else {
                if (!read_shorts(std::string_view(argument).substr(1))) return std::move(error_);
            }
        }
        return std::move(given_);
    }

private:
    bool fail(std::string message) {
        error_.message = std::move(message);
        return false;
    }

    bool record(Option option, std::string value) {
        GivenOption& slot = given_.options[static_cast<std::size_t>(option)];
        const OptionDefinition& definition = definition_of(option);
        // `-q --quiet` fails here, naming 'quiet', while `--skip a --skip b` goes on to collect
        // both values.
        if (slot.given && !definition.repeatable) {
            // Named by its long name when it has one, however it was written.
            const std::string_view name =
                definition.long_name.empty() ? std::string_view(&definition.short_name, 1) : definition.long_name;
            return fail("Option " + quoted(name) + " given more than once");
        }
        slot.given = true;
        if (definition.takes_value()) slot.values.push_back(std::move(value));
        return true;
    }

    // The value of an option written as `name`: the next argument, whatever it is.
    bool record_with_next_value(Option option, std::string_view name) {
        // Only the end of the list counts as missing, so `--skip --list` records the value
        // "--list", and even "--" can be a value.
        if (next_ >= arguments_.size()) return fail("Argument to option " + quoted(name) + " missing");
        return record(option, arguments_[next_++]);
    }

    bool read_long(std::string_view body) {
        // Only the first '=' splits: `--skip=a=b` gives the value "a=b". Without one, the substr
        // below keeps the whole body as the name.
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const std::optional<Option> option = find_long_option(name);
        if (!option) return fail("Unrecognized option: " + quoted(name));
        const bool has_value = equals != std::string_view::npos;
        if (!definition_of(*option).takes_value()) {
            if (has_value) return fail("Option " + quoted(name) + " does not take an argument");
            return record(*option, {});
        }
        // `--skip=` records an empty value here and leaves the next argument alone.
        if (has_value) return record(*option, std::string(body.substr(equals + 1)));
        return record_with_next_value(*option, name);
    }

    bool read_shorts(std::string_view group) {
        while (!group.empty()) {
            // A name is one character, which may take several bytes.
            const std::string_view name = group.substr(0, next_utf8_unit(group).length);
            group.remove_prefix(name.size());
            // Short names in the table are one byte, so a longer character is unrecognized without
            // a lookup.
            const std::optional<Option> option = name.size() == 1 ? find_short_option(name.front()) : std::nullopt;
            if (!option) return fail("Unrecognized option: " + quoted(name));
            if (!definition_of(*option).takes_value()) {
                if (!record(*option, {})) return false;
            } else if (!group.empty()) {
                // The rest of the group is the value: `-qZunstable-options` records q, then Z with
                // "unstable-options". An '=' right after the letter stays in the value.
                return record(*option, std::string(group));
            } else {
                return record_with_next_value(*option, name);
            }
        }
        return true;
    }

    std::span<const std::string> arguments_;
    std::size_t next_ = 1;
    GivenArguments given_;
    CommandLineError error_;
};

}  // namespace

std::variant<GivenArguments, CommandLineError> read_arguments(std::span<const std::string> arguments) {
    return ArgumentReader(arguments).read();
}

}  // namespace harness
