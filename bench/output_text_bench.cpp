#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "text/json_text.hpp"
#include "text/utf8.hpp"
#include "text/xml_text.hpp"

namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// Captured output as tests write it, heavy in what the passes must change:
// line ends, quotes, backslashes, CDATA ends, control characters, and both
// valid and ill-formed UTF-8.
const std::string& captured_output() {
    static const std::string text = [] {
        constexpr std::array<std::string_view, 16> pieces{
            "\n",   "\n",       "\r\n",     "\"",          "\\",           "]]>",
            "\t",   "<?xml?>",  "\x1b[0m",  "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
            "\xFF", "\xE2\x82", "\xC0\xAF", " ",
        };
        constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        constexpr std::size_t size = 64 * mebibyte;
        std::mt19937_64 random(20240601);
        std::string made;
        made.reserve(size + 64);
        while (made.size() < size) {
            // Words and marks alternate, so that about half the bytes are plain.
            for (auto length = random() % 12; length > 0; --length) made += letters[random() % letters.size()];
            made += pieces[random() % pieces.size()];
        }
        made.resize(size);
        return made;
    }();
    return text;
}

// Output as most tests write it: lines of words, a line end each 80 bytes on
// average, a quoted word in one line of eight and a character above ASCII in
// one of sixteen.
const std::string& mostly_ascii_output() {
    static const std::string text = [] {
        constexpr std::array<std::string_view, 12> words{
            "expected", "value", "of", "the", "request", "returned", "42", "after", "retry", "ok", "id=17", "ms,",
        };
        constexpr std::size_t size = 64 * mebibyte;
        std::mt19937_64 random(20240602);
        std::string made;
        made.reserve(size + 256);
        while (made.size() < size) {
            const std::size_t line_end = made.size() + 20 + random() % 120;
            while (made.size() < line_end) {
                made += words[random() % words.size()];
                made += ' ';
            }
            if (random() % 8 == 0) made += "\"quoted\" ";
            if (random() % 16 == 0) made += "caf\xC3\xA9 ";
            made += '\n';
        }
        made.resize(size);
        return made;
    }();
    return text;
}

std::string_view input_of(const benchmark::State& state) {
    const std::string& whole = state.range(1) == 0 ? captured_output() : mostly_ascii_output();
    return std::string_view(whole).substr(0, static_cast<std::size_t>(state.range(0)) * mebibyte);
}

// The output buffer outlives the iterations and is filled once before them,
// so that the figure is the pass itself and not the page faults of a fresh
// buffer, which would otherwise weigh most on the larger size.
template <void (*Pass)(std::string&, std::string_view)>
void text_pass(benchmark::State& state) {
    const std::string_view input = input_of(state);
    std::string out;
    Pass(out, input);
    for (auto _ : state) {
        out.clear();
        Pass(out, input);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
    state.counters["output_ratio"] = static_cast<double>(out.size()) / static_cast<double>(input.size());
}

void escape_json(benchmark::State& state) { text_pass<harness::append_json_escaped>(state); }
void wrap_junit_system_out(benchmark::State& state) { text_pass<harness::append_wrapped_output>(state); }
void replace_invalid_utf8(benchmark::State& state) { text_pass<harness::append_valid_utf8>(state); }

// The floor of every pass: the same bytes copied as they are, into a buffer
// that, as the passes' output, was written once before.
void copy_bytes(benchmark::State& state) {
    const std::string_view input = input_of(state);
    std::string out(input.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), input.data(), input.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}

}  // namespace

// Sizes in MiB, then the input: 0 for captured_output, 1 for
// mostly_ascii_output. Long enough for several passes over the larger size.
void text_inputs(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"MiB", "mostly_ascii"})->ArgsProduct({{1, 64}, {0, 1}});
    benchmark->MinTime(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(escape_json)->Apply(text_inputs);
BENCHMARK(wrap_junit_system_out)->Apply(text_inputs);
BENCHMARK(replace_invalid_utf8)->Apply(text_inputs);
BENCHMARK(copy_bytes)->Apply(text_inputs);
