#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The only place that speaks to the operating system; one source file per system.
namespace harness::platform {

enum class Stream { output, error };

// Sets up the standard streams before anything is written: raw bytes, no line
// end translation, and a closed pipe reported as a write error, not a signal.
void prepare_process() noexcept;

// Writes every byte; on failure, the system's description of the error.
[[nodiscard]] std::optional<std::string> write_stream(Stream stream, std::string_view bytes);

enum class ConsoleKind {
    // A pipe, a file or a device: no colour unless forced.
    none,
    // A console that understands terminal escape sequences.
    escape_sequences,
    // An older Windows console, coloured by its text attributes.
    attributes,
};

// What the stream is; on Windows this turns on the console's processing of
// escape sequences where the console allows it.
[[nodiscard]] ConsoleKind console_kind(Stream stream) noexcept;

enum class ConsoleColor { plain, green, red, yellow };

// Writes the bytes in the colour of the console's text attributes, then
// restores them (on a console of kind `attributes`; elsewhere plain).
[[nodiscard]] std::optional<std::string> write_console_colored(Stream stream, std::string_view bytes,
                                                               ConsoleColor color);

struct FileHandle {
    std::intptr_t value;
};

// Creates the file, or empties it if it exists; on failure, the system's
// description of the error.
[[nodiscard]] std::variant<FileHandle, std::string> create_file(const std::string& utf8_path);
[[nodiscard]] std::optional<std::string> write_file(FileHandle file, std::string_view bytes);
void close_file(FileHandle file) noexcept;

// The process's arguments, program name first, as given (on Windows, converted
// from UTF-16, an unpaired surrogate becoming U+FFFD).
[[nodiscard]] std::vector<std::string> process_arguments();

// The variable's value; absent when unset (on Windows also when not valid
// UTF-16). On Linux the bytes are returned as they are.
[[nodiscard]] std::optional<std::string> environment_variable(const char* name);

// How many processors the process may run on (its affinity); absent when the
// system cannot tell.
[[nodiscard]] std::optional<std::size_t> available_processors() noexcept;

// Names the calling thread, shortened where the system limits the length.
void name_current_thread(std::string_view name) noexcept;

// The calling thread's stack, innermost frame first, each frame as a symbol
// name where the system gives one, else as an address.
[[nodiscard]] std::vector<std::string> stack_backtrace();

// Ends the process at once, without running static destructors or waiting for
// other threads, once the C streams are flushed.
[[noreturn]] void exit_process(int status) noexcept;

}  // namespace harness::platform
